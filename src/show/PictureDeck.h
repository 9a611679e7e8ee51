// The shuffle: the show's pictures dealt from a shuffled deck, each once before any comes
// again, and what was shown of the deck remembered across starts in a small file of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "slideshow/Random.h"
#include "system/FileSystem.h"

namespace lumora {

// What the memory holds: hashes of names, never the names.
uint64_t NameHash(std::string_view text);

// A show as its memory is named and marked: its data file's full path, without regard to case.
uint64_t ShowHash(std::string_view dataFilePath);
// The memory's file name in the folder of memories.
std::string DeckFileName(std::string_view dataFilePath);

struct DeckMemory {
  uint64_t Show = 0;               // the show's data file, hashed
  uint64_t Last = 0;               // the picture shown last (0: none)
  std::vector<uint64_t> Shown;     // the pictures of the current deck shown so far
};
std::string EncodeDeckMemory(const DeckMemory& memory);
// Nothing for bytes that are damaged, of another version or of another show.
std::optional<DeckMemory> DecodeDeckMemory(std::string_view bytes, uint64_t show);

class PictureDeck {
 public:
  // How little a candidate suits the screen that asks (0 suits well); the deal takes the
  // first of the least of the next few cards.
  using Cost = std::function<int(const std::string& path)>;
  static constexpr int kLookahead = 16;
  static constexpr int kSaveEvery = 4;  // shown pictures between writes of the memory

  explicit PictureDeck(uint32_t seed);
  // A deck of the pictures, shuffled from the clock (a virtual one in a recorded show).
  static std::shared_ptr<PictureDeck> Shuffled(const std::vector<std::string>& pictures);
  ~PictureDeck();
  PictureDeck(const PictureDeck&) = delete;
  PictureDeck& operator=(const PictureDeck&) = delete;

  // The show's pictures in list order (the same path twice counts once). Pictures that are
  // new to the deck are still to come in it; those no longer listed leave it.
  void SetPictures(const std::vector<std::string>& paths);
  // Remembers in the file what is shown, and takes up what it held when it is this show's.
  // A write that fails leaves the show without memory, and is not said.
  void Remember(FileSystem& files, const std::string& file, uint64_t show);
  bool Restored() const { return restored_; }
  // Takes up what a memory held (without writing anything).
  void Restore(const DeckMemory& memory);

  // The next picture; empty when the deck holds none. A new deck begins when this one is
  // dealt out.
  std::string Deal(const Cost& cost);
  // The picture went up on a screen.
  void Shown(const std::string& path);
  // Writes the memory now (the show ends).
  void Save();

  size_t Pictures() const { return cards_.size(); }
  size_t StillToCome() const { return toCome_.size(); }
  // The picture shown last, hashed (0: none yet, nor remembered).
  uint64_t Last() const { return last_; }

 private:
  enum class State : uint8_t { ToCome, Dealt, Shown };
  struct Card {
    uint64_t Hash;
    std::string Path;
    State Now;
  };
  Card* Find(uint64_t hash);
  void NewDeck();
  // The cards still to come, in an order of the generator's.
  void ShuffleToCome();

  RandomSource random_;
  std::vector<Card> cards_;        // in list order, so that a seed deals the same whatever the names
  std::vector<uint32_t> byHash_;   // cards_ by hash, to find a path's card
  std::vector<uint32_t> toCome_;  // indices into cards_, dealt from the back
  uint64_t last_ = 0;
  FileSystem* files_ = nullptr;
  std::string file_;
  uint64_t show_ = 0;
  int unsaved_ = 0;
  bool restored_ = false;
};

}  // namespace lumora
