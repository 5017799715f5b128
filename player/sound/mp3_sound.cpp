/*
 * Plays a sound file through a media graph, from a temporary copy that belongs to one object.
 * Prepare makes the graph and the copy and measures the length; UpdatePlayback then follows the
 * timeline and opens the copy again whenever the graph is idle while the sound is visible.
 */
#include "player/sound/mp3_sound.h"

#include "core/io/archive.h"
#include "platform/audio/temp_folder.h"
#include "player/audio/sound_levels.h"

namespace zor {

TQ_MP3_Constructor::TQ_MP3_Constructor(const TQ_MP3_Constructor& source)
    : TQ_Sound_Ctrl(source), file(source.file) {}

TQ_MP3_Constructor::~TQ_MP3_Constructor() {
  // The graph goes first, as it may still hold the copy open when the file is removed.
  graph_.reset();
  if (!copy_.empty()) TempFolder::ForRun().Remove(copy_);
}

void TQ_MP3_Constructor::Load(TQ_IOF_Archive& archive, uint32_t) {
  archive.Stream().ReadNamedData(file);
  TQ_Sound_Ctrl::Load(archive, archive.ReadLevelHeader());
}

bool TQ_MP3_Constructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Stream().WriteNamedData(file);
  return TQ_Sound_Ctrl::Save(archive);
}

bool TQ_MP3_Constructor::Prepare() {
  graph_ = std::make_unique<MediaGraph>(*mixer);
  if (copy_.empty()) {
    // Every object plays from a copy of its own, so that no other object or
    // playlist entry loses its file when this one goes.
    TempFolder& folder = TempFolder::ForRun();
    const auto made = file.bytes.empty() ? folder.CopyFile(file.path, ToUtf8(file.path))
                                         : folder.WriteCopy(file.path, file.bytes);
    if (made) copy_ = *made;
  }
  const bool started = RestartSource();
  // The duration is read from the source just opened; the Stop after it ends the playback that
  // opening began.
  SetLength(Mp3LengthHundredths(graph_->Duration()));
  Stop();
  return started;
}

bool TQ_MP3_Constructor::RestartSource() {
  if (copy_.empty()) return false;
  return graph_->RestartWithSource(MediaGraph::AddSourceFilter(copy_.string()));
}

void TQ_MP3_Constructor::Stop() {
  if (graph_) graph_->Stop();
}

void TQ_MP3_Constructor::UpdatePlayback(float) {
  if (!graph_) return;
  const int32_t state = TimelineState();
  if (!graph_->IsRunning() && state == kStateVisible) {
    // The levels first, so that the first samples are already at them.
    graph_->SetVolume(Mp3SoundLevel(volume.value));
    graph_->SetBalance(Mp3SoundBalance(balance.value));
    RestartSource();
  }
  // Reaching the end stops the graph, so the next visible update finds it idle and restarts it:
  // that is the repeat. In a state neither visible nor hidden, a running sound plays on to its
  // end.
  const MediaGraph::Positions positions = graph_->GetPositions();
  if (positions.current < positions.stop && state != kStateHidden) return;
  Stop();
}

std::unique_ptr<TQ_Sound_Ctrl> TQ_MP3_Constructor::Clone() const {
  return std::unique_ptr<TQ_Sound_Ctrl>(new TQ_MP3_Constructor(*this));
}

}  // namespace zor
