#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "PixelTestSupport.h"
#include "show/Lumorascreen.h"

namespace lumora {
namespace {

using namespace std::chrono_literals;

// Records what the surface asks of its window; paints at once when asked to.
class TestHost : public SurfaceHost {
 public:
  std::vector<Rect> invalidated;
  int updates = 0;
  TCustomLumorascreen* surface = nullptr;
  MainThreadQueue queue;

  void InvalidateRect(const Rect& r) override { invalidated.push_back(r); }
  void UpdateNow() override {
    ++updates;
    if (surface) surface->PaintNow();
  }
  void ProcessMessages() override { queue.RunPending(); }
  uint32_t TickCount() override {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
  }
  MainThreadQueue& Queue() override { return queue; }
  double ClockRate() override { return rate; }
  double rate = 1;
};

struct SurfaceFixture : ::testing::Test {
  TestHost host;
  std::unique_ptr<TCustomLumorascreen> surface = std::make_unique<TLumorascreen>(host);
  std::vector<int> frames;  // Progress of every rendered frame
  int completions = 0;

  void SetUp() override {
    host.surface = surface.get();
    surface->SetAlign(TAlign::alClient);
    surface->SetBounds(0, 0, 16, 12);
    surface->SetDelay(1);
    surface->SetStyle(5);
    surface->OnProgress = [this](TCustomLumorascreen& s) { frames.push_back(s.Progress()); };
    surface->OnComplete = [this](TCustomLumorascreen&) { ++completions; };
  }
  void Show(bool tagged) { surface->SetPicture({test::CodedPicture(16, 12, tagged)}); }
  bool ServeUntilComplete(int count = 1) {
    return host.queue.ServeUntil([&] { return completions >= count; }, 10s);
  }
  // A grey 4:3 photo with a white mark, moving over a w x h surface (filling it) for ms.
  static std::shared_ptr<MovingPicture> MarkedMovingPicture(int w, int h, int zoom, double ms, Bitmap& first) {
    Bitmap photo(2 * w + 80, (2 * w + 80) * 3 / 4, 0x606060);
    photo.FillRect(photo.Width() / 2, photo.Height() / 3, photo.Width() / 2 + 10, photo.Height() / 3 + 10, 0xFFFFFF);
    Composition c;
    return MakeMovingPicture(photo, LoadedSize{photo.Width(), photo.Height(), {}, {}, {}, {}, {}}, c, w, h, 0, nullptr,
                             MotionSettings{true, zoom, true}, 3, ms, first);
  }
  std::vector<int> Expected(int from, int to, int step) {
    std::vector<int> v;
    for (int p = from; step > 0 ? p < to : p > to; p += step) v.push_back(p);
    v.push_back(to);
    return v;
  }
};

TEST_F(SurfaceFixture, ThreadedForwardRunRendersEveryStepAndCompletesOnce) {
  Show(true);
  surface->Animate();
  ASSERT_TRUE(ServeUntilComplete());
  EXPECT_EQ(frames, Expected(4, 100, 4));
  frames.clear();
  Show(false);
  surface->Animate();  // after a forward run the start frame 0 is shown too
  ASSERT_TRUE(ServeUntilComplete(2));
  EXPECT_EQ(frames, Expected(0, 100, 4));
  EXPECT_EQ(completions, 2);
  EXPECT_FALSE(surface->Animating());
  EXPECT_TRUE(surface->ScreenBuffer().SameContent(*surface->Picture().Graphic));
  host.queue.ServeUntil([] { return false; }, 50ms);  // nothing more arrives
  EXPECT_EQ(completions, 2);
}

// Where the show's clock runs faster (tests of long runs), each frame takes the transition as
// much further: a refresh is a refresh whatever the show's clock says.
TEST_F(SurfaceFixture, AFasterClockTakesEachFrameFurther) {
  // After the first run its start frame 0 is shown too.
  for (const auto& [rate, expected] : {std::pair{1.0, Expected(4, 100, 4)}, {4.0, Expected(0, 100, 16)},
                                       {1000.0, std::vector<int>{0, 100}}}) {
    host.rate = rate;
    frames.clear();
    Show(true);
    surface->Animate();
    ASSERT_TRUE(ServeUntilComplete(completions + 1)) << rate;
    EXPECT_EQ(frames, expected) << rate;
  }
}

TEST_F(SurfaceFixture, StepOfOneHundredRendersOneFrame) {
  surface->SetStep(100);
  Show(true);
  surface->Animate();
  ASSERT_TRUE(ServeUntilComplete());
  EXPECT_EQ(frames, std::vector<int>{100});
}

TEST_F(SurfaceFixture, StopEndsWithoutCompletion) {
  surface->SetDelay(20);
  Show(true);
  surface->Animate();
  host.queue.ServeUntil([&] { return frames.size() >= 2; }, 10s);
  surface->Stop();
  EXPECT_FALSE(surface->Animating());
  const size_t rendered = frames.size();
  EXPECT_LT(rendered, 25u);
  host.queue.ServeUntil([] { return false; }, 60ms);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(frames.size(), rendered);
  // A new run starts from the frame now shown.
  Show(false);
  surface->SetDelay(1);
  surface->Animate();
  ASSERT_TRUE(ServeUntilComplete());
}

TEST_F(SurfaceFixture, ManualRunIsDrivenByTheCallerThenResumed) {
  surface->SetManual(true);
  Show(true);
  surface->Animate();
  EXPECT_TRUE(surface->Animating());
  EXPECT_TRUE(frames.empty());  // Progress was already 0: no start frame
  surface->SetProgress(50);
  surface->SetProgress(50);  // unchanged: nothing
  surface->SetProgress(100);  // reaching the end ends nothing by itself
  EXPECT_EQ(frames, (std::vector<int>{50, 100}));
  EXPECT_TRUE(surface->Animating());
  surface->SetProgress(48);
  surface->SetManual(false);  // resumes from 48
  ASSERT_TRUE(ServeUntilComplete());
  EXPECT_EQ(frames, (std::vector<int>{50, 100, 48, 52, 56, 60, 64, 68, 72, 76, 80, 84, 88, 92, 96, 100}));
}

TEST_F(SurfaceFixture, ManualSetDuringARunLeavesItOpen) {
  surface->SetDelay(10);
  Show(true);
  surface->Animate();
  host.queue.ServeUntil([&] { return frames.size() >= 2; }, 10s);
  surface->SetManual(true);
  host.queue.ServeUntil([] { return false; }, 80ms);
  EXPECT_TRUE(surface->Animating());
  EXPECT_EQ(completions, 0);
  surface->Stop();
  EXPECT_FALSE(surface->Animating());
  EXPECT_EQ(completions, 0);
}

TEST_F(SurfaceFixture, ReverseRunDrawsTheExchangedPairAndEndsOnTheNewPicture) {
  Show(true);
  surface->Animate();
  ASSERT_TRUE(ServeUntilComplete());
  const Bitmap old = surface->ScreenBuffer();
  frames.clear();
  surface->SetReverse(true);
  surface->SetStep(30);
  // A wipe, a style drawn through masks, and one whose frame at 0 already shows a sliver of
  // the incoming picture (the run must still end on the picture whole).
  for (int style : {5, 99, 13}) {
    SCOPED_TRACE(style);
    surface->SetStyle(static_cast<uint8_t>(style));
    surface->SetManual(true);
    Show(false);
    const Bitmap fresh = *surface->Picture().Graphic;
    surface->Animate();
    // At reverse Progress p: the forward frame at p from the new picture to the old one.
    for (int p : {70, 40, 10}) {
      surface->SetProgress(static_cast<uint32_t>(p));
      Bitmap expected(old.Width(), old.Height());
      FrameRenderer().Render(expected, fresh, old, style, p, 30);
      EXPECT_TRUE(surface->ScreenBuffer().SameContent(expected)) << p;
    }
    surface->SetManual(false);
    ASSERT_TRUE(ServeUntilComplete(completions + 1));
    EXPECT_EQ(frames.back(), 0);
    EXPECT_TRUE(surface->ScreenBuffer().SameContent(fresh));
    // Back to the first picture, by another reverse run, for the next style.
    Show(true);
    surface->Animate();
    ASSERT_TRUE(ServeUntilComplete(completions + 1));
    ASSERT_TRUE(surface->ScreenBuffer().SameContent(old));
  }
}

TEST_F(SurfaceFixture, CutWithoutHandlerEndsInEitherDirection) {
  surface->SetStyle(0);
  for (bool reverse : {false, true}) {
    surface->SetReverse(reverse);
    Show(reverse);
    surface->Animate();
    ASSERT_TRUE(ServeUntilComplete(reverse ? 2 : 1)) << reverse;
    EXPECT_EQ(surface->Progress(), 100);
    EXPECT_TRUE(surface->ScreenBuffer().SameContent(*surface->Picture().Graphic));
  }
}

TEST_F(SurfaceFixture, InPlaceRunServesMessagesAndCompletes) {
  surface->SetThreaded(false);
  Show(true);
  surface->Animate();  // returns when the run has ended
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(frames, Expected(4, 100, 4));
}

TEST_F(SurfaceFixture, DestroyingDuringAThreadedRunEndsTheThreadFirst) {
  surface->SetDelay(10);
  Show(true);
  surface->Animate();
  host.queue.ServeUntil([&] { return frames.size() >= 2; }, 10s);
  surface.reset();
  EXPECT_EQ(completions, 0);
}

TEST_F(SurfaceFixture, FramesRepaintOnlyWhatChanged) {
  surface->SetBounds(0, 0, 128, 32);
  surface->SetManual(true);
  surface->SetPicture({test::CodedPicture(128, 32, true)});
  surface->Animate();
  const auto repainted = [&](uint32_t progress) {
    host.invalidated.clear();
    surface->SetProgress(progress);
    return host.invalidated;
  };
  // Style 5 wipes from the left: each frame repaints the strip it moved over, either way.
  EXPECT_EQ(repainted(25), (std::vector<Rect>{{0, 0, 32, 32}}));
  EXPECT_EQ(repainted(50), (std::vector<Rect>{{32, 0, 64, 32}}));
  EXPECT_EQ(repainted(25), (std::vector<Rect>{{32, 0, 64, 32}}));
  surface->SetStyle(200);  // above 127: nothing drawn over the old picture
  EXPECT_EQ(repainted(75), (std::vector<Rect>{{0, 0, 32, 32}}));
  EXPECT_EQ(frames.back(), 75);
}

// Every style, forward and reversed: what a frame repaints covers every pixel that differs
// from the frame before, and little more than the tiles those pixels are in.
TEST_F(SurfaceFixture, RepaintsCoverWhatEachFrameChangedAndLittleMore) {
  constexpr int W = 160, H = 96, kTile = FrameDiff::kTile;
  surface->SetBounds(0, 0, W, H);
  surface->SetManual(true);
  for (int style = 1; style <= 127; ++style) {
    for (bool reverse : {false, true}) {
      surface->SetStyle(static_cast<uint8_t>(style));
      surface->SetReverse(reverse);
      surface->SetPicture({test::CodedPicture(W, H, (style + reverse) % 2 == 0)});
      surface->Animate();
      Bitmap before = surface->ScreenBuffer();
      for (int step = 1; step <= 15; ++step) {
        const int progress = std::min(step * 7, 100);
        host.invalidated.clear();
        surface->SetProgress(static_cast<uint32_t>(reverse ? 100 - progress : progress));
        const Bitmap& now = surface->ScreenBuffer();
        ASSERT_EQ(now.Width(), W);
        std::vector<uint8_t> covered(W * H, 0);
        int64_t coveredArea = 0;
        for (const Rect& r : host.invalidated)
          for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, H); ++y)
            for (int x = std::max(r.Left, 0); x < std::min(r.Right, W); ++x) coveredArea += !covered[y * W + x]++;
        std::vector<uint8_t> tiles((W / kTile) * (H / kTile), 0);
        int missed = 0;
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x)
            if (now.Pixel(x, y) != before.Pixel(x, y)) {
              missed += !covered[y * W + x];
              tiles[(y / kTile) * (W / kTile) + x / kTile] = 1;
            }
        int64_t tileArea = 0;
        for (uint8_t t : tiles) tileArea += t * kTile * kTile;
        EXPECT_EQ(missed, 0) << "style " << style << (reverse ? " reversed" : "") << " at " << progress;
        EXPECT_LE(coveredArea, 2 * tileArea) << "style " << style << (reverse ? " reversed" : "") << " at " << progress;
        before = now;
      }
      surface->Stop();
    }
  }
}

// A band across a 4K frame (a wipe's advancing edge, slanted) touches every row of tiles: more
// rows than a frame's rectangles may be. Rows next to each other are joined, so that the band is
// repainted, not the frame's whole bounds of it.
TEST(FrameDiff, ASlantedBandOverManyRowsStaysABand) {
  constexpr int W = 3840, H = 2160, kTile = FrameDiff::kTile;
  Bitmap a(W, H, 0x102030), b = a;
  int64_t bandTiles = 0;
  for (int y = 0; y < H; ++y)
    for (int x = y + 200; x < y + 264; ++x) b.SetPixel(x, y, 0xFFFFFF);
  for (int ty = 0; ty < H / kTile; ++ty)
    for (int tx = 0; tx < W / kTile; ++tx) {
      bool differs = false;
      for (int y = ty * kTile; y < (ty + 1) * kTile && !differs; ++y)
        differs = tx * kTile < y + 264 && (tx + 1) * kTile > y + 200;
      bandTiles += differs;
    }
  FrameDiff diff;
  diff.Reset(W, H);
  diff.Consider(Rect{0, 0, W, H});
  const std::vector<Rect> rects = diff.Compare(a, b);
  EXPECT_LE(rects.size(), FrameDiff::kMaxRects);
  int64_t area = 0;
  for (const Rect& r : rects) area += int64_t(r.Width()) * r.Height();
  for (int y = 0; y < H; y += 7)
    for (int x = y + 200; x < y + 264; x += 5)
      ASSERT_TRUE(std::any_of(rects.begin(), rects.end(), [&](const Rect& r) { return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom; }))
          << x << "," << y;
  EXPECT_LE(area, 2 * bandTiles * kTile * kTile);
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = 0; j < i; ++j) EXPECT_TRUE(Intersection(rects[i], rects[j]).Width() <= 0 || Intersection(rects[i], rects[j]).Height() <= 0);
}

// A threaded run builds its frames, the first one too, on the animation thread: the main
// thread only shows them.
TEST_F(SurfaceFixture, ThreadedFramesAreBuiltOffTheMainThread) {
  std::vector<std::thread::id> builders;
  surface->OnProgress = [&](TCustomLumorascreen& s) { builders.push_back(s.LastFrameBuiltOn()); };
  for (bool tagged : {true, false}) {
    Show(tagged);
    surface->Animate();
    ASSERT_TRUE(ServeUntilComplete(tagged ? 1 : 2));
  }
  ASSERT_EQ(builders.size(), Expected(4, 100, 4).size() + Expected(0, 100, 4).size());
  for (const std::thread::id& id : builders) EXPECT_NE(id, std::this_thread::get_id());
}

// Threaded, a moving picture goes on moving after its transition, its frames made on the
// animation thread, until a stop (or the next transition) ends them; a surface destroyed while
// they run ends them too.
TEST_F(SurfaceFixture, AMovingPictureMovesOnAfterItsTransitionUntilStopped) {
  surface->SetBounds(0, 0, 160, 90);
  Bitmap first;
  // Long enough to be still moving after its transition however slowly this machine runs.
  auto moving = MarkedMovingPicture(160, 90, 40, 20000, first);
  surface->ShowMovingPicture(moving, first);
  surface->Animate();
  ASSERT_TRUE(ServeUntilComplete());
  const Bitmap afterTransition = surface->ScreenBuffer();
  host.queue.ServeUntil([&] { return !surface->ScreenBuffer().SameContent(afterTransition); }, 10s);
  EXPECT_FALSE(surface->ScreenBuffer().SameContent(afterTransition));
  EXPECT_NE(surface->LastFrameBuiltOn(), std::this_thread::get_id());
  surface->Stop();
  const Bitmap stopped = surface->ScreenBuffer();
  host.queue.ServeUntil([] { return false; }, 60ms);
  EXPECT_TRUE(surface->ScreenBuffer().SameContent(stopped));
  // The next transition starts from the frame shown, and the new picture moves in turn.
  surface->ShowMovingPicture(moving, first);
  surface->Animate();
  ASSERT_TRUE(ServeUntilComplete(2));
  host.queue.ServeUntil([] { return false; }, 30ms);
}

// After its transition a moving picture's frames are the picture alone: the styles that draw
// at random (ragged edges, random blocks) draw nothing more from the surface's source, which
// the show's own thread draws from meanwhile.
TEST_F(SurfaceFixture, AMovingPictureAfterItsTransitionDrawsNothingAtRandom) {
  surface->SetBounds(0, 0, 160, 90);
  surface->SetStep(25);
  Bitmap first;
  auto moving = MarkedMovingPicture(160, 90, 40, 10000, first);  // moving all along
  for (int style : {65, 127}) {
    surface->SetStyle(static_cast<uint8_t>(style));
    surface->ShowMovingPicture(moving, first);
    const int before = completions;
    surface->Animate();
    ASSERT_TRUE(ServeUntilComplete(before + 1));
    RandomSource copy = surface->Random();
    for (int frame = 0; frame < 3; ++frame) {
      const Bitmap shown = surface->ScreenBuffer();
      ASSERT_TRUE(host.queue.ServeUntil([&] { return !surface->ScreenBuffer().SameContent(shown); }, 10s)) << style;
    }
    surface->Stop();
    EXPECT_EQ(copy(1 << 30), surface->Random()(1 << 30)) << "style " << style << " drew after its transition";
  }
}

// Every style brings a moving picture in, forward and reversed: each run completes on the
// moving picture, nothing of the old one left.
TEST_F(SurfaceFixture, EveryStyleBringsAMovingPictureIn) {
  surface->SetThreaded(false);
  surface->SetStep(10);
  surface->SetBounds(0, 0, 48, 27);
  Bitmap first;
  auto moving = MarkedMovingPicture(48, 27, 20, 1000, first);
  for (int style = 1; style <= 127; ++style)
    for (bool reverse : {false, true}) {
      surface->SetPicture({Bitmap(48, 27, 0x00FF00)});
      surface->SetStyle(0);
      surface->Animate();  // the old picture, whole
      surface->SetStyle(static_cast<uint8_t>(style));
      surface->SetReverse(reverse);
      surface->ShowMovingPicture(moving, first);
      const int before = completions;
      surface->Animate();
      ASSERT_EQ(completions, before + 1) << style;
      const Bitmap& screen = surface->ScreenBuffer();
      for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x) ASSERT_NE(screen.Pixel(x, y), 0x00FF00u) << style << " " << reverse;
    }
}

// A window that shows only what it was asked to repaint: after every frame of threaded runs
// over pictures of several sizes it shows what a whole repaint would. Centred, exactly; stretched,
// where the window keeps what it showed while the next picture's buffer holds it resampled,
// within what resampling a smooth picture changes (a part left unpainted would show another
// picture: its blue is the other's).
TEST(SurfaceRepaints, TheWindowShowsEveryFrameWhole) {
  struct WindowHost : TestHost {
    Bitmap window{96, 48, 0x123456};
    void UpdateNow() override {
      ++updates;
      for (const Rect& r : invalidated) {
        surface->PaintNow(r);
        const Rect c = Intersection(r, Rect{0, 0, 96, 48});
        for (int y = c.Top; y < c.Bottom; ++y)
          for (int x = c.Left; x < c.Right; ++x) window.SetPixel(x, y, surface->PaintBuffer().Pixel(x, y));
      }
      invalidated.clear();
    }
  };
  const auto smooth = [](int w, int h, bool blue) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        b.SetPixel(x, y, static_cast<TColor>((blue ? 0xF00000 : 0x100000) | (40 + 160 * y / h) << 8 | (40 + 160 * x / w)));
    return b;
  };
  struct Case {
    bool stretch, fine;
    int tolerance;  // of a channel
  };
  for (const Case c : {Case{false, false, 0}, Case{true, false, 24}, Case{true, true, 24}}) {
    WindowHost host;
    TLumorascreen surface(host);
    host.surface = &surface;
    surface.SetAlign(TAlign::alClient);
    surface.SetBounds(0, 0, 96, 48);
    surface.SetCenter(true);
    surface.SetStretch(c.stretch);
    surface.SetStretchFine(c.fine);
    surface.SetColor(0x00FF00);
    surface.SetDelay(1);
    surface.PaintNow();  // as a new window is painted whole
    host.window = surface.PaintBuffer();
    int completions = 0, frames = 0, wrong = 0;
    surface.OnComplete = [&](TCustomLumorascreen&) { ++completions; };
    surface.OnProgress = [&](TCustomLumorascreen& s) {
      ++frames;
      s.PaintNow();
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 96; ++x) {
          const TColor a = host.window.Pixel(x, y), b = s.PaintBuffer().Pixel(x, y);
          for (int shift : {0, 8, 16})
            wrong += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > c.tolerance;
        }
    };
    const int sizes[][2] = {{64, 32}, {32, 48}, {96, 48}, {40, 20}, {96, 48}};
    int run = 0;
    for (int style : {5, 14, 13, 118}) {
      for (bool reverse : {false, true}) {
        for (const auto& size : sizes) {
          surface.SetStyle(static_cast<uint8_t>(style));
          surface.SetReverse(reverse);
          const bool blue = ++run % 2 == 0;
          if (c.stretch) surface.SetPicture({smooth(size[0], size[1], blue)});
          else surface.SetPicture({test::CodedPicture(size[0], size[1], blue)});
          surface.Animate();
          ASSERT_TRUE(host.queue.ServeUntil([&] { return completions == run; }, 10s));
        }
      }
    }
    EXPECT_GT(frames, run * 5);
    EXPECT_EQ(wrong, 0) << (c.stretch ? c.fine ? "stretched to fit" : "stretched" : "centred");
  }
}

TEST_F(SurfaceFixture, SettingThePictureDoesNotChangeTheDisplay) {
  Show(true);
  surface->Animate();
  ASSERT_TRUE(ServeUntilComplete());
  const Bitmap shown = surface->ScreenBuffer();
  Show(false);
  EXPECT_TRUE(surface->ScreenBuffer().SameContent(shown));
}

TEST_F(SurfaceFixture, ClearScreenOnlyBetweenTransitions) {
  surface->SetManual(true);
  Show(true);
  surface->Animate();
  surface->SetProgress(100);
  surface->ClearScreen();
  EXPECT_FALSE(surface->ScreenBuffer().Empty());
  surface->Stop();
  surface->ClearScreen();
  EXPECT_TRUE(surface->ScreenBuffer().Empty());
}

TEST_F(SurfaceFixture, FailedThreadedFrameEndsTheRunWithCompletion) {
  Show(true);
  surface->OnBeforeNewFrame = [this](TCustomLumorascreen&, Bitmap&, Bitmap&) {
    if (frames.size() == 3) throw std::runtime_error("drawing failed");
  };
  surface->Animate();
  ASSERT_TRUE(ServeUntilComplete());
  EXPECT_EQ(frames, (std::vector<int>{4, 8, 12}));
  EXPECT_FALSE(surface->Animating());
  // The show moves on all the same: the new picture is up whole, as a cut.
  EXPECT_TRUE(surface->ScreenBuffer().SameContent(*surface->Picture().Graphic));
}

TEST_F(SurfaceFixture, FailedInPlaceRunReachesTheCallerWithoutCompletion) {
  surface->SetThreaded(false);
  Show(true);
  surface->OnBeforeNewFrame = [this](TCustomLumorascreen&, Bitmap&, Bitmap&) {
    if (frames.size() == 3) throw std::runtime_error("drawing failed");
  };
  EXPECT_THROW(surface->Animate(), std::runtime_error);
  EXPECT_FALSE(surface->Animating());
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(surface->ScreenBuffer().SameContent(*surface->Picture().Graphic));
}

TEST(SurfaceProperties, StepIsKeptWithinOneToOneHundred) {
  TestHost host;
  TCustomLumorascreen s(host);
  s.SetStep(0);
  EXPECT_EQ(s.Step(), 1);
  s.SetStep(500);
  EXPECT_EQ(s.Step(), 100);
}

TEST(SurfacePaint, CentredLargerBufferIsCroppedEquallyAndStretchFineFits) {
  TestHost host;
  TCustomLumorascreen s(host);
  host.surface = &s;
  s.SetAlign(TAlign::alClient);
  s.SetBounds(0, 0, 10, 10);
  s.SetCenter(true);
  s.SetManual(true);
  s.SetPicture({test::CodedPicture(15, 10, true)});
  s.Animate();
  s.SetProgress(100);
  EXPECT_EQ(s.BufferRect(), (Rect{-2, 0, 13, 10}));  // one more column cut on the right
  s.Paint();
  EXPECT_EQ(s.PaintBuffer().Pixel(0, 0), test::Coded(2, 0, true));
  s.SetStretch(true);
  s.SetStretchFine(true);
  s.Paint();
  // 15 x 10 fitted into 10 x 10: 10 x 7 (6.67 rounded) at (0, 1); above and below, the
  // background colour.
  EXPECT_EQ(s.PaintBuffer().Pixel(5, 0), s.Color());
  EXPECT_TRUE(test::CodedTag(s.PaintBuffer().Pixel(5, 1)));
  EXPECT_TRUE(test::CodedTag(s.PaintBuffer().Pixel(5, 7)));
  EXPECT_EQ(s.PaintBuffer().Pixel(5, 8), s.Color());
}

// The host repaints only what a frame changed: an area painted again must hold what a whole
// paint puts there, and the rest of the buffer what it held.
TEST(SurfacePaint, AnAreaIsPaintedAsTheWholePaintWouldAndTheRestKept) {
  struct Case {
    TBackgroundMode bg;
    bool stretch, fine, centre;
  };
  const Case cases[] = {{TBackgroundMode::bmNone, false, false, false},    {TBackgroundMode::bmNone, false, false, true},
                        {TBackgroundMode::bmNone, true, true, false},      {TBackgroundMode::bmTiled, false, false, true},
                        {TBackgroundMode::bmStretched, true, false, false}, {TBackgroundMode::bmCentered, true, true, false}};
  const Rect areas[] = {{3, 2, 20, 9}, {0, 0, 37, 1}, {30, 5, 50, 40}, {-4, -4, 2, 2}};
  for (const Case& c : cases) {
    TestHost host;
    // Everything drawn differs between the earlier state and the later: colour, background tiles
    // and the screen (the new picture at 100, the old frame at 0).
    auto surface = [&](bool later) {
      auto s = std::make_unique<TCustomLumorascreen>(host);
      s->SetAlign(TAlign::alClient);
      s->SetBounds(0, 0, 37, 23);
      s->SetColor(0x112233);
      s->SetBgPicture({test::CodedPicture(7, 5, false)});
      s->SetBgMode(c.bg);
      s->SetStretch(c.stretch);
      s->SetStretchFine(c.fine);
      s->SetCenter(c.centre);
      s->SetManual(true);
      s->SetPicture({test::CodedPicture(15, 10, true)});
      s->Animate();
      if (later) {
        s->SetColor(0x445566);
        s->SetBgPicture({test::CodedPicture(6, 4, false)});
        s->SetProgress(100);
      }
      return s;
    };
    auto before = surface(false);
    before->Paint();
    auto after = surface(true);
    after->Paint();
    for (const Rect& area : areas) {
      auto s = surface(false);
      s->Paint();
      s->SetColor(0x445566);
      s->SetBgPicture({test::CodedPicture(6, 4, false)});
      s->SetProgress(100);
      s->Paint(area);
      for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) {
          const bool inside = x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom;
          ASSERT_EQ(s->PaintBuffer().Pixel(x, y), (inside ? *after : *before).PaintBuffer().Pixel(x, y))
              << int(c.bg) << c.stretch << c.fine << c.centre << " area " << area.Left << "," << area.Top << " at " << x
              << "," << y;
        }
    }
  }
}

TEST(TileDraw, CoversTheRectangleWithWholeTiles) {
  Bitmap canvas(100, 100, 0);
  Bitmap tile = test::CodedPicture(30, 30, true);
  PixelCopier copier;
  TileDraw(canvas, {0, 0, 100, 100}, tile, copier);
  for (auto [x, y] : {std::pair{0, 0}, {99, 99}, {31, 95}, {65, 3}})
    EXPECT_EQ(canvas.Pixel(x, y), test::Coded(x % 30, y % 30, true)) << x << "," << y;
}

}  // namespace
}  // namespace lumora
