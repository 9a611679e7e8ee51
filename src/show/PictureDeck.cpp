#include "show/PictureDeck.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "settings/Text.h"
#include "system/Timer.h"

namespace lumora {

namespace {

constexpr char kMagic[4] = {'L', 'M', 'D', 'K'};
constexpr uint32_t kVersion = 2;  // 1 hashed the pictures' paths with regard to case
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

uint64_t PictureHash(std::string_view path) {
  uint64_t h = 14695981039346656037ull;
  ForEachFoldedByte(path, [&h](unsigned char c) { h = (h ^ c) * 1099511628211ull; });
  return h ? h : 1;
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

std::string LooksFileName(const std::string& memoryFile) {
  constexpr std::string_view kDeck = ".deck";
  const bool deck = memoryFile.size() > kDeck.size() && memoryFile.ends_with(kDeck);
  return (deck ? memoryFile.substr(0, memoryFile.size() - kDeck.size()) : memoryFile) + ".looks";
}

namespace {

// The looks file: a head (magic, the show), then a record a picture shown, each ending in a
// hash of itself, so that a record cut short by a full disk ends what is read.
constexpr char kLooksMagic[8] = {'L', 'M', 'L', 'O', 'O', 'K', 'S', '1'};
constexpr size_t kLooksHead = 8 + 8;
constexpr size_t kLookBytes = 8 + 4 + 4 + 3 + sizeof(PictureLook::Grey);
constexpr size_t kLookRecord = kLookBytes + 8;

// A record's hash, eight bytes at a time: a start may read 100,000 of them. Any one change of
// its bytes changes it.
uint64_t RecordHash(std::string_view bytes) {
  uint64_t h = 14695981039346656037ull;
  size_t i = 0;
  for (uint64_t word; i + 8 <= bytes.size(); i += 8) {
    std::memcpy(&word, bytes.data() + i, 8);
    h = (h ^ word) * 1099511628211ull;
  }
  for (; i < bytes.size(); ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
  return h;
}

std::string LooksHead(uint64_t show) {
  std::string out(kLooksMagic, sizeof kLooksMagic);
  Put(out, show, 8);
  return out;
}

void PutLook(std::string& out, uint64_t hash, const PictureLook& look) {
  const size_t at = out.size();
  Put(out, hash, 8);
  Put(out, static_cast<uint32_t>(look.Width), 4);
  Put(out, static_cast<uint32_t>(look.Height), 4);
  out.append(reinterpret_cast<const char*>(look.Mean), 3);
  out.append(reinterpret_cast<const char*>(look.Grey), sizeof look.Grey);
  Put(out, RecordHash(std::string_view(out).substr(at)), 8);
}

}  // namespace

PictureDeck::LooksRead PictureDeck::ReadLooks(FileSystem& files, std::string file, uint64_t show,
                                              std::vector<uint64_t> shown, std::shared_ptr<std::atomic<bool>> stop) {
  // Only the pictures of this round that the memory holds as shown (sorted): there are no more
  // looks than those, and a longer file is damaged.
  LooksRead read;
  bool truncated = false;
  const std::optional<std::string> bytes = files.ReadFilePrefix(file, kLooksHead + shown.size() * kLookRecord, truncated);
  if (!bytes || bytes->compare(0, kLooksHead, LooksHead(show)) != 0) return read;
  const std::string_view in(*bytes);
  read.Looks.reserve((in.size() - kLooksHead) / kLookRecord);
  size_t at = kLooksHead;
  for (; at + kLookRecord <= in.size() && !*stop; at += kLookRecord) {
    if (Get(in, at + kLookBytes, 8) != RecordHash(in.substr(at, kLookBytes))) break;
    const uint64_t hash = Get(in, at, 8);
    if (!std::binary_search(shown.begin(), shown.end(), hash)) continue;
    PictureLook& look = read.Looks.emplace_back(hash, PictureLook{}).second;
    look.Width = static_cast<int32_t>(Get(in, at + 8, 4));
    look.Height = static_cast<int32_t>(Get(in, at + 12, 4));
    std::memcpy(look.Mean, in.data() + at + 16, 3);
    std::memcpy(look.Grey, in.data() + at + 19, sizeof look.Grey);
  }
  // Appended to only while every record in it is one of this round's.
  read.OfRound = !truncated && at == in.size() && read.Looks.size() == (at - kLooksHead) / kLookRecord;
  return read;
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

bool IsDeckMemory(std::string_view bytes) {
  return bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

std::optional<DeckMemory> ReadDeckMemory(FileSystem& files, const std::string& file, uint64_t show, size_t pictures,
                                         bool* read) {
  bool tooLong = false;
  const std::optional<std::string> bytes = files.ReadFilePrefix(file, kHead + pictures * 8 + 8, tooLong);
  if (read) *read = bytes.has_value();
  return bytes && !tooLong ? DecodeDeckMemory(*bytes, show) : std::nullopt;
}

struct PictureDeck::Lister {
  std::mutex m;
  std::condition_variable wake;
  struct Arrival {
    std::string Path;
    bool Once, Spread;  // once in the list; at a place of chance in it
  };
  std::vector<Arrival> inbox;
  bool firstDone = false, again = false;
  std::atomic<bool> stop{false};  // read between names without the lock
  std::thread thread;

  // Posts each picture as it is found; in the listings after the first, only the pictures
  // that the one before did not find.
  void Run(FileSystem& files, const std::vector<PictureEntry>& entries, bool ranked, std::chrono::milliseconds every) {
    const auto post = [this](std::string path, bool once, bool spread = false) {
      std::lock_guard<std::mutex> lock(m);
      inbox.push_back({std::move(path), once, spread});
      return !stop;
    };
    std::vector<uint64_t> known, seen;
    for (bool first = true;; first = false) {
      const auto began = std::chrono::steady_clock::now();
      for (const PictureEntry& e : entries) {
        if (!e.Folder) {
          if (first && !post(e.Path, false, e.Spread)) return;
          continue;
        }
        ForEachFolderPicture(
            files, e.Path, ranked, false,
            [&](std::string name) {
              if (e.Sieve.LeavesOut(name)) return !stop;
              std::string path = e.Path + name;
              const uint64_t h = PictureHash(path);
              seen.push_back(h);
              return std::binary_search(known.begin(), known.end(), h) ? !stop : post(std::move(path), true);
            },
            [this] { return !stop; }, e.Sieve.Clips);
        if (stop) return;
      }
      std::sort(seen.begin(), seen.end());
      known.swap(seen);
      seen.clear();
      const auto took = std::chrono::steady_clock::now() - began;
      std::unique_lock<std::mutex> lock(m);
      firstDone = true;
      wake.wait_for(lock, std::max<std::chrono::steady_clock::duration>(every, took * kListAgainAfterTimes),
                    [this] { return stop || again; });
      if (stop) return;
      again = false;
    }
  }
};

PictureDeck::PictureDeck(uint32_t seed) : random_(seed) {}

PictureDeck::~PictureDeck() {
  writes_.reset();
  ForgetLooksRead();
  if (!lister_) return;
  {
    std::lock_guard<std::mutex> lock(lister_->m);
    lister_->stop = true;
  }
  lister_->wake.notify_all();
  lister_->thread.join();
}

std::shared_ptr<PictureDeck> PictureDeck::Shuffled(const std::vector<std::string>& pictures) {
  constexpr uint32_t kSalt = 0xDEC0;  // not the surface's sequence, seeded at the same moment
  auto deck = std::make_shared<PictureDeck>(RandomSource::ClockSeed(kSalt));
  deck->SetPictures(pictures);
  return deck;
}

std::shared_ptr<PictureDeck> PictureDeck::ForShow(const SaverData& data, FileSystem& files) {
  // The clips of the [Video] list are dealt as pictures: in list order after them, or with
  // VideoRandom at places of chance among them.
  const bool spread = data.Settings.VideoRandom;
  std::vector<PictureEntry> entries = data.PicturesToList;
  for (const std::string& clip : data.Settings.Video.Items()) {
    entries.emplace_back(clip);
    entries.back().Spread = spread;
  }
  if (std::none_of(entries.begin(), entries.end(), [](const PictureEntry& e) { return e.Folder; })) {
    std::vector<std::string> all = data.Settings.Pictures.Items();
    if (!spread) all.insert(all.end(), data.Settings.Video.Items().begin(), data.Settings.Video.Items().end());
    auto deck = Shuffled(all);
    if (spread)
      for (const std::string& clip : data.Settings.Video.Items()) deck->Add(clip, false, true);
    return deck;
  }
  auto deck = Shuffled({});
  // A show in list order keeps each folder's order of kinds. The folders are listed again by
  // the show's clock, which tests run faster.
  deck->ListInBackground(files, entries, !data.Settings.RandomImage, kListAgainEvery / TestClockRate());
  return deck;
}

void PictureDeck::ListInBackground(FileSystem& files, std::vector<PictureEntry> entries, bool ranked,
                                   std::chrono::milliseconds again) {
  listing_ = true;
  lister_ = std::make_unique<Lister>();
  lister_->thread = std::thread([l = lister_.get(), &files, entries = std::move(entries), ranked, again] {
    try {
      l->Run(files, entries, ranked, again);
    } catch (...) {
    }
    std::lock_guard<std::mutex> lock(l->m);
    l->firstDone = true;
  });
}

bool PictureDeck::Listing() {
  TakeArrivals();
  return listing_;
}

void PictureDeck::ListAgain() {
  if (!lister_) return;
  {
    std::lock_guard<std::mutex> lock(lister_->m);
    lister_->again = true;
  }
  lister_->wake.notify_all();
}

void PictureDeck::TakeArrivals() {
  if (!lister_) return;
  std::vector<Lister::Arrival> batch;
  bool done;
  {
    std::lock_guard<std::mutex> lock(lister_->m);
    batch.swap(lister_->inbox);
    done = lister_->firstDone;
  }
  for (const Lister::Arrival& a : batch) Add(a.Path, a.Once, a.Spread);
  if (done && listing_) {
    // Every picture is listed: what the memory held of the others is of pictures gone.
    listing_ = false;
    std::vector<uint64_t>().swap(remembered_);
  }
}

std::string PictureDeck::PathOf(const Card& c) const {
  return folders_[c.Folder] + names_.substr(c.Name, c.Length);
}

PictureDeck::Card* PictureDeck::Find(uint64_t hash) {
  if (slots_.empty()) return nullptr;
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask; slots_[i] != 0; i = (i + 1) & mask)
    if (cards_[slots_[i] - 1].Hash == hash) return &cards_[slots_[i] - 1];
  return nullptr;
}

void PictureDeck::Add(std::string_view path, bool onceInList, bool spread) {
  const auto place = [&](uint32_t index) {
    const size_t at = spread ? static_cast<size_t>(random_(static_cast<int32_t>(order_.size() + 1))) : order_.size();
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(at), index);
  };
  const uint64_t hash = PictureHash(path);
  if (const Card* c = Find(hash)) {
    if (!onceInList) place(static_cast<uint32_t>(c - cards_.data()));
    return;
  }
  if ((cards_.size() + 1) * 2 > slots_.size()) {
    // At most half full, so that a search ends soon.
    slots_.assign(std::max<size_t>(64, slots_.size() * 2), 0);
    const size_t mask = slots_.size() - 1;
    for (uint32_t n = 0; n < cards_.size(); ++n) {
      size_t i = cards_[n].Hash & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = n + 1;
    }
  }
  const size_t cut = path.find_last_of("\\/:") + 1;  // 0 without a folder
  const std::string_view folder = path.substr(0, cut), name = path.substr(cut);
  if (folders_.empty() || folders_[lastFolder_] != folder) {
    auto [it, added] = folderIndex_.try_emplace(std::string(folder), static_cast<uint32_t>(folders_.size()));
    if (added) folders_.emplace_back(folder);
    lastFolder_ = it->second;
  }
  const bool shown = std::binary_search(remembered_.begin(), remembered_.end(), hash);
  const uint32_t index = static_cast<uint32_t>(cards_.size());
  cards_.push_back({hash, lastFolder_, static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(name.size()),
                    shown ? State::Shown : State::ToCome});
  names_.append(name);
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = index + 1;
  place(index);
  if (!shown) {
    // Into a place of the generator's among the cards still to come.
    toCome_.push_back(index);
    std::swap(toCome_.back(), toCome_[static_cast<size_t>(random_(static_cast<int32_t>(toCome_.size())))]);
  }
}

void PictureDeck::SetPictures(const std::vector<std::string>& paths) {
  std::vector<std::pair<uint64_t, State>> before;
  before.reserve(cards_.size());
  for (const Card& c : cards_) before.emplace_back(c.Hash, c.Now);
  std::sort(before.begin(), before.end());
  folders_.clear();
  folderIndex_.clear();
  names_.clear();
  cards_.clear();
  slots_.clear();
  order_.clear();
  toCome_.clear();
  for (const std::string& p : paths) Add(p, false);
  // What was dealt or shown of this deck stays so; the rest is still to come, in a new order.
  for (Card& c : cards_) {
    auto it = std::lower_bound(before.begin(), before.end(), std::make_pair(c.Hash, State::ToCome));
    if (it != before.end() && it->first == c.Hash) c.Now = it->second;
  }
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
  file_ = file;
  show_ = show;
  TakeArrivals();
  bool read = false;
  if (const auto memory = ReadDeckMemory(files, file, show, listing_ ? kMostListedPictures : cards_.size(), &read)) {
    Restore(*memory);
    // What the pictures shown look like is read beside the start (100,000 of them take a third
    // of a second) and taken up at the first question.
    const std::string looks = LooksFileName(file);
    if (!memory->Shown.empty() && files.FileExists(looks)) {
      std::vector<uint64_t> shown = memory->Shown;
      std::sort(shown.begin(), shown.end());
      looksStop_ = std::make_shared<std::atomic<bool>>(false);
      looksRead_ = std::async(std::launch::async, ReadLooks, std::ref(files), looks, show, std::move(shown), looksStop_);
    }
  } else if (read) {
    files.ReplaceFileContent(file, MemoryBytes());  // damaged or another show's: replaced by this one's
  }
  writes_ = std::make_unique<BackgroundWrites>(files);
}

void PictureDeck::Restore(const DeckMemory& memory) {
  TakeArrivals();
  restored_ = true;
  last_ = memory.Last;
  remembered_.clear();
  for (uint64_t h : memory.Shown) {
    if (Card* c = Find(h)) c->Now = State::Shown;
    else if (listing_) remembered_.push_back(h);
  }
  std::sort(remembered_.begin(), remembered_.end());
  std::erase_if(toCome_, [&](uint32_t i) { return cards_[i].Now != State::ToCome; });
}

void PictureDeck::NewDeck() {
  std::vector<uint64_t>().swap(remembered_);
  NewRoundOfLooks();
  for (Card& c : cards_) c.Now = State::ToCome;
  ShuffleToCome();
}

std::string PictureDeck::Deal(const Cost& cost) {
  TakeArrivals();
  if (cards_.empty()) return {};
  if (toCome_.empty()) NewDeck();
  // The picture shown last never begins a new deck, nor comes twice in a row.
  const auto costOf = [&](const Card& c) { return (c.Hash == last_ ? 3 : 0) + (cost ? cost(PathOf(c)) : 0); };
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
  return PathOf(card);
}

void PictureDeck::Shown(const std::string& path) {
  Card* card = Find(PictureHash(path));
  if (!card) return;
  if (card->Now == State::ToCome) {
    // Dealt from the deck before this one began: it counts as shown in this one.
    const uint32_t index = static_cast<uint32_t>(card - cards_.data());
    std::erase(toCome_, index);
  }
  card->Now = State::Shown;
  last_ = card->Hash;
  if (writes_ && ++unsaved_ >= kSaveEvery) {
    unsaved_ = 0;
    writes_->Replace(file_, MemoryBytes());
  }
}

std::vector<std::string> PictureDeck::Coming(size_t n) {
  TakeArrivals();
  std::vector<std::string> coming;
  for (auto it = toCome_.rbegin(); it != toCome_.rend() && coming.size() < n; ++it) coming.push_back(PathOf(cards_[*it]));
  return coming;
}

bool PictureDeck::LooksLikeOneShown(const PictureLook& look) {
  TakeUpLooks();
  return std::any_of(roundLooks_.begin(), roundLooks_.end(), [&](const auto& l) { return NearCopies(l.second, look); });
}

void PictureDeck::ShownLooking(const std::string& path, const PictureLook& look) {
  if (!look.Valid()) return;
  TakeUpLooks();
  const uint64_t hash = PictureHash(path);
  roundLooks_.emplace_back(hash, look);
  KeepLook(hash, look);
}

void PictureDeck::NewRoundOfLooks() {
  ForgetLooksRead();
  std::vector<std::pair<uint64_t, PictureLook>>().swap(roundLooks_);
  ++looksRound_;
}

void PictureDeck::TakeUpLooks() {
  if (!looksRead_.valid()) return;
  LooksRead read = looksRead_.get();
  roundLooks_ = std::move(read.Looks);
  looksFileRound_ = read.OfRound ? looksRound_ : 0;
}

void PictureDeck::ForgetLooksRead() {
  if (!looksRead_.valid()) return;
  looksStop_->store(true);
  looksRead_.wait();
  looksRead_ = {};
}

void PictureDeck::KeepLook(uint64_t hash, const PictureLook& look) {
  if (!writes_) return;
  const std::string file = LooksFileName(file_);
  const uint32_t round = looksRound_;
  if (looksFileRound_ == round) {
    std::string record;
    PutLook(record, hash, look);
    // A record that fails may be left in part: the file is written anew at the next, and no
    // record goes after the part.
    writes_->Append(
        file, std::move(record), [this, round] { return looksFileRound_ == round; },
        [this](bool ok) {
          if (!ok) looksFileRound_ = 0;
        });
    return;
  }
  std::string all = LooksHead(show_);
  all.reserve(kLooksHead + roundLooks_.size() * kLookRecord);
  for (const auto& [h, l] : roundLooks_) PutLook(all, h, l);
  // Appended to from now on, as written (the write says otherwise when it fails).
  looksFileRound_ = round;
  writes_->Replace(file, std::move(all), [this, round](bool ok) { looksFileRound_ = ok ? round : 0; });
}

void PictureDeck::Save() {
  if (!writes_) return;
  unsaved_ = 0;
  writes_->Replace(file_, MemoryBytes());
  writes_->Finish();
}

std::string PictureDeck::MemoryBytes() {
  TakeArrivals();
  DeckMemory memory{show_, last_, {}};
  for (const Card& c : cards_)
    if (c.Now == State::Shown) memory.Shown.push_back(c.Hash);
  // What the memory held of pictures the listing has not come to yet is kept.
  for (uint64_t h : remembered_)
    if (!Find(h)) memory.Shown.push_back(h);
  return EncodeDeckMemory(memory);
}

size_t PictureDeck::Pictures() {
  TakeArrivals();
  return cards_.size();
}

size_t PictureDeck::StillToCome() {
  TakeArrivals();
  return toCome_.size();
}

size_t PictureDeck::ListLength() {
  TakeArrivals();
  return order_.size();
}

std::string PictureDeck::ListAt(size_t i) { return PathOf(cards_[order_[i]]); }

std::optional<size_t> PictureDeck::ListIndexOf(uint64_t hash) {
  TakeArrivals();
  const Card* c = Find(hash);
  if (!c) return std::nullopt;
  const auto it = std::find(order_.begin(), order_.end(), static_cast<uint32_t>(c - cards_.data()));
  return static_cast<size_t>(it - order_.begin());
}

}  // namespace lumora
