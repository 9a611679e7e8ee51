#include "show/PictureDeck.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace lumora {

namespace {

constexpr char kMagic[4] = {'L', 'M', 'D', 'K'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHead = 4 + 4 + 8 + 8 + 4;  // magic, version, show, last, count

void Put(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
uint64_t Get(std::string_view in, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint64_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

}  // namespace

uint64_t NameHash(std::string_view text) {
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h ? h : 1;  // 0 stands for "none"
}

uint64_t ShowHash(std::string_view dataFilePath) {
  std::string folded(dataFilePath);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return NameHash(folded);
}

std::string DeckFileName(std::string_view dataFilePath) {
  static constexpr char kHex[] = "0123456789abcdef";
  const uint64_t h = ShowHash(dataFilePath);
  std::string name;
  for (int shift = 60; shift >= 0; shift -= 4) name.push_back(kHex[(h >> shift) & 0xF]);
  return name + ".deck";
}

std::string EncodeDeckMemory(const DeckMemory& memory) {
  std::string out(kMagic, sizeof kMagic);
  Put(out, kVersion, 4);
  Put(out, memory.Show, 8);
  Put(out, memory.Last, 8);
  Put(out, memory.Shown.size(), 4);
  for (uint64_t h : memory.Shown) Put(out, h, 8);
  Put(out, NameHash(out), 8);
  return out;
}

std::optional<DeckMemory> DecodeDeckMemory(std::string_view bytes, uint64_t show) {
  if (bytes.size() < kHead + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  if (Get(bytes, 4, 4) != kVersion || Get(bytes, 8, 8) != show) return std::nullopt;
  const uint64_t count = Get(bytes, 24, 4);
  if (bytes.size() != kHead + count * 8 + 8) return std::nullopt;
  if (Get(bytes, bytes.size() - 8, 8) != NameHash(bytes.substr(0, bytes.size() - 8))) return std::nullopt;
  DeckMemory memory{show, Get(bytes, 16, 8), {}};
  memory.Shown.reserve(count);
  for (size_t i = 0; i < count; ++i) memory.Shown.push_back(Get(bytes, kHead + i * 8, 8));
  return memory;
}

PictureDeck::PictureDeck(uint32_t seed) : random_(seed) {}

PictureDeck::~PictureDeck() = default;

std::shared_ptr<PictureDeck> PictureDeck::Shuffled(const std::vector<std::string>& pictures) {
  constexpr uint32_t kSalt = 0xDEC0;  // not the surface's sequence, seeded at the same moment
  auto deck = std::make_shared<PictureDeck>(RandomSource::ClockSeed(kSalt));
  deck->SetPictures(pictures);
  return deck;
}

PictureDeck::Card* PictureDeck::Find(uint64_t hash) {
  auto it = std::lower_bound(byHash_.begin(), byHash_.end(), hash,
                             [this](uint32_t i, uint64_t h) { return cards_[i].Hash < h; });
  return it != byHash_.end() && cards_[*it].Hash == hash ? &cards_[*it] : nullptr;
}

void PictureDeck::SetPictures(const std::vector<std::string>& paths) {
  // A path listed again is the same card: only its first place in the list counts.
  std::vector<Card> cards;
  cards.reserve(paths.size());
  std::unordered_set<uint64_t> seen(paths.size());
  for (const std::string& p : paths)
    if (const uint64_t h = NameHash(p); seen.insert(h).second) cards.push_back({h, p, State::ToCome});
  // What was dealt or shown of this deck stays so; the rest is still to come, in a new order.
  for (Card& c : cards)
    if (const Card* before = Find(c.Hash)) c.Now = before->Now;
  cards_ = std::move(cards);
  byHash_.resize(cards_.size());
  for (uint32_t i = 0; i < byHash_.size(); ++i) byHash_[i] = i;
  std::sort(byHash_.begin(), byHash_.end(), [this](uint32_t a, uint32_t b) { return cards_[a].Hash < cards_[b].Hash; });
  ShuffleToCome();
}

void PictureDeck::ShuffleToCome() {
  toCome_.clear();
  for (uint32_t i = 0; i < cards_.size(); ++i)
    if (cards_[i].Now == State::ToCome) toCome_.push_back(i);
  for (size_t i = toCome_.size(); i > 1; --i)
    std::swap(toCome_[i - 1], toCome_[static_cast<size_t>(random_(static_cast<int32_t>(i)))]);
}

void PictureDeck::Remember(FileSystem& files, const std::string& file, uint64_t show) {
  files_ = &files;
  file_ = file;
  show_ = show;
  const std::optional<std::string> bytes = files.ReadFile(file);
  if (const std::optional<DeckMemory> memory = bytes ? DecodeDeckMemory(*bytes, show) : std::nullopt) {
    Restore(*memory);
  } else if (bytes) {
    Save();  // damaged or another show's: replaced by this one's
  }
}

void PictureDeck::Restore(const DeckMemory& memory) {
  restored_ = true;
  last_ = memory.Last;
  for (Card& c : cards_) c.Now = State::ToCome;
  for (uint64_t h : memory.Shown)
    if (Card* c = Find(h)) c->Now = State::Shown;
  std::erase_if(toCome_, [&](uint32_t i) { return cards_[i].Now != State::ToCome; });
}

void PictureDeck::NewDeck() {
  for (Card& c : cards_) c.Now = State::ToCome;
  ShuffleToCome();
}

std::string PictureDeck::Deal(const Cost& cost) {
  if (cards_.empty()) return {};
  if (toCome_.empty()) NewDeck();
  // The picture shown last never begins a new deck, nor comes twice in a row.
  const auto costOf = [&](const Card& c) { return (c.Hash == last_ ? 3 : 0) + (cost ? cost(c.Path) : 0); };
  size_t best = toCome_.size() - 1;
  int least = costOf(cards_[toCome_[best]]);
  for (size_t k = 1; k < kLookahead && k < toCome_.size() && least > 0; ++k) {
    const size_t at = toCome_.size() - 1 - k;
    if (const int c = costOf(cards_[toCome_[at]]); c < least) {
      least = c;
      best = at;
    }
  }
  Card& card = cards_[toCome_[best]];
  toCome_.erase(toCome_.begin() + static_cast<std::ptrdiff_t>(best));
  card.Now = State::Dealt;
  return card.Path;
}

void PictureDeck::Shown(const std::string& path) {
  Card* card = Find(NameHash(path));
  if (!card) return;
  if (card->Now == State::ToCome) {
    // Dealt from the deck before this one began: it counts as shown in this one.
    const uint32_t index = static_cast<uint32_t>(card - cards_.data());
    std::erase(toCome_, index);
  }
  card->Now = State::Shown;
  last_ = card->Hash;
  if (files_ && ++unsaved_ >= kSaveEvery) Save();
}

void PictureDeck::Save() {
  if (!files_) return;
  unsaved_ = 0;
  DeckMemory memory{show_, last_, {}};
  for (const Card& c : cards_)
    if (c.Now == State::Shown) memory.Shown.push_back(c.Hash);
  files_->ReplaceFileContent(file_, EncodeDeckMemory(memory));
}

}  // namespace lumora
