#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <sys/stat.h>

#include <filesystem>

#include "GatedFolder.h"
#include "PixelTestSupport.h"
#include "NoText.h"
#include "PictureWriters.h"
#include "TempFolder.h"
#include "pictures/Resample.h"
#include "platform/posix/PosixFileSystem.h"
#include "slideshow/Random.h"
#include "show/RunLumorascreen.h"
#include "tools/ImageFiles.h"
#include "tools/VirtualHost.h"

namespace lumora {
namespace {

// A show on a virtual clock over pictures in a temporary folder; records every turn.
struct DriverFixture : ::testing::Test {
  test::TempFolder dir;
  PosixFileSystem files;
  test::NoText text;
  VirtualHost host;
  std::unique_ptr<TLumorascreen> surface = std::make_unique<TLumorascreen>(host);
  SaverData data;
  std::unique_ptr<TRunLumorascreen> driver;
  std::vector<std::string> shown;  // CurrentPicture at each turn, by file name
  std::vector<int> styles;

  void SetUp() override {
    Prepare(host, *surface);
    data.Settings.Transitions = DefaultTransitions();
    data.Settings.ImageInterval = 1;
    data.Settings.EffectSpeed2 = 1;
    data.DataFile = std::make_unique<IniFile>(files, dir.Path() + "show.002");
  }
  // A surface of the show's size, run in place, on its host.
  void Prepare(VirtualHost& on, TLumorascreen& s) {
    on.Surface = &s;
    s.SetBounds(0, 0, 16, 12);
    s.SetThreaded(false);
    s.SetPictureServices(&files, &text, nullptr);
  }
  std::string Picture(const std::string& name) {
    return dir.Write(name, WriteBmp24(test::CodedPicture(8, 6, name[0] == 'a')));
  }
  // Starts the show; every turn records the picture and the style it chose.
  void Start(bool preview = false, std::shared_ptr<PictureDeck> deck = nullptr) {
    driver = std::make_unique<TRunLumorascreen>(*surface, host.MakeTimer(), data, files, preview, nullptr, deck);
    auto tick = driver->Timer_.OnTimer;
    driver->Timer_.OnTimer = [this, tick] {
      tick();
      shown.push_back(std::string(FileNamePart(driver->CurrentPicture)));
      styles.push_back(surface->Style());
    };
  }
  // Ends the show; its timer stays with the host, so it must never fire again.
  void StopShow() {
    driver->Timer_.SetEnabled(false);
    driver->Timer_.OnTimer = nullptr;
    driver.reset();
  }
  void Turns(int n) {
    for (int guard = 0; guard < 1000000 && static_cast<int>(shown.size()) < n; ++guard) host.Advance(1);
  }
};

TEST_F(DriverFixture, PicturesInListOrderWrap) {
  for (const char* n : {"a.bmp", "b.bmp", "c.bmp"}) data.Settings.Pictures.Add(Picture(n));
  data.Settings.RandomImage = false;
  Start();
  Turns(5);
  EXPECT_EQ(shown, (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp", "a.bmp", "b.bmp"}));
}

TEST_F(DriverFixture, RandomOrderNeverRepeatsAPathAndEndsForOnePath) {
  for (const char* n : {"a.bmp", "b.bmp"}) data.Settings.Pictures.Add(Picture(n));
  data.Settings.RandomImage = true;
  Start();
  Turns(6);
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]) << i;
}

TEST_F(DriverFixture, ShuffleShowsEveryPictureOnceBeforeAnyAgain) {
  for (int p = 0; p < 12; ++p) data.Settings.Pictures.Add(Picture(std::string(1, char('a' + p)) + ".bmp"));
  data.Settings.RandomImage = true;
  Start();
  Turns(120);
  for (size_t block = 0; block + 12 <= shown.size(); block += 12)
    EXPECT_EQ(std::set<std::string>(shown.begin() + block, shown.begin() + block + 12).size(), 12u) << block;
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]) << i;
}

// Three starts over the same pictures with a deck remembered in a file: the shuffle goes on
// where it was; in list order with RememberOrder=2, on after the picture shown last.
TEST_F(DriverFixture, StartsGoOnWhereTheShowLeftOff) {
  for (int p = 0; p < 12; ++p) data.Settings.Pictures.Add(Picture(std::string(1, char('a' + p)) + ".bmp"));
  const std::string state = dir.Path() + "state.deck";
  const auto start = [&](uint32_t seed) {
    auto deck = std::make_shared<PictureDeck>(seed);
    deck->SetPictures(data.Settings.Pictures.Items());
    deck->Remember(files, state, 42);
    Start(false, deck);
    return deck;
  };
  data.Settings.RandomImage = true;
  for (uint32_t run = 0; run < 3; ++run) {
    const auto deck = start(run + 1);
    Turns(static_cast<int>(shown.size()) + 4);
    deck->Save();
    StopShow();
  }
  EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), 12u);

  data.Settings.RandomImage = false;
  data.Settings.RememberOrder = 2;
  std::filesystem::remove(state);
  for (uint32_t run = 0; run < 2; ++run) {
    const auto deck = start(1);
    Turns(static_cast<int>(shown.size()) + 3);
    deck->Save();
    StopShow();
  }
  EXPECT_EQ(std::vector<std::string>(shown.end() - 6, shown.end()),
            (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp", "f.bmp"}));
}

// A show whose folder is listed while it runs: the first turn looks again soon for what the
// listing has found, rather than after a whole interval.
TEST_F(DriverFixture, TheFirstPictureComesAsSoonAsTheListingFindsIt) {
  for (const char* n : {"a.bmp", "b.bmp", "c.bmp"}) Picture(n);
  data.Settings.RandomImage = true;
  data.Settings.ImageInterval = 10;
  data.PicturesToList = {{dir.Path(), true}};
  test::GatedFolder gated(files, dir.Path(), 0);
  const auto deck = PictureDeck::ForShow(data, gated);
  Start(false, deck);
  host.Advance(1000);
  EXPECT_TRUE(driver->CurrentPicture.empty());
  EXPECT_FALSE(surface->Picture().HasGraphic());
  gated.Open();
  ASSERT_TRUE(test::Eventually([&] { return !deck->Listing(); }));
  host.Advance(TRunLumorascreen::kDecodePollMs);
  EXPECT_FALSE(driver->CurrentPicture.empty());
  EXPECT_TRUE(surface->Picture().HasGraphic());
  Turns(static_cast<int>(shown.size()) + 2);  // the first deck: each picture once
  EXPECT_EQ(std::set<std::string>(shown.end() - 3, shown.end()).size(), 3u);
  StopShow();
}

// A show on two monitors: each driver on its own surface and clock, stepped together. At no
// moment do both show the same picture, and each goes on through the list.
TEST_F(DriverFixture, TwoMonitorsNeverShowTheSamePicture) {
  for (bool random : {false, true}) {
    for (int pictures : {2, 3}) {
      SCOPED_TRACE(std::string(random ? "random, " : "list order, ") + std::to_string(pictures) + " pictures");
      data.Settings.Pictures.Clear();
      for (int p = 0; p < pictures; ++p) data.Settings.Pictures.Add(Picture(std::string(1, char('a' + p)) + ".bmp"));
      data.Settings.RandomImage = random;
      VirtualHost hosts[2];
      std::vector<std::unique_ptr<TLumorascreen>> surfaces;
      std::vector<TRunLumorascreen*> siblings;
      std::vector<std::unique_ptr<TRunLumorascreen>> drivers;
      for (VirtualHost& h : hosts) {
        surfaces.push_back(std::make_unique<TLumorascreen>(h));
        Prepare(h, *surfaces.back());
        drivers.push_back(std::make_unique<TRunLumorascreen>(*surfaces.back(), h.MakeTimer(), data, files, false, &siblings));
        siblings.push_back(drivers.back().get());
      }
      std::set<std::string> seen[2];
      int samples = 0;
      for (int ms = 0; ms < 20000; ++ms) {
        for (VirtualHost& h : hosts) h.Advance(1);
        const std::string& a = drivers[0]->CurrentPicture;
        const std::string& b = drivers[1]->CurrentPicture;
        if (a.empty() || b.empty()) continue;
        ++samples;
        seen[0].insert(a);
        seen[1].insert(b);
        ASSERT_NE(a, b) << "at " << ms << " ms";
      }
      EXPECT_GT(samples, 10000);
      EXPECT_EQ(seen[0].size(), static_cast<size_t>(pictures));
      EXPECT_EQ(seen[1].size(), static_cast<size_t>(pictures));
      for (auto& d : drivers) d->Timer_.SetEnabled(false);
    }
  }
}

TEST_F(DriverFixture, OnePathListedThreeTimes) {
  const std::string a = Picture("a.bmp");
  for (int i = 0; i < 3; ++i) data.Settings.Pictures.Add(a);
  data.Settings.RandomImage = true;
  Start();
  Turns(3);
  EXPECT_EQ(shown, (std::vector<std::string>{"a.bmp", "a.bmp", "a.bmp"}));
}

TEST_F(DriverFixture, EmptyListTicksOnceAndStays) {
  Start();
  host.Advance(99);
  EXPECT_TRUE(driver->Timer_.Enabled());
  host.Advance(1);
  EXPECT_FALSE(driver->Timer_.Enabled());
  host.Advance(5000);
  EXPECT_FALSE(driver->Timer_.Enabled());
  EXPECT_FALSE(surface->Picture().HasGraphic());
}

TEST_F(DriverFixture, SpeedTableAndTransitionChoice) {
  for (auto [speed, step, delay] : {std::tuple{1, 10, 1}, {2, 6, 20}, {5, 1, 30}, {0, 4, 30}, {9, 4, 30}}) {
    TLumorascreen s(host);
    data.Settings.EffectSpeed2 = speed;
    TRunLumorascreen d(s, host.MakeTimer(), data, files, false);
    EXPECT_EQ(s.Step(), step) << speed;
    EXPECT_EQ(s.Delay(), delay) << speed;
    d.Timer_.SetEnabled(false);
  }
  data.Settings.EffectSpeed2 = 1;
  data.Settings.Pictures.Add(Picture("a.bmp"));
  data.Settings.Transitions.reset();
  data.Settings.Transitions.set(7);
  Start();
  Turns(3);
  EXPECT_EQ(styles, (std::vector<int>{7, 7, 7}));
  data.Settings.Transitions.reset();
  driver->StartTransition();
  EXPECT_EQ(surface->Style(), 0);
}

// The next turn starts ImageInterval seconds after a transition ends; an interval of zero or
// less runs the turns back to back (at the timer's next tick).
TEST_F(DriverFixture, IntervalCountsFromTheEndOfEachTransition) {
  for (auto [interval, pause] : {std::pair{3, 3000u}, {0, 1u}, {-5, 1u}}) {
    SCOPED_TRACE(interval);
    data.Settings.Pictures.Clear();
    data.Settings.Pictures.Add(Picture("a.bmp"));
    data.Settings.ImageInterval = interval;
    data.Settings.EffectSpeed2 = 5;  // Step 1, Delay 30: about 3 seconds a transition
    Start();
    uint64_t completedAt = 0, nextStart = 0;
    surface->OnComplete = [&](TCustomLumorascreen&) {
      if (!completedAt) completedAt = host.Now();
      driver->TransitionComplete();
    };
    surface->OnBeforeNewFrame = [&](TCustomLumorascreen&, Bitmap&, Bitmap&) {
      if (completedAt && !nextStart) nextStart = host.Now();
    };
    for (int guard = 0; guard < 20000 && !nextStart; ++guard) host.Advance(1);
    ASSERT_GT(completedAt, 0u);
    EXPECT_EQ(nextStart - completedAt, pause);
    StopShow();
    surface->OnComplete = nullptr;
    surface->OnBeforeNewFrame = nullptr;
  }
}

// A turn whose picture cannot be loaded, with nothing shown yet to animate, still leads to the
// next turn; where nothing loads at all the show tries again every interval, at most once a
// second.
TEST_F(DriverFixture, PicturesThatDoNotLoadNeverStopTheShow) {
  const std::string broken = dir.Write("broken.bmp", std::string(100, '\x5A'));
  data.Settings.Pictures.Add(broken);
  data.Settings.Pictures.Add(Picture("b.bmp"));
  data.Settings.Pictures.Add(Picture("c.bmp"));
  data.Settings.RandomImage = false;
  Start();
  Turns(5);
  EXPECT_EQ(shown, (std::vector<std::string>{"broken.bmp", "b.bmp", "c.bmp", "broken.bmp", "b.bmp"}));
  ASSERT_TRUE(surface->Picture().HasGraphic());
  EXPECT_TRUE(surface->ScreenBuffer().SameContent(*surface->Picture().Graphic));
  StopShow();

  ASSERT_EQ(::mkfifo((dir.Path() + "pipe.bmp").c_str(), 0600), 0);
  for (int interval : {0, 2}) {
    SCOPED_TRACE(interval);
    data.Settings.Pictures.Clear();
    data.Settings.Pictures.Add(broken);
    data.Settings.Pictures.Add(dir.Write("unknown.bmp", "not a picture"));
    data.Settings.Pictures.Add(dir.Path() + "missing.bmp");
    data.Settings.Pictures.Add(dir.Path() + "pipe.bmp");  // read, it would block the show
    data.Settings.ImageInterval = interval;
    surface = std::make_unique<TLumorascreen>(host);
    host.Surface = surface.get();
    surface->SetBounds(0, 0, 16, 12);
    surface->SetThreaded(false);
    surface->SetPictureServices(&files, &text, nullptr);
    shown.clear();
    std::vector<uint64_t> at;
    Start();
    auto tick = driver->Timer_.OnTimer;
    driver->Timer_.OnTimer = [&, tick] {
      at.push_back(host.Now());
      tick();
    };
    host.Advance(10000);
    EXPECT_FALSE(surface->Picture().HasGraphic());
    ASSERT_GE(at.size(), 5u);
    for (size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], std::max(interval * 1000, 1000)) << i;
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(shown[4], "broken.bmp");  // round the list again
    StopShow();
  }
}

// The first picture is composed centred (RandomPosition takes effect from the second turn):
// then each picture lies somewhere on a canvas of the surface's size, over the colour.
TEST_F(DriverFixture, FirstPictureCentredThenRandomPositions) {
  surface->SetBounds(0, 0, 40, 30);
  data.Settings.Pictures.Add(Picture("a.bmp"));
  data.Settings.Pictures.Add(Picture("b.bmp"));
  data.Settings.RandomPosition = true;
  data.Settings.BackgroundColor = 0x123456;
  Start();
  Turns(1);
  EXPECT_EQ(surface->Picture().Graphic->Width(), 8);  // its own size, centred by the surface
  EXPECT_EQ(surface->BufferRect(), (Rect{16, 12, 24, 18}));
  for (int turn = 2; turn <= 4; ++turn) {
    Turns(turn);
    const Bitmap& g = *surface->Picture().Graphic;
    ASSERT_EQ(g.Width(), 40);
    int firstX = -1, firstY = -1, coloured = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        if (g.Pixel(x, y) == 0x123456) continue;
        ++coloured;
        if (firstX < 0) firstX = x, firstY = y;
      }
    EXPECT_EQ(coloured, 8 * 6) << turn;
    EXPECT_EQ(g.Pixel(firstX, firstY), test::Coded(0, 0, shown.back() == "a.bmp")) << turn;
  }
}

// A turn's picture is placed and captioned where it is decoded, never on the window's thread:
// its caption is drawn on the decode's worker.
TEST_F(DriverFixture, TurnsArePlacedAndCaptionedOnTheDecodesWorker) {
  struct ThreadsText : test::NoText {
    std::mutex lock;
    std::vector<std::thread::id> threads;
    std::vector<std::string> texts;
    void Draw(Bitmap&, int32_t, int32_t, const TFont&, const std::string& text) override {
      std::lock_guard<std::mutex> hold(lock);
      threads.push_back(std::this_thread::get_id());
      texts.push_back(text);
    }
  } captions;
  surface->SetPictureServices(&files, &captions, nullptr);
  surface->SetBounds(0, 0, 40, 30);
  data.Settings.Pictures.Add(Picture("a.bmp"));
  data.Settings.Pictures.Add(Picture("b.bmp"));
  data.Settings.RandomImage = false;
  data.Settings.Position = 3;
  data.Settings.RandomPosition = true;
  Start();
  Turns(4);
  StopShow();
  std::lock_guard<std::mutex> hold(captions.lock);
  ASSERT_GE(captions.threads.size(), 4u);
  for (const std::thread::id& id : captions.threads) EXPECT_NE(id, std::this_thread::get_id());
  EXPECT_EQ(captions.texts[0], "a");
  EXPECT_EQ(captions.texts[1], "b");
  EXPECT_EQ(surface->Picture().Graphic->Width(), 40);  // composed on the whole surface
}

// ClearOldImage: each transition starts from the bare background instead of the picture before.
TEST_F(DriverFixture, ClearOldImageStartsEachTransitionFromTheBackground) {
  for (bool clear : {false, true}) {
    SCOPED_TRACE(clear);
    data.Settings.Pictures.Clear();
    data.Settings.Pictures.Add(Picture("a.bmp"));
    data.Settings.Pictures.Add(Picture("b.bmp"));
    data.Settings.ClearOldImage = clear;
    shown.clear();
    Start();
    Turns(1);
    bool sawOldPicture = false, sawFrame = false;
    surface->OnBeforeNewFrame = [&](TCustomLumorascreen&, Bitmap&, Bitmap& screen) {
      sawFrame = true;
      for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x) sawOldPicture |= screen.Pixel(x, y) == test::Coded(x, y, true);
    };
    Turns(2);
    EXPECT_TRUE(sawFrame);
    EXPECT_EQ(sawOldPicture, !clear);
    surface->OnBeforeNewFrame = nullptr;
    StopShow();
  }
}

// AllowReverseTransition: about one turn in three runs the effect backwards, and every turn,
// either way, ends on its own picture.
TEST_F(DriverFixture, ReverseTurnsEndOnTheirPicture) {
  uint32_t clock = 1;
  SetRandomClock([&clock] { return clock += 7919; });
  for (const char* n : {"a.bmp", "b.bmp"}) data.Settings.Pictures.Add(Picture(n));
  data.Settings.AllowReverseTransition = true;
  data.Settings.RandomImage = false;
  Start();
  int reversed = 0, turns = 0;
  auto complete = surface->OnComplete;
  surface->OnComplete = [&](TCustomLumorascreen& s) {
    ++turns;
    reversed += s.Reverse();
    EXPECT_TRUE(s.ScreenBuffer().SameContent(*s.Picture().Graphic)) << turns << " style " << int(s.Style());
    complete(s);
  };
  Turns(30);
  SetRandomClock(nullptr);
  EXPECT_GE(turns, 29);
  EXPECT_GE(reversed, 4);
  EXPECT_LE(reversed, 17);
}

// The background image: only in the show, only when the colour mode is off, and a file that
// cannot be read leaves the colour.
TEST_F(DriverFixture, BackgroundImageRules) {
  const std::string tile = dir.Write("tile.bmp", WriteBmp24(Bitmap(4, 4, 0x00FF00)));
  const std::string broken = dir.Write("broken.bmp", "BM not really");
  struct Case {
    bool preview, useColour, tiled;
    std::string file;
    int mode;
  } cases[] = {
      {false, false, true, tile, 1}, {false, false, false, tile, 2}, {true, false, true, tile, 0},
      {false, true, true, tile, 0},  {false, false, true, broken, 0}, {false, false, true, dir.Path() + "none.bmp", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + (c.preview ? " preview" : "") + (c.useColour ? " colour" : ""));
    data.Settings.Back_Mode_UseColor = c.useColour;
    data.Settings.Back_Image_UseTiled = c.tiled;
    data.Settings.Back_Image_Filename = c.file;
    TLumorascreen s(host);
    TRunLumorascreen d(s, host.MakeTimer(), data, files, c.preview);
    d.Timer_.SetEnabled(false);
    EXPECT_EQ(s.Compose.BackImageMode, c.mode);
    EXPECT_EQ(s.Compose.BackImage != nullptr && c.mode != 0, c.mode != 0);
  }
}

TEST_F(DriverFixture, CaptionsFromTheCaptionsSectionOrTheFileName) {
  dir.Write("show.002", "[captions]\nBEACH.JPG=Sunset\nempty.bmp=\n");
  data.DataFile = std::make_unique<IniFile>(files, dir.Path() + "show.002");
  data.Settings.Position = 1;
  Start();
  struct Case {
    const char* file;
    const char* caption;
  } cases[] = {{"beach.jpg", "Sunset"}, {"dune.bmp", "dune"}, {"empty.bmp", ""}, {"a.b.bmp", "a.b"}};
  for (const Case& c : cases) {
    driver->CurrentPicture = dir.Path() + c.file;
    driver->UpdateCaption();
    EXPECT_EQ(surface->Compose.CaptionText, c.caption) << c.file;
  }
  data.Settings.ForceHide = true;
  driver->UpdateCaption();
  EXPECT_EQ(surface->Compose.CaptionText, "");
  data.Settings.ForceHide = false;
  TLumorascreen previewSurface(host);
  TRunLumorascreen preview(previewSurface, host.MakeTimer(), data, files, true);
  preview.CurrentPicture = dir.Path() + "dune.bmp";
  preview.UpdateCaption();
  EXPECT_EQ(previewSurface.Compose.CaptionText, "");
  EXPECT_TRUE(previewSurface.Compose.PadToClient);
}

// With CaptionFromMetadata a picture without a caption entry says its own caption: its EXIF
// description, else the date it was taken, else (as always) its name. Through both ways a
// picture reaches the surface: loaded at its turn, or decoded ahead.
TEST_F(DriverFixture, CaptionsFromPictureMetadataWhenTheShowAsks) {
  dir.Write("show.002", "[captions]\nentry.jpg=From the entry\n");
  data.DataFile = std::make_unique<IniFile>(files, dir.Path() + "show.002");
  data.Settings.Position = 1;
  const Bitmap grey(8, 6, 0x808080);
  dir.Write("desc.jpg", test::MakeJpeg(grey, test::MakeExif(1, "Harbour at dawn", "2024:07:14 05:32:10")));
  dir.Write("dated.jpg", test::MakeJpeg(grey, test::MakeExif(0, {}, "2024:07:14 05:32:10")));
  dir.Write("entry.jpg", test::MakeJpeg(grey, test::MakeExif(0, "Harbour at dawn")));
  dir.Write("bare.jpg", test::MakeJpeg(grey));
  struct Case {
    const char* file;
    bool on;
    const char* caption;
  } cases[] = {{"desc.jpg", true, "Harbour at dawn"}, {"dated.jpg", true, "2024-07-14 05:32"},
               {"entry.jpg", true, "From the entry"}, {"bare.jpg", true, "bare"},
               {"desc.jpg", false, "desc"},           {"dated.jpg", false, "dated"}};
  Start();
  for (bool ahead : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.file) + (c.on ? " on" : " off") + (ahead ? " decoded ahead" : ""));
      data.Settings.CaptionFromMetadata = c.on;
      driver->CurrentPicture = dir.Path() + c.file;
      driver->UpdateCaption();
      if (ahead) {
        TPicture picture;
        const LoadedSize own = LoadPicture(picture, driver->CurrentPicture, files, 0, nullptr);
        surface->ShowDecodedPicture(std::move(*picture.Graphic), own);
      } else {
        surface->ShowPicture(driver->CurrentPicture);
      }
      EXPECT_EQ(surface->Compose.CaptionText, c.caption);
    }
}

// CaptionParts chooses what a caption from metadata says and in what order, each part present
// joined by a middle dot; a picture that has none of them keeps its name.
TEST_F(DriverFixture, CaptionPartsSayWhatThePhotoHasInTheirOrder) {
  data.Settings.Position = 1;
  data.Settings.CaptionFromMetadata = true;
  data.Settings.DateFormat = kTakenMonthAndYear;
  const Bitmap grey(8, 6, 0x808080);
  test::ExifFields f;
  f.Description = "Harbour at dawn";
  f.Taken = "2024:07:14 05:32:10";
  f.Position = true;
  f.Latitude = 41.14961;  // Porto
  f.Longitude = -8.61099;
  dir.Write("all.jpg", test::MakeJpeg(grey, test::MakeExif(f)));
  f.Description = "";
  dir.Write("undescribed.jpg", test::MakeJpeg(grey, test::MakeExif(f)));
  f.Latitude = 30, f.Longitude = -40;  // the middle of the Atlantic: no place
  dir.Write("at-sea.jpg", test::MakeJpeg(grey, test::MakeExif(f)));
  dir.Write("bare.jpg", test::MakeJpeg(grey));
  const std::string dot = " \xC2\xB7 ";
  struct Case {
    const char *parts, *file;
    std::string caption;
  } cases[] = {
      {"place, date", "all.jpg", "Porto, Portugal" + dot + "July 2024"},
      {"Date Place description", "all.jpg", "July 2024" + dot + "Porto, Portugal" + dot + "Harbour at dawn"},
      {"description,place", "undescribed.jpg", "Porto, Portugal"},
      {"place,date", "at-sea.jpg", "July 2024"},
      {"place", "bare.jpg", "bare"},
      {"weather, place, place", "all.jpg", "Porto, Portugal"},
      {"", "all.jpg", "Harbour at dawn"},  // as before: the description, else the date
      {"", "undescribed.jpg", "July 2024"},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.parts) + " of " + c.file);
    data.Settings.CaptionParts = c.parts;
    driver->CurrentPicture = dir.Path() + c.file;
    driver->UpdateCaption();
    surface->ShowPicture(driver->CurrentPicture);
    EXPECT_EQ(surface->Compose.CaptionText, c.caption);
  }
}

// With EachPhotoOnce a picture of a folder that is a copy of one shown in this round (the same
// photo at another size) is passed over, counted as shown; without it, it shows as always.
TEST_F(DriverFixture, EachPhotoOnceLeavesOutCopiesOfWhatThisRoundShowed) {
  const Bitmap photo = test::Photo(64, 48);
  data.Settings.Pictures.Add(dir.Write("a.jpg", test::MakeJpeg(photo)));
  data.Settings.Pictures.Add(dir.Write("a-small.jpg", test::MakeJpeg(Resample(photo, 32, 24), {}, {}, 70)));
  data.Settings.Pictures.Add(Picture("b.bmp"));
  data.PictureFolders = {dir.Path()};
  data.Settings.RandomImage = false;
  for (bool once : {true, false}) {
    SCOPED_TRACE(once ? "each photo once" : "as always");
    data.Settings.EachPhotoOnce = once;
    shown.clear();
    Start();
    Turns(6);
    StopShow();
    const auto count = [&](const char* name) { return std::count(shown.begin(), shown.end(), name); };
    EXPECT_EQ(count("a-small.jpg"), once ? 0 : 2) << testing::PrintToString(shown);
    EXPECT_GE(count("a.jpg"), 2) << testing::PrintToString(shown);
    EXPECT_GE(count("b.bmp"), 2);
  }
}

// With PortraitMode 2 a portrait on a landscape screen stands beside the next portrait to come,
// each in its half, and that one counts as shown; a landscape picture, or a portrait whose
// next is none, stands alone over the fill. In list order the list keeps its order; dealt at
// random, every picture still comes once a round.
TEST_F(DriverFixture, PortraitsStandInPairs) {
  const TColor red = 0x0000FF, blue = 0xFF0000;
  for (auto [name, w, h, colour] : {std::tuple{"p1.bmp", 6, 8, red}, {"p2.bmp", 6, 8, blue}, {"l.bmp", 8, 6, TColor(0x00FF00)},
                                    {"p3.bmp", 6, 8, TColor(0x00FFFF)}})
    data.Settings.Pictures.Add(dir.Write(name, WriteBmp24(Bitmap(w, h, colour))));
  data.Settings.RandomImage = false;
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    data.Settings.PortraitMode = mode;
    shown.clear();
    Start();
    Turns(1);
    const Bitmap& first = *surface->Picture().Graphic;
    ASSERT_EQ(first.Width(), 16);
    EXPECT_EQ(first.Pixel(3, 6) == red, mode == 2);  // the left half's picture
    EXPECT_EQ(first.Pixel(12, 6) == blue, mode == 2);  // the right half's
    EXPECT_EQ(first.Pixel(8, 6) == red, mode == 1);  // alone in the middle
    Turns(6);
    StopShow();
    const std::vector<std::string> alone{"p1.bmp", "p2.bmp", "l.bmp", "p3.bmp", "p1.bmp", "p2.bmp"},
        paired{"p1.bmp", "l.bmp", "p3.bmp", "p2.bmp", "l.bmp", "p3.bmp"};
    EXPECT_EQ(shown, mode == 1 ? alone : paired);
  }
  // Dealt at random: a portrait dealt first has two portraits among the three to come.
  data.Settings.RandomImage = true;
  for (int run = 0; run < 4; ++run) {
    shown.clear();
    Start();
    Turns(1);
    const Bitmap& dealt = *surface->Picture().Graphic;
    StopShow();
    if (shown[0] == "l.bmp") continue;
    const TColor left = dealt.Pixel(3, 6), right = dealt.Pixel(12, 6);
    EXPECT_NE(left, right) << shown[0];
    for (TColor c : {left, right}) EXPECT_TRUE(c == red || c == blue || c == TColor(0x00FFFF)) << std::hex << c;
  }
}

// The next picture is decoded while the current one is shown; at its turn a file that changed
// meanwhile is read again, and one that vanished is skipped.
TEST_F(DriverFixture, PictureDecodedAheadFollowsItsFileToTheTurn) {
  data.Settings.Pictures.Add(Picture("a.bmp"));
  const std::string b = Picture("b.bmp");
  data.Settings.Pictures.Add(b);
  data.Settings.RandomImage = false;
  Start();
  Turns(1);  // a is shown; b is chosen and decoded ahead
  host.Advance(50);
  // Rewritten with the same size: the time of writing tells the change (moved on by a second,
  // as a real edit would be, since this one may fall within the clock's last tick).
  const std::string b2 = dir.Write("b.bmp", WriteBmp24(Bitmap(8, 6, 0x00FF00)));
  std::filesystem::last_write_time(b2, std::filesystem::last_write_time(b2) + std::chrono::seconds(1));
  Turns(2);
  EXPECT_EQ(shown.back(), "b.bmp");
  EXPECT_EQ(surface->Picture().Graphic->Pixel(0, 0), 0x00FF00);
  host.Advance(50);  // a is next; take it away before its turn
  std::filesystem::remove(dir.Path() + "a.bmp");
  Turns(3);
  EXPECT_EQ(surface->Picture().Graphic->Pixel(0, 0), 0x00FF00);  // still b
}

// Reads of one file wait until the test lets them go, as a slow picture or folder would.
class HeldFiles final : public ForwardingFileSystem {
 public:
  HeldFiles(FileSystem& inner, std::string held) : ForwardingFileSystem(inner), held_(std::move(held)) {}
  std::optional<std::string> ReadFilePrefix(const std::string& p, size_t maxBytes, bool& truncated) override {
    if (p == held_) {
      std::unique_lock<std::mutex> lock(mutex_);
      reading_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
    }
    return inner_.ReadFilePrefix(p, maxBytes, truncated);
  }
  bool Reading() {
    std::lock_guard<std::mutex> lock(mutex_);
    return reading_;
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::string held_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool reading_ = false, released_ = false;
};

// Each show draws from a generator of its own: what one shows, turn by turn, is the same
// whether or not another show runs beside it (as on a second monitor).
TEST_F(DriverFixture, EachShowDrawsFromItsOwnGenerator) {
  SetRandomClock([] { return 4242u; });  // every seed alike: a show's course depends on its own draws
  for (const char* n : {"a.bmp", "b.bmp", "c.bmp", "d.bmp"}) data.Settings.Pictures.Add(Picture(n));
  data.Settings.RandomImage = true;
  data.Settings.AllowReverseTransition = true;
  SaverData other;  // a show of its own pace beside it
  other.Settings = data.Settings;
  other.Settings.ImageInterval = 2;
  other.Settings.EffectSpeed2 = 3;
  other.DataFile = std::make_unique<IniFile>(files, dir.Path() + "other.002");
  const auto course = [&](bool beside) {
    VirtualHost hosts[2];
    std::vector<std::unique_ptr<TLumorascreen>> surfaces;
    std::vector<std::unique_ptr<TRunLumorascreen>> drivers;
    for (int i = 0; i < (beside ? 2 : 1); ++i) {
      surfaces.push_back(std::make_unique<TLumorascreen>(hosts[i]));
      Prepare(hosts[i], *surfaces.back());
      drivers.push_back(std::make_unique<TRunLumorascreen>(*surfaces.back(), hosts[i].MakeTimer(),
                                                           i == 0 ? data : other, files, false));
    }
    std::vector<std::string> seen;
    auto tick = drivers[0]->Timer_.OnTimer;
    drivers[0]->Timer_.OnTimer = [&, tick] {
      tick();
      seen.push_back(std::string(FileNamePart(drivers[0]->CurrentPicture)) + " style " +
                     std::to_string(surfaces[0]->Style()) + (surfaces[0]->Reverse() ? " reversed" : ""));
    };
    for (int ms = 0; ms < 12000; ++ms)
      for (size_t i = 0; i < drivers.size(); ++i) hosts[i].Advance(1);
    for (auto& d : drivers) d->Timer_.SetEnabled(false);
    return seen;
  };
  const std::vector<std::string> alone = course(false);
  EXPECT_GE(alone.size(), 6u);
  EXPECT_EQ(course(true), alone);
  SetRandomClock(nullptr);
}

// A show that does not wait for decodes keeps its picture while the next one is held up, turn
// after turn, and shows it once it is there; the thread that runs the show is never held.
TEST_F(DriverFixture, APictureStillDecodingKeepsTheCurrentOneUp) {
  data.Settings.Pictures.Add(Picture("a.bmp"));
  const std::string b = Picture("b.bmp");
  data.Settings.Pictures.Add(b);
  data.Settings.RandomImage = false;
  HeldFiles held(files, b);
  driver = std::make_unique<TRunLumorascreen>(*surface, host.MakeTimer(), data, held, false);
  driver->SetWaitForDecodes(false);
  for (int i = 0; i < 100000 && !held.Reading(); ++i) {  // a is shown, b chosen and its decode begun
    host.Advance(10);
    std::this_thread::yield();
  }
  ASSERT_TRUE(held.Reading());
  EXPECT_EQ(FileNamePart(driver->CurrentPicture), "a.bmp");
  host.Advance(10000);  // ten intervals and more: every turn finds b still decoding
  EXPECT_EQ(FileNamePart(driver->CurrentPicture), "a.bmp");
  EXPECT_EQ(surface->Picture().Graphic->Pixel(0, 0), test::Coded(0, 0, true));
  held.Release();
  for (int i = 0; i < 100000 && FileNamePart(driver->CurrentPicture) != "b.bmp"; ++i) {
    host.Advance(10);
    std::this_thread::yield();
  }
  EXPECT_EQ(FileNamePart(driver->CurrentPicture), "b.bmp");
  EXPECT_EQ(surface->Picture().Graphic->Pixel(0, 0), test::Coded(0, 0, false));
  driver->Timer_.SetEnabled(false);
  driver->SetWaitForDecodes(true);  // the next decode reads through `held`, which ends with the test
  driver.reset();
}

TEST_F(DriverFixture, ScrambledPicturesAreShownWithoutAClearCopy) {
  std::string bytes = WriteBmp24(test::CodedPicture(8, 6, true));
  for (char& c : bytes) c = static_cast<char>(~static_cast<unsigned char>(c));
  data.Settings.Pictures.Add(dir.Write("secret.bmp", bytes));
  data.Settings.ImageEncrypt = true;
  Start();
  host.Advance(100);
  ASSERT_TRUE(surface->Picture().HasGraphic());
  EXPECT_EQ(surface->Picture().Graphic->Pixel(0, 0), test::Coded(0, 0, true));
  EXPECT_FALSE(files.FileExists(dir.Path() + "tempimagefile.bmp"));
  // The file-to-file operation is its own inverse.
  ASSERT_TRUE(TRunLumorascreen::UnscrambleFile(files, dir.Path() + "secret.bmp", dir.Path() + "clear.bmp"));
  EXPECT_EQ(dir.Read("clear.bmp"), WriteBmp24(test::CodedPicture(8, 6, true)));
}

// A moving picture, in place on a virtual clock: one grey photo with a white mark, filling a
// screen of another shape. Sampled every 40 ms once its transition is over, the mark moves one
// way, by fractions of a pixel that change smoothly (whole-pixel steps would jump by about one
// between samples); no frame shows the background; the interval is still the interval.
TEST_F(DriverFixture, AMovingPictureMovesSmoothlyAndFillsTheScreen) {
  Bitmap photo(1200, 900, 0x606060);
  photo.FillRect(700, 400, 706, 406, 0xFFFFFF);
  data.Settings.Pictures.Add(dir.Write("mark.bmp", WriteBmp24(photo)));
  data.Settings.Motion = true;
  data.Settings.ImageInterval = 10;
  data.Settings.BackgroundColor = 0xFF0000;
  data.Settings.Position = 0;
  surface->SetBounds(0, 0, 480, 270);
  Start();
  Turns(1);
  const uint64_t firstTurn = host.Now();
  std::vector<std::pair<double, double>> marks;
  int transitionsLater = 0;
  while (host.Now() < firstTurn + 9800) {
    host.Advance(40);
    if (surface->Animating()) {
      transitionsLater += host.Now() > firstTurn + 2000;
      continue;
    }
    const Bitmap& frame = surface->PaintBuffer();
    double sum = 0, sx = 0, sy = 0;
    int background = 0;
    for (int y = 0; y < frame.Height(); ++y)
      for (int x = 0; x < frame.Width(); ++x) {
        const TColor c = frame.Pixel(x, y);
        background += c == 0xFF0000;
        const double v = std::max(0.0, double(c & 0xFF) - 0x60);
        sum += v;
        sx += v * (x + 0.5);
        sy += v * (y + 0.5);
      }
    ASSERT_EQ(background, 0) << "at " << host.Now();
    ASSERT_GT(sum, 0);
    marks.push_back({sx / sum, sy / sum});
  }
  ASSERT_GT(marks.size(), 200u);
  EXPECT_EQ(transitionsLater, 0);  // the next turn waits for the interval
  double direction[2] = {0, 0}, travelled = 0, worst = 0;
  for (size_t i = 1; i < marks.size(); ++i) {
    const double step[2] = {marks[i].first - marks[i - 1].first, marks[i].second - marks[i - 1].second};
    for (int a = 0; a < 2; ++a) {
      if (direction[a] == 0 && std::abs(step[a]) > 0.02) direction[a] = step[a];
      ASSERT_GE(step[a] * direction[a], -0.02) << "back at sample " << i;
    }
    travelled += std::hypot(step[0], step[1]);
    if (i > 1)
      worst = std::max({worst, std::abs(step[0] - (marks[i - 1].first - marks[i - 2].first)),
                        std::abs(step[1] - (marks[i - 1].second - marks[i - 2].second))});
  }
  EXPECT_GT(travelled, 10) << "it does move";
  EXPECT_LT(worst, 0.25) << "travelled " << travelled;
}

}  // namespace
}  // namespace lumora
