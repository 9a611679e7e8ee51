// Clips through the clip decoder, against the small clips fixtures/make-clips.sh makes at build
// time: each codec's frames in order at their times, upright, and the failures a user meets.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <chrono>
#include <thread>

#include "MemoryFileSystem.h"
#include "pictures/ClipDecoder.h"
#include "pictures/ClipPicture.h"
#include "pictures/PictureLoader.h"
#include "settings/MediaLists.h"

namespace lumora {
namespace {

std::string Clip(const std::string& name) {
  std::ifstream in(std::string(LUMORA_CLIPS) + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

ClipDecoder Open(const std::string& name) {
  return ClipDecoder(std::make_unique<BytesReader>(Clip(name)), name);
}

int Brightness(const Bitmap& b, int x, int y) {
  const TColor c = b.Pixel(x, y);
  return ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) / 3;
}

TEST(ClipDecoder, EachCodecGivesItsFramesInOrderAtTheirTimes) {
  for (const auto& [name, codec] : {std::pair{"ramp.mp4", "h264"},
                                    {"ramp-hevc.mov", "hevc"},
                                    {"ramp-vp9.webm", "vp9"},
                                    {"ramp-av1.mp4", "av1"}}) {
    SCOPED_TRACE(name);
    ClipDecoder clip = Open(name);
    EXPECT_EQ(clip.Info().Codec, codec);
    EXPECT_EQ(clip.Info().Width, 64);
    EXPECT_EQ(clip.Info().Height, 48);
    EXPECT_EQ(clip.Info().Rotation, 0);
    EXPECT_NEAR(clip.Info().Seconds, 1.5, 0.05);
    EXPECT_EQ(clip.Info().SoundCodec, "");
    Bitmap frame;
    double seconds = -1;
    int n = 0;
    // Frame i is 16 + 10 i in the clip's luma: (10 i) * 255 / 219 in RGB.
    while (clip.NextFrame(32, 24, frame, seconds)) {
      ASSERT_EQ(frame.Width(), 32);
      ASSERT_EQ(frame.Height(), 24);
      EXPECT_NEAR(seconds, n * 0.1, 0.01) << "frame " << n;
      EXPECT_NEAR(Brightness(frame, 16, 12), n * 10 * 255 / 219, 8) << "frame " << n;
      ++n;
    }
    EXPECT_EQ(n, 15);
    EXPECT_FALSE(clip.NextFrame(32, 24, frame, seconds));  // and stays at its end
  }
}

TEST(ClipDecoder, APortraitClipIsShownUpright) {
  ClipDecoder clip = Open("turned.mp4");
  EXPECT_EQ(clip.Info().Rotation, 90);
  ASSERT_EQ(clip.Info().Width, 48);
  ASSERT_EQ(clip.Info().Height, 64);
  Bitmap frame;
  double seconds = 0;
  ASSERT_TRUE(clip.NextFrame(24, 32, frame, seconds));
  // Stored with its left half bright: upright its top half is.
  for (int x : {2, 12, 21}) {
    EXPECT_GT(Brightness(frame, x, 3), 200) << x;
    EXPECT_LT(Brightness(frame, x, 28), 40) << x;
  }
}

TEST(ClipDecoder, SayWhatTheSoundIs) { EXPECT_EQ(Open("sound.mp4").Info().SoundCodec, "aac"); }

TEST(ClipDecoder, AClipCutShortFailsWhereItEnds) {
  ClipDecoder clip = Open("cut.mp4");
  EXPECT_NEAR(clip.Info().Seconds, 4, 0.05);
  Bitmap frame;
  double seconds = 0;
  int n = 0;
  try {
    while (clip.NextFrame(32, 24, frame, seconds)) ++n;
    ADD_FAILURE() << "the cut clip ended as a whole one after " << n << " frames";
  } catch (const PictureError& e) {
    EXPECT_NE(std::string(e.what()).find("cut.mp4: "), std::string::npos) << e.what();
  }
  EXPECT_GT(n, 5);
  EXPECT_LT(n, 40);
}

TEST(ClipDecoder, WhatIsNoClipIsSaidSo) {
  test::MemoryFileSystem files;
  files.AddFile("C:\\c\\text.mp4", Clip("text.mp4"));
  files.AddFile("C:\\c\\empty.mov", "");
  files.AddFile("C:\\c\\wide.mp4", Clip("wide.mp4"));
  for (const char* path : {"C:\\c\\text.mp4", "C:\\c\\empty.mov", "C:\\c\\missing.mp4", "C:\\c\\wide.mp4"}) {
    try {
      ProbeClip(files, path);
      ADD_FAILURE() << path << " was taken for a clip";
    } catch (const PictureError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(std::string(path) + ": ", 0), 0u) << e.what();
    }
  }
  try {
    ProbeClip(files, "C:\\c\\wide.mp4");
  } catch (const PictureError& e) {
    EXPECT_STREQ(e.what(), "C:\\c\\wide.mp4: a clip of 8208x16 pixels");
  }
}

TEST(ClipDecoder, ClipsAreKnownByTheirNames) {
  for (const char* name : {"a.mp4", "B.MOV", "c.m4v", "d.webm", "e.mkv"}) EXPECT_TRUE(IsClipName(name)) << name;
  for (const char* name : {"a.jpg", "b.gif", "mp4", "c.mp4.txt"}) EXPECT_FALSE(IsClipName(name)) << name;
}

// The clip of the fixture playing on a w x h surface of the colour, in real time.
std::shared_ptr<ClipPicture> Play(const std::string& name, Composition& c, int32_t w, int32_t h, TColor colour,
                                  double maxSeconds, Bitmap& first) {
  return ClipPicture::Start(std::make_unique<ClipDecoder>(std::make_unique<BytesReader>(Clip(name)), name), c, w, h,
                            colour, nullptr, maxSeconds, false, first);
}

// Draws the clip at ms until the frame shows what want says (its frames are decoded on a thread
// of their own); false if it never does.
template <typename Want>
bool DrawsInTime(const ClipPicture& clip, double ms, Bitmap& frame, Want want) {
  FramingRenderer renderer;
  for (int i = 0; i < 2000; ++i) {
    clip.Draw(frame, ms, renderer);
    if (want(frame)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// On an 80x60 surface a 64x48 clip keeps its size, in the middle, the colour around it.
TEST(ClipPicture, EachFrameIsDrawnWhenItsTimeHasCome) {
  Composition c;
  Bitmap first;
  const auto clip = Play("ramp.mp4", c, 80, 60, 0x0000FF, 60, first);
  EXPECT_NEAR(clip->Seconds(), 1.5, 0.05);
  EXPECT_NEAR(clip->DurationMs, 1500, 50);
  ASSERT_EQ(first.Width(), 80);
  EXPECT_EQ(first.Pixel(2, 2), 0x0000FF);
  EXPECT_NEAR(Brightness(first, 40, 30), 0, 8);
  Bitmap frame;
  for (int i : {1, 2, 5, 14}) {
    const int want = i * 10 * 255 / 219;
    EXPECT_TRUE(DrawsInTime(*clip, i * 100 + 50, frame, [&](const Bitmap& f) {
      return std::abs(Brightness(f, 40, 30) - want) <= 8;
    })) << "frame " << i << " shows " << Brightness(frame, 40, 30);
    EXPECT_EQ(frame.Pixel(79, 59), 0x0000FF);
    EXPECT_EQ(frame.Pixel(8, 6), frame.Pixel(40, 30)) << "the clip's place";
  }
  EXPECT_FALSE(clip->Failed());
}

// A clip longer than the show lets one play ends at that length, on its last frame then.
TEST(ClipPicture, PlaysAtMostTheTimeGiven) {
  Composition c;
  Bitmap first, frame;
  const auto clip = Play("ramp.mp4", c, 64, 48, 0, 0.45, first);
  EXPECT_NEAR(clip->DurationMs, 450, 1);
  const int fourth = 4 * 10 * 255 / 219;
  EXPECT_TRUE(DrawsInTime(*clip, 5000, frame, [&](const Bitmap& f) { return std::abs(Brightness(f, 32, 24) - fourth) <= 8; }));
  for (int i = 0; i < 20; ++i) {
    FramingRenderer renderer;
    clip->Draw(frame, 5000, renderer);
    EXPECT_LE(Brightness(frame, 32, 24), fourth + 8) << "a frame past the time given";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(ClipPicture, APortraitClipStandsUprightInItsPlace) {
  Composition c;
  Bitmap first;
  Play("turned.mp4", c, 80, 60, 0x00FF00, 60, first);
  // 48x64 fitted into 60 rows: 45x60, in the middle.
  EXPECT_EQ(c.FittedHeight, 60);
  EXPECT_EQ(first.Pixel(10, 30), 0x00FF00);
  EXPECT_GT(Brightness(first, 40, 5), 200);
  EXPECT_LT(Brightness(first, 40, 55), 40);
}

TEST(ClipPicture, AClipCutShortStaysOnItsLastFrameAndSaysSo) {
  Composition c;
  Bitmap first, frame;
  const auto clip = Play("cut.mp4", c, 64, 48, 0, 60, first);
  EXPECT_TRUE(DrawsInTime(*clip, 60000, frame, [&](const Bitmap&) { return clip->Failed(); }));
}

}  // namespace
}  // namespace lumora
