// The music playlist behind the show and the volume of the sound device.
#include "platform/audio/audio_output.h"
#include "platform/audio/mixer.h"
#include "platform/audio/temp_folder.h"
#include "player/app/player_app.h"
#include "player/audio/sound_levels.h"
#include "player/show/audio_file.h"

namespace zor {
namespace {

// The root's playlist; none without a root.
std::vector<TQ_AudioFile*> PlaylistOf(ShowRoot* root) { return root ? root->Playlist() : std::vector<TQ_AudioFile*>{}; }

}  // namespace

void PlayerApp::CreateMusicGraph() {
  if (music_) return;
  if (!AudioOutput::Open()) {
    audio_missing_ = true;  // said once the show starts, not before a refusal
    return;
  }
  music_ = std::make_unique<MediaGraph>();
  music_->SetNotify(true);
}

void PlayerApp::StartPlaylist() {
  const std::vector<TQ_AudioFile*> playlist = PlaylistOf(root_.get());
  for (TQ_AudioFile* entry : playlist) entry->ExtractToTemp(TempFolder::ForRun());
  if (const auto first = playlist_order_.Start(playlist.size())) PlayNextTrack(*first);
  if (music_) music_->SetVolume(MusicLevel(0, 0.0f, true));
}

void PlayerApp::PlayNextTrack(size_t index) {
  const std::vector<TQ_AudioFile*> playlist = PlaylistOf(root_.get());
  if (index >= playlist.size()) return;
  const TQ_AudioFile& entry = *playlist[index];
  track_volume_ = entry.volume.result;
  if (!music_) return;
  const std::string path = entry.PlayPath();
  if (!music_->RestartWithSource(MediaGraph::AddSourceFilter(path))) {
    // A track that cannot be played leaves the graph as it was: it ends again
    // at once and the next track follows.
    music_->Stop();
    music_->RenderFile(path);
    music_->Run();
  }
  ApplyMusicLevel();
}

void PlayerApp::OnGraphEvent(int code) {
  if (const auto next = playlist_order_.OnGraphEvent(code)) PlayNextTrack(*next);
}

void PlayerApp::SetVolume(int32_t volume, bool muted) {
  volume_ = volume;
  muted_ = muted;
  ApplyMusicLevel();
  Mixer& mixer = AudioOutput::SharedMixer();
  const auto lock = mixer.Lock();
  mixer.SetMasterLevel(MasterLevel(volume_, muted_));
}

void PlayerApp::ApplyMusicLevel() {
  if (music_) music_->SetVolume(MusicLevel(volume_, track_volume_, muted_));
}

}  // namespace zor
