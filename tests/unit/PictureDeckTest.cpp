#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <set>

#include "GatedFolder.h"
#include "MemoryFileSystem.h"
#include "settings/MediaLists.h"
#include "settings/SaverData.h"
#include "settings/SaverLocation.h"
#include "show/PictureDeck.h"

namespace lumora {
namespace {

std::vector<std::string> Names(int n, char first = 'a') {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back(std::string("C:\\show\\") + char(first + i) + ".jpg");
  return names;
}

// Deals and shows n pictures, as one screen does.
std::vector<std::string> Show(PictureDeck& deck, int n) {
  std::vector<std::string> shown;
  for (int i = 0; i < n; ++i) {
    shown.push_back(deck.Deal(nullptr));
    deck.Shown(shown.back());
  }
  return shown;
}

TEST(PictureDeck, EachPictureOnceBeforeAnyAgainAndNeverTwiceInARow) {
  for (uint32_t seed : {1u, 2u, 77u, 4000000000u}) {
    PictureDeck deck(seed);
    std::vector<std::string> names = Names(12);
    names.push_back(names[3]);  // listed twice, dealt once a deck
    deck.SetPictures(names);
    const std::vector<std::string> shown = Show(deck, 120);
    for (size_t block = 0; block < shown.size(); block += 12)
      EXPECT_EQ(std::set<std::string>(shown.begin() + block, shown.begin() + block + 12).size(), 12u) << seed;
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]) << seed << " at " << i;
    // Not the list order, nor one deck's order again.
    EXPECT_NE(std::vector<std::string>(shown.begin(), shown.begin() + 12), Names(12));
    EXPECT_NE(std::vector<std::string>(shown.begin(), shown.begin() + 12),
              std::vector<std::string>(shown.begin() + 12, shown.begin() + 24));
  }
}

TEST(PictureDeck, TheCheapestOfTheNextCardsIsDealtAndOnePictureIsDealtAlways) {
  PictureDeck deck(5);
  deck.SetPictures(Names(6));
  // Only "f" suits: it is dealt first wherever it lies among the next cards.
  EXPECT_EQ(deck.Deal([](const std::string& p) { return p == Names(6)[5] ? 0 : 2; }), Names(6)[5]);
  PictureDeck one(5);
  one.SetPictures(Names(1));
  EXPECT_EQ(Show(one, 3), (std::vector<std::string>(3, Names(1)[0])));
  PictureDeck none(5);
  EXPECT_EQ(none.Deal(nullptr), "");
}

// What the pictures shown in a round look like is kept for that round only: a new deck, or a
// new round of a list, forgets it.
TEST(PictureDeck, LooksOfTheRoundAreForgottenWithIt) {
  PictureLook look;
  look.Width = 4, look.Height = 3;
  std::fill(std::begin(look.Grey), std::end(look.Grey), 90);
  PictureLook other = look;
  std::fill(std::begin(other.Grey), std::begin(other.Grey) + 128, 200);
  PictureDeck deck(3);
  deck.SetPictures(Names(2));
  EXPECT_FALSE(deck.LooksLikeOneShown(look));
  const std::string first = deck.Deal(nullptr);
  deck.Shown(first);
  deck.ShownLooking(first, look);
  deck.ShownLooking(first, PictureLook{});  // a look not taken is none
  EXPECT_TRUE(deck.LooksLikeOneShown(look));
  EXPECT_FALSE(deck.LooksLikeOneShown(other));
  deck.Shown(deck.Deal(nullptr));
  EXPECT_TRUE(deck.LooksLikeOneShown(look));
  deck.Deal(nullptr);  // the deck is dealt out: a new one begins
  EXPECT_FALSE(deck.LooksLikeOneShown(look));
  deck.ShownLooking(first, look);
  deck.NewRoundOfLooks();
  EXPECT_FALSE(deck.LooksLikeOneShown(look));
}

TEST(PictureDeck, PicturesNewToTheDeckComeBeforeAnyRepeat) {
  PictureDeck deck(9);
  deck.SetPictures(Names(6));
  const std::vector<std::string> first = Show(deck, 4);
  std::vector<std::string> more = Names(6);
  more.push_back("C:\\show\\new.jpg");
  more.erase(more.begin());  // one gone
  deck.SetPictures(more);
  const std::set<std::string> shownBefore(first.begin(), first.end());
  std::set<std::string> rest;
  for (const std::string& p : Show(deck, static_cast<int>(deck.StillToCome()))) {
    EXPECT_FALSE(shownBefore.count(p)) << p;
    rest.insert(p);
  }
  EXPECT_TRUE(rest.count("C:\\show\\new.jpg"));
  EXPECT_FALSE(rest.count(Names(6)[0]));
}

TEST(DeckMemory, RoundTripsAndRefusesWhatIsNotThisShowsWhole) {
  const DeckMemory memory{NameHash("C:\\show.002"), NameHash("b"), {NameHash("a"), NameHash("b"), 7}};
  const std::string bytes = EncodeDeckMemory(memory);
  EXPECT_EQ(bytes.size(), 28u + 3 * 8 + 8);
  const std::optional<DeckMemory> back = DecodeDeckMemory(bytes, memory.Show);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Last, memory.Last);
  EXPECT_EQ(back->Shown, memory.Shown);
  std::string flipped = bytes;
  flipped[30] ^= 1;
  std::string newer = bytes;
  newer[4] = 3;
  for (const std::string& bad : {bytes.substr(0, bytes.size() - 1), bytes.substr(0, 10), std::string(), flipped, newer,
                                 bytes + "x", std::string(60, '\x5a')})
    EXPECT_FALSE(DecodeDeckMemory(bad, memory.Show)) << bad.size();
  EXPECT_FALSE(DecodeDeckMemory(bytes, NameHash("D:\\other.002")));
}

// Three starts of five pictures each over twelve, the deck remembered in a file between them.
TEST(DeckMemory, StartsGoOnWithTheDeckAndADamagedFileMeansAFreshOne) {
  test::MemoryFileSystem files;
  const std::string file = "C:\\state\\show.deck";
  const uint64_t show = NameHash("C:\\show\\show.002");
  std::vector<std::string> shown;
  for (uint32_t start = 0; start < 3; ++start) {
    PictureDeck deck(100 + start);
    deck.SetPictures(Names(12));
    deck.Remember(files, file, show);
    EXPECT_EQ(deck.StillToCome(), start == 0 ? 12u : 12u - 5 * start);
    for (const std::string& p : Show(deck, start == 2 ? 2 : 5)) shown.push_back(p);
    deck.Save();
  }
  EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), 12u);

  // A picture added between starts comes before any of the deck comes again.
  {
    PictureDeck deck(7);
    std::vector<std::string> names = Names(12);
    names.push_back("C:\\show\\added.jpg");
    deck.SetPictures(names);
    deck.Remember(files, file, show);
    EXPECT_EQ(deck.StillToCome(), 1u);
    EXPECT_EQ(Show(deck, 1)[0], "C:\\show\\added.jpg");
  }

  // Damaged, foreign or missing: a fresh deck, and the file is replaced by this show's.
  for (const std::string& bad : {files.Content(file).substr(0, 20), std::string("\x01\x02garbage", 9),
                                 EncodeDeckMemory({NameHash("other"), 0, {NameHash(Names(12)[0])}})}) {
    files.AddFile(file, bad);
    PictureDeck deck(3);
    deck.SetPictures(Names(12));
    deck.Remember(files, file, show);
    EXPECT_FALSE(deck.Restored());
    EXPECT_EQ(deck.StillToCome(), 12u);
    EXPECT_TRUE(DecodeDeckMemory(files.Content(file), show));
  }

  // A file that cannot be written: the show goes on without memory.
  files.AddFile(file, "damaged");
  files.MakeReadOnly(file);
  PictureDeck deck(3);
  deck.SetPictures(Names(12));
  deck.Remember(files, file, show);
  EXPECT_EQ(Show(deck, 12).size(), 12u);
  deck.Save();
  EXPECT_EQ(files.Content(file), "damaged");
}

// The looks of a round are kept beside the memory, so that a copy of a photo shown before the
// show last ended is known too: appended a picture at a time; a record cut short (a full disk)
// ends what is read and the file is written anew; another show's file, or the looks of a round
// that has ended, are not taken up.
TEST(DeckMemory, LooksOfTheRoundAreKeptAcrossStarts) {
  test::MemoryFileSystem files;
  const std::string file = "C:\\state\\show.deck", looks = "C:\\state\\show.looks";
  EXPECT_EQ(LooksFileName(file), looks);
  const uint64_t show = NameHash("C:\\show\\show.002");
  const auto lookOf = [](int k) {  // looks no two of which are copies
    PictureLook l;
    l.Width = 4, l.Height = 3;
    std::fill(std::begin(l.Mean), std::end(l.Mean), static_cast<uint8_t>(20 + 40 * k));
    std::fill(std::begin(l.Grey), std::end(l.Grey), static_cast<uint8_t>(20 + 40 * k));
    return l;
  };
  // Starts the show again and shows a picture a look given; says which looks it knew first.
  const auto start = [&](std::vector<int> show_, std::vector<int> ask) {
    PictureDeck deck(11);
    deck.SetPictures(Names(5));
    deck.Remember(files, file, show);
    std::string known;
    for (int k : ask) known += deck.LooksLikeOneShown(lookOf(k)) ? '1' : '0';
    for (int k : show_) {
      const std::string p = deck.Deal(nullptr);
      deck.Shown(p);
      deck.ShownLooking(p, lookOf(k));
    }
    deck.Save();
    return known;
  };
  const size_t head = 16, record = 8 + 4 + 4 + 3 + 256 + 8;
  EXPECT_EQ(start({0, 1}, {0}), "0");
  EXPECT_EQ(start({2}, {0, 1, 2, 3}), "1100");
  EXPECT_EQ(files.Content(looks).size(), head + 3 * record);
  const size_t replaced = files.replaceCalls;
  EXPECT_EQ(start({3}, {2, 3}), "10");
  EXPECT_EQ(files.replaceCalls - replaced, 1u);  // the memory once; the look appended
  // The last record cut short: the three before it are known, and the file is made whole.
  files.AddFile(looks, files.Content(looks).substr(0, head + 3 * record + 100));
  EXPECT_EQ(start({}, {0, 1, 2, 3}), "1110");
  EXPECT_EQ(files.Content(looks).size(), head + 3 * record + 100);  // nothing shown: nothing written
  // Another show's looks are none of this one's.
  const std::string ours = files.Content(looks);
  std::string foreign = ours;
  foreign[8] ^= 1;
  files.AddFile(looks, foreign);
  EXPECT_EQ(start({}, {0, 1, 2}), "000");
  files.AddFile(looks, ours);
  // The fifth picture ends the round; the next deal begins a new one, which knows none of them.
  EXPECT_EQ(start({4}, {0}), "1");
  EXPECT_EQ(start({0}, {0, 4}), "11");  // the new round has begun: only its first look is kept
  EXPECT_EQ(files.Content(looks).size(), head + record);
  EXPECT_EQ(start({}, {0, 4}), "10");
}

// A memory is read no further than a deck of the list's size can reach: a file longer than
// that (a 1 GB file named by mistake) is damaged, never read whole, and replaced.
TEST(DeckMemory, AFileLongerThanTheDeckCanRememberIsNotReadWhole) {
  struct Reads final : ForwardingFileSystem {
    using ForwardingFileSystem::ForwardingFileSystem;
    size_t most = 0;
    std::optional<std::string> ReadFilePrefix(const std::string& p, size_t n, bool& t) override {
      most = std::max(most, n);
      return inner_.ReadFilePrefix(p, n, t);
    }
  };
  test::MemoryFileSystem memory;
  Reads files(memory);
  const std::string file = "C:\\state\\show.deck";
  const uint64_t show = NameHash("C:\\show\\show.002");
  const std::string whole = EncodeDeckMemory({show, 0, {PictureHash(Names(12)[0]), PictureHash(Names(12)[1])}});
  for (const std::string& content : {whole, whole + std::string(1 << 20, '\0')}) {
    memory.AddFile(file, content);
    PictureDeck deck(5);
    deck.SetPictures(Names(12));
    deck.Remember(files, file, show);
    EXPECT_EQ(deck.Restored(), content == whole);
    EXPECT_EQ(deck.StillToCome(), content == whole ? 10u : 12u);
    EXPECT_LE(files.most, 28u + 12 * 8 + 8);
    EXPECT_TRUE(DecodeDeckMemory(memory.Content(file), show));
  }
}

std::vector<std::string> ListOf(PictureDeck& deck) {
  std::vector<std::string> list;
  for (size_t i = 0; i < deck.ListLength(); ++i) list.push_back(deck.ListAt(i));
  return list;
}

// The same show loaded with its folders listed at once, and with them left to the deck's
// listing: the same list, in list order the same order too.
TEST(PictureListing, TheBackgroundListingGivesTheListTheLoadGives) {
  test::MemoryFileSystem files;
  for (const char* name : {"b.png", "a.jpg", "c.gif", "notes.txt", "E.JPG", "f.webp", "g.bmp", "h.jpeg", "i.jpe"})
    files.AddFile(std::string("C:\\lib\\") + name);
  files.AddFile("C:\\other\\x.jpg");
  files.AddFile("C:\\more\\y.png");
  const std::string entries =
      "[Pictures]\r\nC:\\other\\x.jpg=1\r\nC:\\LIB\\a.jpg=1\r\nC:\\lib\\=1\r\nC:\\lib\\g.bmp=1\r\nC:\\more\\=1\r\n";
  MemoryRegistry registry;
  for (bool random : {false, true}) {
    SCOPED_TRACE(random ? "random" : "list order");
    files.AddFile("C:\\Savers\\Show.002", entries + "[Set]\r\nRandomImage=" + (random ? "1" : "0") + "\r\n");
    SaverData whole, later;
    LoadSaverData(whole, "C:\\Savers\\Show.scr", files, registry);
    later.ListPictureFolders = false;
    LoadSaverData(later, "C:\\Savers\\Show.scr", files, registry);
    EXPECT_EQ(later.Settings.Pictures.Items(),
              (std::vector<std::string>{"C:\\other\\x.jpg", "C:\\LIB\\a.jpg", "C:\\lib\\g.bmp"}));
    const std::vector<std::string> expected = whole.Settings.Pictures.Items();
    ASSERT_EQ(expected.size(), 11u);  // a.jpg of the folder is the entry's; g.bmp comes twice
    std::shared_ptr<PictureDeck> deck = PictureDeck::ForShow(later, files);
    ASSERT_TRUE(test::Eventually([&] { return !deck->Listing(); }));
    std::vector<std::string> listed = ListOf(*deck);
    EXPECT_EQ(deck->Pictures(), 10u);
    ASSERT_EQ(later.Settings.RandomImage, random);
    if (random) {
      std::multiset<std::string> a(listed.begin(), listed.end()), b(expected.begin(), expected.end());
      EXPECT_EQ(a, b);
    } else {
      EXPECT_EQ(listed, expected);
    }
  }
}

// The kinds the platform's decoders name come after the saver's own, each once; without
// them a folder leaves such files out.
TEST(PictureListing, FoldersTakeThePlatformsKindsAfterTheirOwn) {
  test::MemoryFileSystem files;
  for (const char* name : {"a.tif", "b.jpg", "c.TIFF", "d.txt", "e.avif", "f.jxr"})
    files.AddFile(std::string("C:\\lib\\") + name);
  const auto listed = [&] {
    std::vector<std::string> names;
    ForEachFolderPicture(files, "C:\\lib\\", true, true, [&](std::string name) {
      names.emplace_back(FileNamePart(name));
      return true;
    });
    return names;
  };
  SetFolderPictureKinds({".tiff", ".JPG", ".tif", ".tiff", "jxr", ""});
  EXPECT_EQ(listed(), (std::vector<std::string>{"b.jpg", "e.avif", "c.TIFF", "a.tif"}));
  SetFolderPictureKinds({});
  EXPECT_EQ(listed(), (std::vector<std::string>{"b.jpg", "e.avif"}));
}

TEST(PictureListing, ASlowFolderHoldsTheFirstPictureOnlyForItsFirstName) {
  test::MemoryFileSystem memory;
  for (const char* name : {"1.jpg", "2.jpg", "3.jpg"}) memory.AddFile(std::string("C:\\slow\\") + name);
  memory.AddFile("C:\\fast\\4.jpg");
  test::GatedFolder files(memory, "C:\\slow\\", 1);
  PictureDeck deck(3);
  deck.ListInBackground(files, {{"C:\\slow\\", true}, {"C:\\fast\\", true}}, false);
  ASSERT_TRUE(test::Eventually([&] { return deck.Pictures() == 1; }));
  EXPECT_TRUE(deck.Listing());
  EXPECT_EQ(deck.Deal(nullptr), "C:\\slow\\1.jpg");
  files.Open();
  ASSERT_TRUE(test::Eventually([&] { return !deck.Listing(); }));
  EXPECT_EQ(deck.Pictures(), 4u);
  EXPECT_EQ(deck.StillToCome(), 3u);
}

// A deck that ends stops its listing within a name, whatever the names are: in list order the
// .png files wait for the .jpg ones, and neither they nor other files may hold the end up (a
// network share gives a name a millisecond).
TEST(PictureListing, AnEndedDeckStopsItsListingWithinAName) {
  struct SlowShare final : ForwardingFileSystem {
    using ForwardingFileSystem::ForwardingFileSystem;
    std::atomic<int> read{0};
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    bool ForEachFile(const std::string& folder, const std::function<bool(std::string name)>& found) override {
      std::vector<std::string> names = ListFiles(folder, "*").value_or(std::vector<std::string>{});
      for (std::string& name : names) {
        if (read == 2) {
          std::unique_lock<std::mutex> lock(m);
          cv.wait(lock, [this] { return open; });
        }
        if (read >= 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++read;
        if (!found(std::move(name))) break;
      }
      return true;
    }
  };
  constexpr int kNames = 3000;
  for (const char* kind : {".png", ".txt"}) {
    test::MemoryFileSystem memory;
    memory.AddFile("C:\\lib\\first.jpg");
    for (int i = 0; i < kNames; ++i) memory.AddFile("C:\\lib\\" + std::to_string(i) + kind);
    SlowShare files(memory);
    auto deck = std::make_unique<PictureDeck>(3);
    deck->ListInBackground(files, {{"C:\\lib\\", true}}, true);
    ASSERT_TRUE(test::Eventually([&] { return deck->Pictures() == 1 && files.read == 2; }));
    // The deck ends while the listing waits at its third name, which comes as it ends.
    std::thread end([&] { deck.reset(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
      std::lock_guard<std::mutex> lock(files.m);
      files.open = true;
    }
    files.cv.notify_all();
    end.join();
    EXPECT_LT(files.read, kNames / 3) << kind << ": " << files.read << " names read, the end waiting for them";
  }
}

// A folder's sieve leaves out what its patterns match and, for photos only, screenshots by name,
// in the first listing and in those after.
// A folder's clips come with ClipsInFolders, after its pictures, in the load and in the show's
// own listing alike; without it the folder leaves them out.
TEST(PictureListing, AFoldersClipsComeAfterItsPicturesWithClipsInFolders) {
  test::MemoryFileSystem files;
  for (const char* name : {"a.MOV", "b.jpg", "c.mp4", "d.png", "e.txt", "f.webm"})
    files.AddFile(std::string("C:\\lib\\") + name);
  MemoryRegistry registry;
  for (bool clips : {false, true}) {
    SCOPED_TRACE(clips ? "clips" : "no clips");
    files.AddFile("C:\\Savers\\Show.002", std::string("[Set]\r\nRandomImage=0\r\nClipsInFolders=") +
                                                (clips ? "1" : "0") + "\r\n[Pictures]\r\nC:\\lib\\=1\r\n");
    std::vector<std::string> expected{"C:\\lib\\b.jpg", "C:\\lib\\d.png"};
    if (clips) expected.insert(expected.end(), {"C:\\lib\\a.MOV", "C:\\lib\\c.mp4", "C:\\lib\\f.webm"});
    SaverData whole, later;
    LoadSaverData(whole, "C:\\Savers\\Show.scr", files, registry);
    EXPECT_EQ(whole.Settings.Pictures.Items(), expected);
    later.ListPictureFolders = false;
    LoadSaverData(later, "C:\\Savers\\Show.scr", files, registry);
    std::shared_ptr<PictureDeck> deck = PictureDeck::ForShow(later, files);
    ASSERT_TRUE(test::Eventually([&] { return !deck->Listing(); }));
    EXPECT_EQ(ListOf(*deck), expected);
  }
}

// In list order the [Video] list's clips come after the pictures, or with VideoRandom at places
// of chance among them; either way the pictures keep their order. Pictures listed one by one
// and a folder's alike.
TEST(PictureListing, VideoRandomSpreadsTheClipsAmongThePictures) {
  test::MemoryFileSystem files;
  std::string listed = "[Pictures]\r\n", folder = "[Pictures]\r\nC:\\lib\\=1\r\n", clips = "[Video]\r\n";
  std::vector<std::string> pictures, videos;
  for (int i = 0; i < 50; ++i) {
    pictures.push_back("C:\\lib\\p" + std::to_string(100 + i) + ".jpg");
    files.AddFile(pictures.back());
    listed += pictures.back() + "=1\r\n";
  }
  for (int i = 0; i < 5; ++i) {
    videos.push_back("C:\\clips\\c" + std::to_string(i) + ".mp4");
    files.AddFile(videos.back());
    clips += videos.back() + "=1\r\n";
  }
  MemoryRegistry registry;
  for (const std::string* entries : {&listed, &folder})
    for (bool spread : {false, true}) {
      SCOPED_TRACE(std::string(entries == &listed ? "one by one" : "a folder") + (spread ? ", spread" : ""));
      files.AddFile("C:\\Savers\\Show.002", *entries + clips + "[Set]\r\nRandomImage=0\r\nVideoRandom=" +
                                                  (spread ? "1" : "0") + "\r\n");
      SaverData data;
      data.ListPictureFolders = false;
      LoadSaverData(data, "C:\\Savers\\Show.scr", files, registry);
      std::shared_ptr<PictureDeck> deck = PictureDeck::ForShow(data, files);
      ASSERT_TRUE(test::Eventually([&] { return !deck->Listing(); }));
      const std::vector<std::string> list = ListOf(*deck);
      std::vector<std::string> seenPictures, seenClips;
      for (const std::string& path : list) (IsClipName(path) ? seenClips : seenPictures).push_back(path);
      EXPECT_EQ(seenPictures, pictures);
      if (!spread) {
        EXPECT_EQ(seenClips, videos);
        EXPECT_EQ(std::vector<std::string>(list.end() - 5, list.end()), videos);
      } else {
        EXPECT_EQ(std::multiset<std::string>(seenClips.begin(), seenClips.end()),
                  std::multiset<std::string>(videos.begin(), videos.end()));
        // All five after the last picture: about 3 in 100 million.
        EXPECT_LT(std::find(list.begin(), list.end(), seenClips.front()) - list.begin(), 50);
      }
    }
}

TEST(PictureListing, AFoldersSieveLeavesOutWhatItMatches) {
  test::MemoryFileSystem files;
  for (const char* name : {"a.jpg", "b.JPG", "IMG-20240101-WA0001.jpg", "Screenshot_20240714.png", "c.png"})
    files.AddFile(std::string("C:\\lib\\") + name);
  PictureDeck deck(5);
  deck.ListInBackground(files, {{"C:\\lib\\", true, FolderSieve::Of(" *-wa*.jpg ; c.*", true)}}, false);
  ASSERT_TRUE(test::Eventually([&] { return !deck.Listing(); }));
  files.AddFile("C:\\lib\\IMG-20240102-WA0002.jpg");
  files.AddFile("C:\\lib\\d.jpg");
  deck.ListAgain();
  ASSERT_TRUE(test::Eventually([&] { return deck.Pictures() == 3; }));
  std::set<std::string> listed;
  for (size_t i = 0; i < deck.ListLength(); ++i) listed.insert(deck.ListAt(i));
  EXPECT_EQ(listed, (std::set<std::string>{"C:\\lib\\a.jpg", "C:\\lib\\b.JPG", "C:\\lib\\d.jpg"}));
}

TEST(PictureListing, PicturesAddedWhileTheShowRunsComeBeforeAnyRepeat) {
  test::MemoryFileSystem files;
  for (int i = 0; i < 6; ++i) files.AddFile("C:\\lib\\" + std::to_string(i) + ".jpg");
  PictureDeck deck(11);
  deck.ListInBackground(files, {{"C:\\lib\\", true}}, false);
  ASSERT_TRUE(test::Eventually([&] { return !deck.Listing(); }));
  const std::vector<std::string> first = Show(deck, 4);
  // Added while the listing thread waits for its next time.
  files.AddFile("C:\\lib\\new.jpg");
  deck.ListAgain();
  ASSERT_TRUE(test::Eventually([&] { return deck.Pictures() == 7; }));
  EXPECT_EQ(deck.ListLength(), 7u);  // the pictures listed before are not listed twice
  std::set<std::string> rest;
  for (const std::string& p : Show(deck, 3)) {
    EXPECT_EQ(std::count(first.begin(), first.end(), p), 0) << p;
    rest.insert(p);
  }
  EXPECT_TRUE(rest.count("C:\\lib\\new.jpg"));
}

// A memory taken up before its pictures are listed: each is known as shown when it comes,
// and a write meanwhile keeps what was remembered of those still to come.
TEST(PictureListing, AMemoryIsTakenUpAsItsPicturesAreListed) {
  test::MemoryFileSystem memory;
  std::vector<std::string> names;
  for (int i = 0; i < 8; ++i) {
    names.push_back("C:\\lib\\" + std::to_string(i) + ".jpg");
    memory.AddFile(names.back());
  }
  const uint64_t show = NameHash("C:\\show.002");
  memory.AddFile("C:\\state\\deck",
                 EncodeDeckMemory({show, PictureHash(names[6]), {PictureHash(names[1]), PictureHash("C:\\LIB\\6.JPG")}}));
  test::GatedFolder files(memory, "C:\\lib\\", 1);
  PictureDeck deck(4);
  deck.ListInBackground(files, {{"C:\\lib\\", true}}, false);
  deck.Remember(files, "C:\\state\\deck", show);
  ASSERT_TRUE(deck.Restored());
  ASSERT_TRUE(test::Eventually([&] { return deck.Pictures() == 1; }));
  deck.Save();
  const std::optional<DeckMemory> kept = DecodeDeckMemory(memory.Content("C:\\state\\deck"), show);
  ASSERT_TRUE(kept);
  EXPECT_EQ(std::set<uint64_t>(kept->Shown.begin(), kept->Shown.end()),
            (std::set<uint64_t>{PictureHash(names[1]), PictureHash(names[6])}));
  files.Open();
  ASSERT_TRUE(test::Eventually([&] { return !deck.Listing(); }));
  EXPECT_EQ(deck.StillToCome(), 6u);
  std::set<std::string> dealt;
  for (int i = 0; i < 6; ++i) dealt.insert(Show(deck, 1)[0]);
  EXPECT_FALSE(dealt.count(names[1]) || dealt.count(names[6]));
}

}  // namespace
}  // namespace lumora
