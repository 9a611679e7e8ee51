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
    mpeg_.reset();
  } catch (...) {
  }
  try {
    mci_.reset();
  } catch (...) {
  }
}

void TMyMusicSet::AssignMusic(const std::vector<std::string>& files, bool randomOrder, bool loop) {
  List = files;
  RandomOrder = randomOrder;
  Loop = loop;
  SeedRandomFromClock();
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
    Index = Loop || RandomCount < count ? Random(count) : -1;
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

// A missing file plays nothing, so no end event comes and the music ends here.
void TMyMusicSet::PlayCurrent() {
  if (CurrentFile.empty()) return;
  if (!services_.Files || !services_.Files->FileExists(CurrentFile)) return Trace("missing " + CurrentFile);
  if (UpperExtension(CurrentFile) == ".MP3" && !MediaPlayerMp3) {
    PlayMpeg(CurrentFile);
  } else {
    PlayMci(CurrentFile);
  }
}

void TMyMusicSet::OnTrackEnd() {
  Trace("end");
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
  CurrentFile.clear();
  Index = -1;
  RandomCount = -1;
}

void TMyMusicSet::PlayMpeg(const std::string& file) {
  try {
    if (!mpeg_) {
      if (!services_.MakeMpegPlayer) return;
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
      mpeg_->OnPlayEnd = [this](TMPEGPlayer&) { OnTrackEnd(); };
      mpeg_->InitLibrary();  // on failure the player stays, without a library
    }
    mpeg_->SetStreamName(file);
    mpeg_->Open();
    mpeg_->Play();
    Trace("mpeg " + file);
  } catch (const std::exception& e) {
    Trace("failed " + file + ": " + e.what());
  } catch (...) {
  }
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

void TMyMusicSet::PlayMci(const std::string& file) {
  try {
    if (!mci_) {
      if (!services_.MakeMciPlayer) return;
      mci_ = services_.MakeMciPlayer();
      // Any notification (completed, aborted, superseded, failed) moves on.
      mci_->OnNotify = [this] { OnTrackEnd(); };
    }
    mci_->Close();
    if (mci_->Open(file) && mci_->Play()) {
      Trace("mci " + file);
    } else {
      Trace("failed " + file);
    }
  } catch (...) {
  }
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
