// What the show plays without, one line each on standard error: the window
// shows a show without its module's pictures, without sound or without music
// as if nothing were wrong, and plays the built-in project for a mistyped name.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/audio/temp_folder.h"
#include "platform/resources/resource_pack.h"
#include "player/app/player_app.h"

namespace zor {

void PlayerApp::TellNoFileAt(const char* path) {
  struct stat st {};
  if (::stat(path, &st) == 0) return;
  TellUser(std::string(path) + ": " + std::strerror(errno) + ": the built-in project plays instead");
}

void PlayerApp::TellWhatTheShowLacks() {
  if (told_lacks_) return;
  told_lacks_ = true;
  if (const std::optional<std::string> failure = ModulePackFailure())
    TellUser(*failure + ": the resource module's pictures, meshes and effects will not show");
  if (audio_missing_) TellUser("no audio device could be opened: the show plays without sound");
}

void PlayerApp::TellIfMusicLost() {
  const TempFolder& folder = TempFolder::ForRun();
  if (told_music_lost_ || folder.LastError() == 0) return;
  told_music_lost_ = true;
  TellUser("the music cannot be unpacked into " + folder.parent().string() + ": " +
           std::strerror(folder.LastError()) + ": the show plays without it");
}

}  // namespace zor
