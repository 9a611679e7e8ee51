// The MPEG player component, against the real MP3 library of this repository (built as a
// shared object) and, for what the real library cannot be made to do, a fake one.
#include <gtest/gtest.h>
#include <mpg123.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "FakeMpegLibrary.h"
#include "ManualTimer.h"
#include "Fixtures.h"
#include "TempFolder.h"
#include "music/MPEGPlayer.h"

namespace lumora {
namespace {

namespace fake = test::fake;
using test::ManualTimer;
using test::Fixture;
using test::TempFolder;

// Services whose timer the test fires by hand.
MPEGPlayerServices ManualServices(ManualTimer** made) {
  // The new timer's address goes to `made`, which may be null when a test has no use for it. The
  // service returns ownership, so the pointer left in `*made` is a borrowed one, and a second
  // MakeTimer call would overwrite it.
  MPEGPlayerServices services;
  services.MakeTimer = [made]() -> std::unique_ptr<Timer> {
    auto timer = std::make_unique<ManualTimer>();
    if (made) *made = timer.get();
    return timer;
  };
  return services;
}

std::string FixturePath(const std::string& name) { return std::string(LUMORA_FIXTURES) + name; }

// What libmpg123 itself decodes from the file, in the library's output format.
std::string DecodeDirectly(const std::string& path) {
  mpg123_handle* h = mpg123_new(nullptr, nullptr);
  // Clearing the format table and then allowing only signed 16-bit at each supported rate keeps
  // the file's own rate and channel count, so the bytes can be compared with the player's output.
  mpg123_format_none(h);
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i) mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  std::string pcm;
  // A file that does not open yields an empty string, not an error, so callers that compare
  // against the result should check its size first.
  if (mpg123_open(h, path.c_str()) == MPG123_OK) {
    unsigned char buffer[16384];
    size_t done = 0;
    int r;
    do {
      r = mpg123_read(h, buffer, sizeof buffer, &done);
      // Appended before the result is tested, because the read that reports the end may still
      // deliver bytes. MPG123_NEW_FORMAT must keep the loop going too: it comes at the start of a
      // stream, before the samples.
      pcm.append(reinterpret_cast<char*>(buffer), done);
    } while (r == MPG123_OK || r == MPG123_NEW_FORMAT);
  }
  mpg123_delete(h);
  return pcm;
}

bool WaitFor(const std::function<bool()>& done) {
  // Gives up after 1000 sleeps of 10 ms, about ten seconds. The condition is evaluated once more
  // for the return value, so it must stay true once reached and have no side effects.
  for (int i = 0; i < 1000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

void ExpectError(const std::function<void()>& action, const std::string& message, int code) {
  try {
    // Returning normally is the failure here. Exceptions of other types are not caught and reach
    // the test framework.
    action();
    ADD_FAILURE() << "no TMPEGError, expected \"" << message << "\"";
  } catch (const TMPEGError& e) {
    EXPECT_EQ(e.what(), message);
    EXPECT_EQ(e.ErrorCode, code) << message;
  }
}

// Runs the player against the real library with a hand-fired timer. Playback proceeds by itself,
// but after Play's own first poll the component notices nothing until a test calls TimerTick.
class RealLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    player.PathToDLL = LUMORA_MPEGDLL_FOLDER;
    player.UseTimer = true;
    // The frequency must not be zero: SetTimerFreq(0) would clear UseTimer again and no poll would
    // count the end.
    player.SetTimerFreq(1000);
    player.InitLibrary();
    ASSERT_TRUE(player.Loaded());
    ASSERT_NE(timer, nullptr);
    player.OnPlayEnd = [this](TMPEGPlayer&) { ++ends; };
  }
  void TearDown() override {
    // Close raises an error on an unloaded player, which is the state left when InitLibrary fails
    // in SetUp.
    if (player.Loaded()) player.Close();
  }
  // Waits until a poll has seen the end of the track, the end numbered `count`. Play and
  // Restart poll once at once, and the file output may have decoded the whole track by then.
  void AwaitEnd(int count) {
    // Two outcomes are accepted: the poll inside Play has already counted the end, or the library
    // has finished and one tick is still due. With `count` 2 and `ends` still 1, the tick below
    // makes it 2.
    ASSERT_TRUE(WaitFor([&] { return ends >= count || player.PlayEnded(); }));
    if (ends < count) player.TimerTick();
    EXPECT_EQ(ends, count);
  }
  void ToPcmFile() {
    // The name has to be set first, since choosing pcmfile without one leaves the output device
    // unchanged.
    player.OutFilename = folder.Path() + "out.pcm";
    player.SetOutputDevice(TOutputDevice::pcmfile);
  }

  TempFolder folder;
  // Declared before `player`, whose services keep this variable's address and write the timer into
  // it.
  ManualTimer* timer = nullptr;
  TMPEGPlayer player{ManualServices(&timer)};
  int ends = 0;
};

TEST_F(RealLibrary, FileModeDecodesWhatTheDecoderDecodesAndEndsOnce) {
  ToPcmFile();
  ASSERT_EQ(player.OutputDevice(), TOutputDevice::pcmfile);
  player.SetStreamName(FixturePath("tone-a.mp3"));
  player.Open();
  // The counter stands at 1 as soon as the stream is open, so the first Play brings it to 2 and
  // the replay to 3.
  EXPECT_EQ(player.PlayedXTimes(), 1);
  const std::string expected = DecodeDirectly(FixturePath("tone-a.mp3"));
  ASSERT_GT(expected.size(), 40000u);
  // Two bytes make one mono sample: 64000 bytes are 32000 samples, which at 16000 a second last
  // 2000 ms. Multiplying before the division keeps the milliseconds.
  EXPECT_EQ(player.GetLength(), expected.size() / 2 * 1000 / 16000);  // milliseconds of 16 kHz mono
  player.Play();
  EXPECT_EQ(player.PlayedXTimes(), 2);
  // Play polls once at once. The file output may have decoded the whole track by then (the
  // end is seen there and the poll stops) or not (the poll stays armed until a tick sees it).
  if (ends == 0) {
    EXPECT_TRUE(timer->enabled);
    ASSERT_TRUE(WaitFor([&] { return player.PlayEnded(); }));
    EXPECT_NE(player.GetPlayerMode(), mpegapi::kModePlaying);
    EXPECT_EQ(ends, 0);  // only the poll notices the end
    player.TimerTick();
  }
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(timer->enabled);
  EXPECT_FALSE(player.Playing());
  EXPECT_FALSE(player.PlayEnded());
  // A further tick after the end was handled must not call OnPlayEnd again.
  player.TimerTick();
  EXPECT_EQ(ends, 1);

  EXPECT_TRUE(folder.Read("out.pcm") == expected);

  // Played before: Play goes through Restart and the file is written again.
  player.Play();
  EXPECT_EQ(player.PlayedXTimes(), 3);
  AwaitEnd(2);
  EXPECT_TRUE(folder.Read("out.pcm") == expected);
}

TEST_F(RealLibrary, StreamModeReadsThroughTheEvents) {
  const std::string mp3 = Fixture("tone-b.mp3");
  size_t at = 0;
  int opens = 0, closes = 0;
  // The address of `at` serves as the stream's context, so OnCloseStream can check that the same
  // pointer comes back.
  player.OnOpenStream = [&](bool& nonseekable, void*& context) {
    ++opens;
    nonseekable = true;
    context = &at;
  };
  player.OnCloseStream = [&](void* context) { closes += context == &at; };
  // Rewinding the offset is what makes a restart deliver the data again from its first byte.
  player.OnRestartStream = [&](void*, bool& res) { at = 0, res = true; };
  player.OnGetStreamSize = [&](void*, int32_t& res) { res = static_cast<int32_t>(mp3.size()); };
  player.OnReadStream = [&](void*, void* buffer, int32_t want, int32_t& got, bool& res) {
    // The count is cut to what is left: with 1000 bytes remaining, a request for 4096 gets 1000.
    // At the end it is 0 with `res` still true, which marks the end of the data and not a read
    // failure.
    got = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(want), mp3.size() - at));
    std::memcpy(buffer, mp3.data() + at, static_cast<size_t>(got));
    at += static_cast<size_t>(got);
    res = true;
  };
  player.FromStream = true;
  ToPcmFile();
  player.Open();
  EXPECT_EQ(opens, 1);
  player.Play();
  AwaitEnd(1);
  EXPECT_TRUE(folder.Read("out.pcm") == DecodeDirectly(FixturePath("tone-b.mp3")));
  // Closed here while the locals captured by the handlers still exist; TearDown's Close runs after
  // they are gone.
  player.Close();
  EXPECT_EQ(closes, 1);
}

TEST_F(RealLibrary, PlayPauseAndStopFollowTheStates) {
  player.SetStreamName(FixturePath("tone-a.mp3"));  // to the default (paced) output
  player.Open();
  player.Play();
  EXPECT_EQ(player.GetPlayerMode(), mpegapi::kModePlaying);
  player.Play();  // while playing: nothing
  EXPECT_EQ(player.PlayedXTimes(), 2);
  player.Pause(true);
  EXPECT_TRUE(player.Paused());
  EXPECT_EQ(player.GetPlayerMode(), mpegapi::kModePaused);
  player.Play();  // while paused: resumes
  EXPECT_FALSE(player.Paused());
  EXPECT_EQ(player.GetPlayerMode(), mpegapi::kModePlaying);
  // Resuming is not counted as another play.
  EXPECT_EQ(player.PlayedXTimes(), 2);
  player.Stop();
  EXPECT_FALSE(player.Playing());
  EXPECT_TRUE(player.Opened());
  ExpectError([&] { player.Stop(); }, "Incorrect mode", 2);
  ExpectError([&] { player.Pause(true); }, "Incorrect mode", 2);
  player.Pause(false);  // resuming nothing is accepted
  EXPECT_FALSE(player.Paused());

  // A new name closes the stream; an empty one cannot be opened.
  player.SetStreamName("");
  EXPECT_FALSE(player.Opened());
  ExpectError([&] { player.Open(); }, "Can't play non-specified stream", 254);
  player.SetStreamName(FixturePath("no such file.mp3"));
  ExpectError([&] { player.Open(); }, "Input stream error", 3);
  EXPECT_FALSE(player.Opened());
  player.SetStreamName(FixturePath("rgb.jpg"));  // not audio
  ExpectError([&] { player.Open(); }, "Input stream error", 3);
  // Names that do not fit the library's buffers are refused, not cut.
  player.SetStreamName(std::string(600, 'a') + ".mp3");
  // The name is 604 characters long. SetStreamName accepts it, and the refusal comes from Open.
  ExpectError([&] { player.Open(); }, "Name too long for the MPEG library", 6);
}

TEST_F(RealLibrary, AFileTruncatedDuringPlaybackEndsTheTrack) {
  // The test cuts a copy, so the shared fixture stays whole for the other tests.
  const std::string path = folder.Write("short.mp3", Fixture("tone-a.mp3"));
  player.SetStreamName(path);  // to the default (paced) output: still playing when cut
  player.Open();
  player.Play();
  std::filesystem::resize_file(path, 1000);
  ASSERT_TRUE(WaitFor([&] { return player.PlayEnded(); }));
  player.TimerTick();
  EXPECT_EQ(ends, 1);
  // A position short of the length shows that the cut ended the track early.
  EXPECT_LT(player.GetCurrentPos(), player.GetLength());
}

TEST_F(RealLibrary, AMissingOutputFileIsAnOutputFailure) {
  player.OutFilename = folder.Path() + "no such folder/out.pcm";
  player.SetOutputDevice(TOutputDevice::pcmfile);
  player.SetStreamName(FixturePath("tone-a.mp3"));
  player.Open();
  // Neither choosing the device nor Open touches the output file, so the error surfaces in Play.
  ExpectError([&] { player.Play(); }, "Output device failure", 5);
  EXPECT_FALSE(player.Playing());
}

TEST(MPEGPlayer, UnloadedComponentRaisesLibraryNotLoaded) {
  TMPEGPlayer player{ManualServices(nullptr)};
  player.SetStreamName("x.mp3");
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"Open", [&] { player.Open(); }},       {"Play", [&] { player.Play(); }},
      {"Pause", [&] { player.Pause(true); }}, {"Restart", [&] { player.Restart(); }},
      {"Close", [&] { player.Close(); }},     {"GetPlayerMode", [&] { player.GetPlayerMode(); }},
      {"GetCurrentPos", [&] { player.GetCurrentPos(); }}, {"GetLength", [&] { player.GetLength(); }},
  };
  for (const auto& [name, call] : calls) {
    // All calls go through the same ExpectError line, so the trace tells which one failed.
    SCOPED_TRACE(name);
    ExpectError(call, "MPEG library not loaded", 0);
  }
  // Stop tests the state before the library.
  ExpectError([&] { player.Stop(); }, "Incorrect mode", 2);
  // The priority is only stored until the library is there.
  player.SetPlayerPriority(TPlayPriority::Highest);
  EXPECT_EQ(player.PlayerPriority(), TPlayPriority::Highest);
}

TEST(MPEGPlayer, PropertiesStoreAsTheyShould) {
  TMPEGPlayer player{ManualServices(nullptr)};
  EXPECT_EQ(player.OutputDevice(), TOutputDevice::wavemapper);
  player.SetOutputDevice(TOutputDevice::pcmfile);  // no file name yet
  EXPECT_EQ(player.OutputDevice(), TOutputDevice::wavemapper);
  player.OutFilename = "out.pcm";
  player.SetOutputDevice(TOutputDevice::pcmfile);
  EXPECT_EQ(player.OutputDevice(), TOutputDevice::pcmfile);

  player.UseTimer = true;
  player.SetTimerFreq(0);
  EXPECT_FALSE(player.UseTimer);

  for (TPlayPriority p : {TPlayPriority::Idle, TPlayPriority::Lowest, TPlayPriority::BelowNormal, TPlayPriority::Normal,
                          TPlayPriority::AboveNormal, TPlayPriority::Highest, TPlayPriority::TimeCritical}) {
    player.SetPlayerPriority(p);
    EXPECT_EQ(player.PlayerPriority(), p);
  }
}

// Replaces the library with a scripted one: `fake::answers` holds what its functions return and
// `fake::calls` records what reached it. Both are shared by all tests, so SetUp resets them.
class FakeLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::answers = {{"init", 1}};
    fake::calls.clear();
  }
  MPEGPlayerServices Services(std::string missing = "") {
    MPEGPlayerServices services = ManualServices(&timer);
    // `missing` selects the failure: "*" means no library at all, a function name means a library
    // without that function, and an empty string a complete one. It is captured by value because
    // the service is called after this function has returned.
    services.OpenLibrary = [this, missing](const std::string& path) -> std::unique_ptr<DynamicLibrary> {
      loadedPath = path;
      if (missing == "*") return nullptr;
      return std::make_unique<fake::Library>(missing);
    };
    return services;
  }
  ManualTimer* timer = nullptr;
  std::string loadedPath;
};

TEST_F(FakeLibrary, PathToDllGetsItsSeparator) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "mpegdll.dll"},
      {"C:\\Saver", "C:\\Saver\\mpegdll.dll"},
      {"C:\\Saver\\", "C:\\Saver\\mpegdll.dll"},
      {"D:", "D:mpegdll.dll"},
  };
  for (const auto& [folder, expected] : cases) {
    TMPEGPlayer player{Services()};
    player.PathToDLL = folder;
    player.InitLibrary();
    EXPECT_EQ(loadedPath, expected);
    EXPECT_TRUE(player.Loaded());
  }
}

TEST_F(FakeLibrary, LoadFailures) {
  TMPEGPlayer absent{Services("*")};
  ExpectError([&] { absent.InitLibrary(); }, "Can't load MPEG library", 0);
  EXPECT_FALSE(absent.Loaded());

  TMPEGPlayer incomplete{Services("ResetPlayerMode")};
  ExpectError([&] { incomplete.InitLibrary(); }, "MPEG library not loaded", 0);
  EXPECT_FALSE(incomplete.Loaded());
  // The library that was opened but found incomplete is released again before the error is raised;
  // the absent one left no entry.
  EXPECT_EQ(fake::calls, std::vector<std::string>{"unloaded"});

  // 0x100 has a low byte of 0, so it reads as a refused init although the whole value is nonzero.
  fake::answers = {{"init", 0x100}, {"LastError", 1}};  // only the low byte counts
  TMPEGPlayer refused{Services()};
  ExpectError([&] { refused.InitLibrary(); }, "Internal decoder error", 1);
  EXPECT_FALSE(refused.Loaded());
  EXPECT_EQ(refused.PollTimer(), nullptr);
}

TEST_F(FakeLibrary, PollReportsPositionsAndZeroPastTheEnd) {
  fake::answers["GetLength"] = 1000;
  fake::answers["GetCurrentPos"] = 400;
  TMPEGPlayer player{Services()};
  player.UseTimer = true;
  player.SetTimerFreq(1000);
  player.SetPlayerPriority(TPlayPriority::BelowNormal);
  std::vector<std::pair<int32_t, int32_t>> reports;
  player.OnPosUpdate = [&](int32_t pos, int32_t len) { reports.emplace_back(pos, len); };
  player.InitLibrary();
  EXPECT_EQ(timer->interval, 1000u);
  EXPECT_FALSE(timer->enabled);
  player.SetStreamName("a.mp3");
  player.Open();
  // Drops the calls made by loading and opening, leaving only those of Play to compare.
  fake::calls.clear();
  player.Play();  // the first poll runs at once
  EXPECT_EQ(fake::calls, (std::vector<std::string>{"SetPriority -1", "SetOutputDevice", "Play", "GetCurrentPos"}));
  // One past the length of 1000, so this poll reports 0 where the first reported 400.
  fake::answers["GetCurrentPos"] = 1001;
  player.TimerTick();
  EXPECT_EQ(reports, (std::vector<std::pair<int32_t, int32_t>>{{400, 1000}, {0, 1000}}));

  // Without an OnPlayEnd handler the end flag stays until the next Restart.
  fake::answers["ends at once"] = 1;
  player.Stop();
  player.Close();
  player.Open();
  player.Play();
  EXPECT_FALSE(player.Playing());
  EXPECT_TRUE(player.PlayEnded());
  ExpectError([&] { player.Stop(); }, "Incorrect mode", 2);
  // Otherwise the poll run by Restart would find the end again and playing would stop at once.
  fake::answers.erase("ends at once");
  player.Restart();
  EXPECT_FALSE(player.PlayEnded());
  EXPECT_TRUE(player.Playing());
}

TEST_F(FakeLibrary, WithoutTheTimerTheEndIsNeverNoticed) {
  fake::answers["ends at once"] = 1;
  TMPEGPlayer player{Services()};
  player.UseTimer = true;
  player.SetTimerFreq(0);
  int ends = 0;
  player.OnPlayEnd = [&](TMPEGPlayer&) { ++ends; };
  player.InitLibrary();
  EXPECT_EQ(timer->interval, 0u);
  player.SetStreamName("a.mp3");
  player.Open();
  player.Play();
  EXPECT_FALSE(timer->enabled);
  // The fake track has already ended, but without the timer Play does not poll either, so the
  // player still counts as playing.
  EXPECT_TRUE(player.Playing());
  EXPECT_EQ(ends, 0);
}

TEST_F(FakeLibrary, LibraryErrorsRaiseTheirMessages) {
  TMPEGPlayer player{Services()};
  player.InitLibrary();
  player.SetStreamName("a.mp3");
  const std::pair<int32_t, const char*> cases[] = {
      {1, "Internal decoder error"}, {2, "Incorrect mode"},        {3, "Input stream error"},
      {4, "Input stream is non-seekable"}, {5, "Output device failure"}, {0x1F7, "MPEG library error 503"},
  };
  for (const auto& [code, message] : cases) {
    fake::answers["LastError"] = code;
    // Codes without a text of their own appear in full in the message, while ErrorCode keeps the
    // low byte: 0x1F7 is shown as 503 and stored as 0xF7, or 247.
    ExpectError([&] { player.Open(); }, message, code & 0xFF);
    EXPECT_FALSE(player.Opened());
  }
  // Play's own result counts even when the library reports no error.
  fake::answers.erase("LastError");
  player.Open();
  // With LastError silent, the 7 itself is not passed on: the error carries the not-loaded message
  // and code 0.
  fake::answers["Play"] = 7;
  ExpectError([&] { player.Play(); }, "MPEG library not loaded", 0);
  EXPECT_FALSE(player.Playing());
}

}  // namespace
}  // namespace lumora
