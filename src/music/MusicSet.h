// TMyMusicSet: the background music of the show. Keeps the playlist, chooses each next
// track, and hands it to the MPEG player (MP3) or the platform's media player (everything
// else). A track that cannot be played is passed over; the music ends quietly when a whole
// pass over the list played nothing. Nothing is raised.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "music/MPEGPlayer.h"
#include "music/MciPlayer.h"
#include "system/FileSystem.h"
#include "settings/SaverSetting.h"
#include "slideshow/Random.h"

namespace lumora {

struct MusicServices {
  FileSystem* Files = nullptr;
  // A player that is only constructed; the playlist configures it and loads its library.
  std::function<std::unique_ptr<TMPEGPlayer>()> MakeMpegPlayer;
  std::function<std::unique_ptr<MciPlayer>()> MakeMciPlayer;
  // Told of every track started, ended, refused or stopped, where someone wants to know.
  std::function<void(const std::string& event)> Trace;
};

class TMyMusicSet {
 public:
  explicit TMyMusicSet(MusicServices services);
  ~TMyMusicSet();

  void AssignMusic(const std::vector<std::string>& files, bool randomOrder, bool loop);
  void ChooseNextMusic();
  void PlayMusicFile();                        // the next track
  void PlayMusicFile(const std::string& file);  // this file, and nothing after it
  void StopMusic();
  void ClearMusic();
  // Each true when the track started.
  bool PlayMpeg(const std::string& file);
  void StopMpeg();
  bool PlayMci(const std::string& file);
  void StopMci();

  // The record.
  std::optional<std::vector<std::string>> List;
  bool RandomOrder = false;
  bool Loop = false;
  std::string CurrentFile;
  int32_t Index = -1;
  int32_t RandomCount = -1;
  // MP3 files go to the platform's media player too (the MediaPlayerMp3 setting).
  bool MediaPlayerMp3 = false;

  TMPEGPlayer* MpegPlayer() const { return mpeg_.get(); }
  MciPlayer* Mci() const { return mci_.get(); }

 private:
  void PlayCurrent();
  bool StartCurrent();
  // Notes that the current track could not be played; false when no track of the list has
  // played since the last that did (the music then ends).
  bool Unplayable();
  void OnTrackEnd(bool failed);
  void Trace(const std::string& event) const {
    if (services_.Trace) services_.Trace(event);
  }

  MusicServices services_;
  std::set<std::string> unplayable_;  // since the last track that played to its end
  size_t draws_ = 0;                   // tracks tried since then
  RandomSource random_;
  std::unique_ptr<TMPEGPlayer> mpeg_;
  std::unique_ptr<MciPlayer> mci_;
};

// The show window's two uses of the music: when it is shown (only with PlayMusic on and a
// non-empty Music list) and when it closes. The list is emptied before the players stop, so
// an end notification arriving after the close starts nothing.
void StartMusic(TMyMusicSet& music, const TSaverSetting& settings);
void EndMusic(TMyMusicSet& music);

}  // namespace lumora
