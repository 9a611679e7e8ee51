// The shuffle: the show's pictures dealt from a shuffled deck, each once before any comes
// again, and what was shown of the deck remembered across starts in a small file of its own.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pictures/PictureLook.h"
#include "settings/SaverData.h"
#include "slideshow/Random.h"
#include "system/BackgroundWrites.h"
#include "system/FileSystem.h"

namespace lumora {

// What the memory holds: hashes of names, never the names.
uint64_t NameHash(std::string_view text);
// A picture as the deck knows it: its path's hash without regard to case, so that a folder's
// listing and an entry naming the same file in other capitals are one picture.
uint64_t PictureHash(std::string_view path);

// A show as its memory is named and marked: its data file's full path, without regard to case.
uint64_t ShowHash(std::string_view dataFilePath);
// The memory's file name in the folder of memories.
std::string DeckFileName(std::string_view dataFilePath);
// The file beside a memory that keeps what the pictures shown in its round look like.
std::string LooksFileName(const std::string& memoryFile);

struct DeckMemory {
  uint64_t Show = 0;               // the show's data file, hashed
  uint64_t Last = 0;               // the picture shown last (0: none)
  std::vector<uint64_t> Shown;     // the pictures of the current deck shown so far
};
std::string EncodeDeckMemory(const DeckMemory& memory);
// Nothing for bytes that are damaged, of another version or of another show.
std::optional<DeckMemory> DecodeDeckMemory(std::string_view bytes, uint64_t show);
// The bytes begin as a memory does (of any version or show): a file the deck may replace.
bool IsDeckMemory(std::string_view bytes);
// What the file remembers of the show, read no further than a memory of a deck of this many
// pictures reaches: a longer file is damaged. Read tells whether there was a file to read.
std::optional<DeckMemory> ReadDeckMemory(FileSystem& files, const std::string& file, uint64_t show, size_t pictures,
                                         bool* read = nullptr);

class PictureDeck {
 public:
  // How little a candidate suits the screen that asks (0 suits well); the deal takes the
  // first of the least of the next few cards.
  using Cost = std::function<int(const std::string& path)>;
  static constexpr int kLookahead = 16;
  static constexpr int kSaveEvery = 4;  // shown pictures between writes of the memory
  // While folders are still to be listed the deck's size is not known: a memory is read up to
  // what a deck of this many pictures takes.
  static constexpr size_t kMostListedPictures = size_t(1) << 21;
  // How often the folders are listed again while the show runs, and never more than this
  // many times the last listing took, so that a slow folder costs little.
  static constexpr std::chrono::milliseconds kListAgainEvery{60000};
  static constexpr int kListAgainAfterTimes = 30;

  explicit PictureDeck(uint32_t seed);
  // A deck of the pictures, shuffled from the clock (a virtual one in a recorded show).
  static std::shared_ptr<PictureDeck> Shuffled(const std::vector<std::string>& pictures);
  // The show's deck: its pictures as loaded or, where the load left folders to list, as
  // they are listed in the background.
  static std::shared_ptr<PictureDeck> ForShow(const SaverData& data, FileSystem& files);
  // Ends a listing (waiting for the name it is reading).
  ~PictureDeck();
  PictureDeck(const PictureDeck&) = delete;
  PictureDeck& operator=(const PictureDeck&) = delete;

  // The show's pictures in list order. A path listed again is the same card. Pictures that
  // are new to the deck are still to come in it; those no longer listed leave it.
  void SetPictures(const std::vector<std::string>& paths);
  // Lists the entries on a thread of its own: the pictures join the list as they are found
  // (in the order of a folder's kinds when ranked), each new one still to come in the deck,
  // and the folders are listed again from time to time while the deck lives, so that
  // pictures added to them come too. Called once, on a deck without pictures.
  void ListInBackground(FileSystem& files, std::vector<PictureEntry> entries, bool ranked,
                        std::chrono::milliseconds again = kListAgainEvery);
  // The first listing of every entry is not done yet.
  bool Listing();
  // Lists the folders again now rather than at the next time.
  void ListAgain();

  // Remembers in the file what is shown, and takes up what it held when it is this show's.
  // A file larger than a memory of this deck can be is damaged, and never read whole. A write
  // that fails leaves the show without memory, and is not said. While the show runs the
  // memory is written on a thread of its own.
  void Remember(FileSystem& files, const std::string& file, uint64_t show);
  bool Restored() const { return restored_; }
  // Takes up what a memory held (without writing anything); pictures still to be listed
  // are taken up as they come.
  void Restore(const DeckMemory& memory);

  // The next picture; empty when the deck holds none. A new deck begins when this one is
  // dealt out.
  std::string Deal(const Cost& cost);
  // The next pictures still to come, as far as n, without dealing them (a picture shown
  // beside the one dealt is taken from them).
  std::vector<std::string> Coming(size_t n);
  // The picture went up on a screen.
  void Shown(const std::string& path);
  // What the pictures shown in this round of the deck look like, so that a copy of one of them
  // can be passed over. With a memory they are kept beside it (LooksFileName), taken up at the
  // first question for the pictures the memory holds as shown.
  bool LooksLikeOneShown(const PictureLook& look);
  void ShownLooking(const std::string& path, const PictureLook& look);
  // A round begins that is not a new deck (a show in list order goes round its list).
  void NewRoundOfLooks();
  // Writes the memory now, and waits for every write of the deck (the show ends).
  void Save();

  size_t Pictures();
  size_t StillToCome();
  // The picture shown last, hashed (0: none yet, nor remembered).
  uint64_t Last() const { return last_; }

  // The list in its order, where a path listed twice comes twice.
  size_t ListLength();
  std::string ListAt(size_t i);
  // Where the picture of the hash first comes in the list.
  std::optional<size_t> ListIndexOf(uint64_t hash);

 private:
  enum class State : uint8_t { ToCome, Dealt, Shown };
  // A card is small: its path is its folder's (kept once) and its name in one long text.
  struct Card {
    uint64_t Hash;
    uint32_t Folder;
    uint32_t Name;
    uint32_t Length;
    State Now;
  };
  struct Lister;
  std::string PathOf(const Card& c) const;
  Card* Find(uint64_t hash);
  // Adds the path to the list (spread: at a place of the generator's in it, else at its end);
  // a picture new to the deck is still to come, in a place of the generator's among the rest
  // (or shown, when the memory says so).
  void Add(std::string_view path, bool onceInList, bool spread = false);
  void TakeArrivals();
  void NewDeck();
  // The cards still to come, in an order of the generator's.
  void ShuffleToCome();

  // The looks kept beside a memory, of the pictures it holds as shown; OfRound: the file
  // holds no others and nothing damaged (it may be appended to).
  struct LooksRead {
    std::vector<std::pair<uint64_t, PictureLook>> Looks;
    bool OfRound = false;
  };
  static LooksRead ReadLooks(FileSystem& files, std::string file, uint64_t show, std::vector<uint64_t> shown,
                             std::shared_ptr<std::atomic<bool>> stop);
  // Takes up the looks read since the start, waiting for them if need be.
  void TakeUpLooks();
  // Ends a read of looks that are not wanted (a new round, the end).
  void ForgetLooksRead();
  // Writes the look at the end of the kept ones, or all of them anew where the file is not
  // this round's yet.
  void KeepLook(uint64_t hash, const PictureLook& look);
  // The memory as it stands, to be written.
  std::string MemoryBytes();

  RandomSource random_;
  std::vector<std::pair<uint64_t, PictureLook>> roundLooks_;  // the picture's hash, its look
  std::future<LooksRead> looksRead_;  // valid while a memory's looks are being read
  std::shared_ptr<std::atomic<bool>> looksStop_;
  // The round of looks (counted from 1) whose file is there whole, to be appended to; 0: none.
  // Set by the writes' thread as they succeed or fail.
  uint32_t looksRound_ = 1;
  std::atomic<uint32_t> looksFileRound_ = 0;
  std::vector<std::string> folders_;
  std::unordered_map<std::string, uint32_t> folderIndex_;
  uint32_t lastFolder_ = 0;
  std::string names_;
  std::vector<Card> cards_;        // in list order, so that a seed deals the same whatever the names
  std::vector<uint32_t> slots_;    // cards_ by hash: index + 1, 0 for none
  std::vector<uint32_t> order_;    // the list: indices into cards_
  std::vector<uint32_t> toCome_;   // indices into cards_, dealt from the back
  std::vector<uint64_t> remembered_;  // shown in the remembered deck, of pictures not listed yet; sorted
  std::unique_ptr<Lister> lister_;
  bool listing_ = false;
  uint64_t last_ = 0;
  std::string file_;
  uint64_t show_ = 0;
  int unsaved_ = 0;
  bool restored_ = false;
  std::unique_ptr<BackgroundWrites> writes_;  // the last member: its writes end first
};

}  // namespace lumora
