// The playlist and the choice of player.
#include "music/MusicSet.h"

#include <utility>

#include "settings/SaverLocation.h"
#include "slideshow/Random.h"

namespace lumora {

TMyMusicSet::TMyMusicSet(MusicServices services) : services_(std::move(services)) {}

// Frees the MPEG player, then the media player, each failure leaving the next; an open
// MPEG stream is not closed first.
TMyMusicSet::~TMyMusicSet() {
  try {
    // A finished or paused stream stays open while the show runs; its sound device must not
    // be left open for the process's end to tear down under the library.
    if (mpeg_ && mpeg_->Opened()) mpeg_->Close();
  } catch (...) {
  }
  try {
    mpeg_.reset();
  } catch (...) {
  }
  try {
    mci_.reset();
  } catch (...) {
  }
  Trace("released");
}

void TMyMusicSet::AssignMusic(const std::vector<std::string>& files, bool randomOrder, bool loop) {
  List = files;
  unplayable_.clear();
  draws_ = 0;
  RandomOrder = randomOrder;
  Loop = loop;
  random_.SeedFromClock();
  CurrentFile.clear();
  Index = -1;
  RandomCount = -1;
}

void TMyMusicSet::ChooseNextMusic() {
  CurrentFile.clear();
  if (!List || List->empty()) return;
  const int32_t count = static_cast<int32_t>(List->size());
  if (RandomOrder) {
    ++RandomCount;
    // Drawn with replacement: without looping exactly Count picks, then the end.
    Index = Loop || RandomCount < count ? random_(count) : -1;
  } else if (Index == -1) {
    Index = 0;
  } else if (++Index >= count) {
    Index = Loop ? 0 : -1;
  }
  if (Index != -1) {
    CurrentFile = (*List)[static_cast<size_t>(Index)];
  } else {
    RandomCount = -1;
  }
}

void TMyMusicSet::PlayMusicFile() {
  ChooseNextMusic();
  PlayCurrent();
}

void TMyMusicSet::PlayMusicFile(const std::string& file) {
  CurrentFile = file;
  if (List) List->clear();
  PlayCurrent();
}

void TMyMusicSet::PlayCurrent() {
  // Each failure chooses the next track; Unplayable ends this after at most a whole pass.
  while (!CurrentFile.empty()) {
    if (StartCurrent() || !Unplayable()) return;
    ChooseNextMusic();
  }
}

bool TMyMusicSet::StartCurrent() {
  if (!services_.Files || !services_.Files->FileExists(CurrentFile)) {
    Trace("missing " + CurrentFile);
    return false;
  }
  if (UpperExtension(CurrentFile) == ".MP3" && !MediaPlayerMp3) return PlayMpeg(CurrentFile);
  return PlayMci(CurrentFile);
}

bool TMyMusicSet::Unplayable() {
  unplayable_.insert(CurrentFile);
  const std::set<std::string> tracks = List ? std::set<std::string>(List->begin(), List->end()) : std::set<std::string>{};
  bool wholePass = true;
  for (const std::string& t : tracks) wholePass = wholePass && unplayable_.count(t) > 0;
  // Random order draws with replacement: a bound on the draws keeps a pass finite.
  if (wholePass || ++draws_ > 8 * tracks.size() + 8) {
    Trace("nothing plays");
    CurrentFile.clear();
    return false;
  }
  return true;
}

void TMyMusicSet::OnTrackEnd(bool failed) {
  if (failed) {
    Trace("failed " + CurrentFile);
    if (!Unplayable()) return;
  } else {
    Trace("end");
    unplayable_.clear();
    draws_ = 0;
  }
  PlayMusicFile();
}

void TMyMusicSet::StopMusic() {
  Trace("stop");
  StopMpeg();
  StopMci();
  CurrentFile.clear();
}

void TMyMusicSet::ClearMusic() {
  if (List) List->clear();
  unplayable_.clear();
  draws_ = 0;
  CurrentFile.clear();
  Index = -1;
  RandomCount = -1;
}

bool TMyMusicSet::PlayMpeg(const std::string& file) {
  try {
    if (!mpeg_) {
      if (!services_.MakeMpegPlayer) return false;
      mpeg_ = services_.MakeMpegPlayer();
      mpeg_->Seekable = false;
      mpeg_->FromStream = false;
      mpeg_->SetPlayerPriority(TPlayPriority::Normal);
      mpeg_->UseTimer = true;
      mpeg_->SetTimerFreq(1000);  // the end of a track is noticed within a second
      mpeg_->AutoPlay = false;
      mpeg_->SetOutputDevice(TOutputDevice::wavemapper);
      mpeg_->StartPos = 0;
      mpeg_->EndPos = 0;
      mpeg_->PathToDLL.clear();
      mpeg_->OnPlayEnd = [this](TMPEGPlayer&) { OnTrackEnd(false); };
      mpeg_->InitLibrary();  // on failure the player stays, without a library
    }
    mpeg_->SetStreamName(file);
    mpeg_->Open();
    mpeg_->Play();
    Trace("mpeg " + file);
    return true;
  } catch (const std::exception& e) {
    Trace("failed " + file + ": " + e.what());
  } catch (...) {
  }
  return false;
}

void TMyMusicSet::StopMpeg() {
  try {
    // A paused or finished stream is left open.
    if (mpeg_ && mpeg_->GetPlayerMode() == mpegapi::kModePlaying) {
      mpeg_->Stop();
      mpeg_->Close();
    }
  } catch (...) {
  }
}

bool TMyMusicSet::PlayMci(const std::string& file) {
  try {
    if (!mci_) {
      if (!services_.MakeMciPlayer) return false;
      mci_ = services_.MakeMciPlayer();
      // Any notification (completed, aborted, superseded, failed) moves on.
      mci_->OnNotify = [this](bool failed) { OnTrackEnd(failed); };
    }
    mci_->Close();
    if (mci_->Open(file) && mci_->Play()) {
      Trace("mci " + file);
      return true;
    }
    Trace("failed " + file);
  } catch (...) {
  }
  return false;
}

void TMyMusicSet::StopMci() {
  try {
    if (mci_ && mci_->IsPlaying()) {
      mci_->Stop();
      mci_->Close();
    }
  } catch (...) {
  }
}

void StartMusic(TMyMusicSet& music, const TSaverSetting& settings) {
  if (!settings.PlayMusic || settings.Music.Empty()) return;
  music.MediaPlayerMp3 = settings.MediaPlayerMp3;
  music.StopMusic();
  music.AssignMusic(settings.Music.Items(), settings.RandomMusic, settings.LoopMusic);
  music.PlayMusicFile();
}

void EndMusic(TMyMusicSet& music) {
  music.ClearMusic();
  music.StopMusic();
}

}  // namespace lumora
