// The playlist: which track comes next, which player gets it, and when the music ends.
#include <gtest/gtest.h>

#include "FakeMpegLibrary.h"
#include "ManualTimer.h"
#include "MemoryFileSystem.h"
#include "music/MusicSet.h"
#include "slideshow/Random.h"

namespace lumora {
namespace {

namespace fake = test::fake;
using test::ManualTimer;

class FakeMci final : public MciPlayer {
 public:
  explicit FakeMci(std::vector<std::string>& played) : played_(played) {}
  void Close() override { open_.clear(), playing = false; }
  bool Open(const std::string& file) override {
    open_ = file;
    return true;
  }
  bool Play() override {
    played_.push_back("mci " + open_);
    playing = true;
    return true;
  }
  bool IsPlaying() override { return playing; }
  void Stop() override {
    playing = false;
    stops++;
  }
  // The device's end notification.
  void Finish(bool failed = false) {
    playing = false;
    if (OnNotify) OnNotify(failed);
  }
  bool playing = false;
  int stops = 0;

 private:
  std::vector<std::string>& played_;
  std::string open_;
};

class Playlist : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::answers = {{"init", 1}};
    fake::calls.clear();
    SetRandomClock([] { return 12345u; });
    for (const char* f : {"C:\\m\\a.mp3", "C:\\m\\b.wav", "C:\\m\\c.mp3", "C:\\m\\d.Mp3", "C:\\m\\e", "C:\\m\\f.mp3.wav"})
      files.AddFile(f);
  }
  void TearDown() override { SetRandomClock(nullptr); }

  MusicServices Services() {
    MusicServices s;
    s.Files = &files;
    s.MakeMpegPlayer = [this] {
      ++mpegPlayers;
      MPEGPlayerServices ps;
      ps.OpenLibrary = [this](const std::string&) -> std::unique_ptr<DynamicLibrary> {
        if (!libraryPresent) return nullptr;
        return std::make_unique<fake::Library>("");
      };
      ps.MakeTimer = [this] {
        auto timer = std::make_unique<ManualTimer>();
        mpegTimer = timer.get();
        return timer;
      };
      return std::make_unique<TMPEGPlayer>(ps);
    };
    s.MakeMciPlayer = [this] {
      auto mci = std::make_unique<FakeMci>(played);
      this->mci = mci.get();
      return mci;
    };
    return s;
  }

  // What has been started so far, MPEG tracks from the library's Open calls.
  std::vector<std::string> Started() {
    std::vector<std::string> all = played;
    for (const std::string& call : fake::calls)
      if (call.rfind("Open ", 0) == 0) all.push_back("mpeg " + call.substr(5));
    return all;
  }
  // Ends whichever track is playing, as its player would.
  void EndTrack() {
    if (mci && mci->playing) return mci->Finish();
    ASSERT_NE(fake::endedFlag, nullptr);
    *fake::endedFlag = 1;
    mpegTimer->OnTimer();
  }
  int TracksUntilSilence(int limit) {
    int tracks = 0;
    for (; tracks < limit && ((mci && mci->playing) || (music.MpegPlayer() && music.MpegPlayer()->Playing())); ++tracks)
      EndTrack();
    return tracks;
  }

  test::MemoryFileSystem files;
  std::vector<std::string> played;
  FakeMci* mci = nullptr;
  ManualTimer* mpegTimer = nullptr;
  int mpegPlayers = 0;
  bool libraryPresent = true;
  TMyMusicSet music{Services()};
};

TEST_F(Playlist, ListOrderPlaysEachOnceThenStops) {
  music.AssignMusic({"C:\\m\\a.mp3", "C:\\m\\b.wav", "C:\\m\\c.mp3"}, false, false);
  music.PlayMusicFile();
  EXPECT_EQ(TracksUntilSilence(10), 3);
  // MP3 tracks go to the MPEG player, the rest to the media player; the MPEG stream is
  // reopened for each track.
  std::vector<std::string> expected = {"mci C:\\m\\b.wav", "mpeg C:\\m\\a.mp3", "mpeg C:\\m\\c.mp3"};
  EXPECT_EQ(Started(), expected);
  EXPECT_EQ(music.CurrentFile, "");
  EXPECT_EQ(music.Index, -1);
  EXPECT_EQ(mpegPlayers, 1);
}

TEST_F(Playlist, OneFileLoopingRepeatsWithoutEnd) {
  music.AssignMusic({"C:\\m\\b.wav"}, false, true);
  music.PlayMusicFile();
  EXPECT_EQ(TracksUntilSilence(20), 20);
  EXPECT_EQ(played.size(), 21u);
}

TEST_F(Playlist, RandomWithoutLoopingMakesExactlyCountPicks) {
  const std::vector<std::string> list = {"C:\\m\\b.wav", "C:\\m\\e", "C:\\m\\f.mp3.wav"};
  for (uint32_t seed : {1u, 2u, 3u, 99u}) {
    SetRandomClock([seed] { return seed; });
    played.clear();
    music.AssignMusic(list, true, false);
    music.PlayMusicFile();
    EXPECT_EQ(TracksUntilSilence(10), 3) << seed;
    EXPECT_EQ(played.size(), 3u);
    EXPECT_EQ(music.RandomCount, -1);
  }
  // Looping never ends.
  music.AssignMusic(list, true, true);
  music.PlayMusicFile();
  EXPECT_EQ(TracksUntilSilence(30), 30);
}

TEST_F(Playlist, ExtensionDecidesThePlayer) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\m\\a.mp3", "mpeg"}, {"C:\\m\\d.Mp3", "mpeg"}, {"C:\\m\\b.wav", "mci"},
      {"C:\\m\\e", "mci"},      {"C:\\m\\f.mp3.wav", "mci"},
  };
  for (bool mediaPlayerMp3 : {false, true}) {
    for (const auto& [file, player] : cases) {
      played.clear();
      fake::calls.clear();
      music.MediaPlayerMp3 = mediaPlayerMp3;
      music.PlayMusicFile(file);
      ASSERT_EQ(Started().size(), 1u) << file;
      EXPECT_EQ(Started()[0], std::string(mediaPlayerMp3 ? "mci" : player) + " " + file);
    }
  }
}

// A track that cannot be played (missing, refused by its player, or failing on the device) is
// passed over; a whole pass over the list that played nothing ends the music.
TEST_F(Playlist, UnplayableTracksArePassedOver) {
  music.AssignMusic({"C:\\m\\b.wav", "C:\\m\\gone.wav", "C:\\m\\e"}, false, false);
  music.PlayMusicFile();
  EXPECT_EQ(TracksUntilSilence(10), 2);
  EXPECT_EQ(played, (std::vector<std::string>{"mci C:\\m\\b.wav", "mci C:\\m\\e"}));

  played.clear();
  libraryPresent = false;  // no MP3 track can start
  music.AssignMusic({"C:\\m\\a.mp3", "C:\\m\\b.wav", "C:\\m\\c.mp3", "C:\\m\\e"}, false, true);
  music.PlayMusicFile();
  EXPECT_EQ(TracksUntilSilence(6), 6);  // looping goes on over the tracks that play
  EXPECT_EQ(played, (std::vector<std::string>{"mci C:\\m\\b.wav", "mci C:\\m\\e", "mci C:\\m\\b.wav",
                                              "mci C:\\m\\e", "mci C:\\m\\b.wav", "mci C:\\m\\e", "mci C:\\m\\b.wav"}));
}

TEST_F(Playlist, AWholePassThatPlaysNothingEndsTheMusic) {
  libraryPresent = false;
  for (bool randomOrder : {false, true}) {
    SCOPED_TRACE(randomOrder);
    fake::calls.clear();
    music.AssignMusic({"C:\\m\\a.mp3", "C:\\m\\gone.wav", "C:\\m\\c.mp3"}, randomOrder, true);
    music.PlayMusicFile();  // returns: no endless retrying
    EXPECT_EQ(music.CurrentFile, "");
    EXPECT_TRUE(played.empty());
  }
  // Tracks that start and then fail on the device count too.
  music.AssignMusic({"C:\\m\\b.wav", "C:\\m\\e"}, false, true);
  music.PlayMusicFile();
  ASSERT_TRUE(mci->playing);
  mci->Finish(true);
  ASSERT_TRUE(mci->playing);  // the next track
  mci->Finish(true);
  EXPECT_FALSE(mci->playing);
  EXPECT_EQ(music.CurrentFile, "");
  EXPECT_EQ(played, (std::vector<std::string>{"mci C:\\m\\b.wav", "mci C:\\m\\e"}));
  // One track played to its end starts a new pass.
  played.clear();
  music.AssignMusic({"C:\\m\\b.wav", "C:\\m\\e"}, false, true);
  music.PlayMusicFile();
  mci->Finish(true);
  mci->Finish(false);  // e played to its end
  mci->Finish(true);   // b fails again, but something played since it last failed
  EXPECT_TRUE(mci->playing);
  EXPECT_EQ(played, (std::vector<std::string>{"mci C:\\m\\b.wav", "mci C:\\m\\e", "mci C:\\m\\b.wav",
                                              "mci C:\\m\\e"}));
}

TEST_F(Playlist, ClosingTheShowStopsTheTrackAndLateNotificationsStartNothing) {
  TSaverSetting settings;
  settings.PlayMusic = true;
  settings.Music.Add("C:\\m\\b.wav");
  settings.Music.Add("C:\\m\\a.mp3");
  StartMusic(music, settings);
  ASSERT_TRUE(mci->playing);
  EndMusic(music);
  EXPECT_FALSE(mci->playing);
  EXPECT_EQ(mci->stops, 1);
  mci->Finish();  // the stopped device's notification
  EXPECT_EQ(Started(), std::vector<std::string>{"mci C:\\m\\b.wav"});

  // During an MP3 track: the stream is stopped and closed.
  StartMusic(music, settings);
  EndTrack();
  ASSERT_TRUE(music.MpegPlayer()->Playing());
  fake::answers["GetPlayerMode"] = mpegapi::kModePlaying;
  EndMusic(music);
  EXPECT_FALSE(music.MpegPlayer()->Opened());
  EXPECT_EQ(fake::calls.back(), "Close");
}

// A played-out stream stays open while the show runs; when the music set goes, the stream is
// closed with it, so that no sound device is left for the end of the process to tear down.
TEST_F(Playlist, AFinishedStreamIsClosedWithTheMusicSet) {
  {
    TMyMusicSet local(Services());
    local.AssignMusic({"C:\\m\\a.mp3"}, false, false);
    local.PlayMusicFile();
    ASSERT_NE(fake::endedFlag, nullptr);
    *fake::endedFlag = 1;
    mpegTimer->OnTimer();
    ASSERT_TRUE(local.MpegPlayer()->Opened());
    ASSERT_FALSE(local.MpegPlayer()->Playing());
    fake::calls.clear();
  }
  EXPECT_EQ(fake::calls, std::vector<std::string>{"Close"});
}

TEST_F(Playlist, NoMusicWithoutTheSettingOrTheList) {
  TSaverSetting settings;
  settings.PlayMusic = true;  // but the list is empty
  StartMusic(music, settings);
  settings.PlayMusic = false;
  settings.Music.Add("C:\\m\\b.wav");
  StartMusic(music, settings);
  EXPECT_TRUE(Started().empty());
  EXPECT_EQ(mci, nullptr);
  EXPECT_EQ(mpegPlayers, 0);
}

TEST_F(Playlist, ANamedFileIsTheLastOne) {
  music.AssignMusic({"C:\\m\\b.wav", "C:\\m\\e"}, false, true);
  music.PlayMusicFile("C:\\m\\f.mp3.wav");
  EXPECT_EQ(TracksUntilSilence(10), 1);
  EXPECT_EQ(played, std::vector<std::string>{"mci C:\\m\\f.mp3.wav"});
}

}  // namespace
}  // namespace lumora
