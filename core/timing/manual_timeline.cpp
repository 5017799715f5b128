/*
 * Plays keyed show windows in a loop. Each Step moves the position by the clock's frame delta,
 * looks up the window there and stores its state, value and length for the getters.
 */
#include "core/timing/manual_timeline.h"

#include "core/io/archive.h"
#include "core/timing/timeline_params.h"

namespace zor {

ZOR_ManualTimeLine::ZOR_ManualTimeLine() { Reset(); }

void ZOR_ManualTimeLine::Load(TQ_IOF_Archive& archive, uint32_t) {
  cycleLength.LoadAlwaysNotifying(archive);
  ReadTimeKeyList(archive, keys);
  LoadBaseLevel(archive);
}

bool ZOR_ManualTimeLine::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  cycleLength.Save(archive);
  WriteTimeKeyList(archive, keys);
  SaveBaseLevel(archive);
  return true;
}

float ZOR_ManualTimeLine::Step(float t) {
  // Must come before frameDelta is used, or the position would move by the previous step's delta.
  clock.Advance(t);
  position = AdvanceCyclePosition(position, clock.frameDelta, cycleLength.result);
  const KeyPhase phase = FindKeyPhase(keys, position);
  state = phase.visibility.state;
  value = phase.visibility.value;
  keyLength = phase.keyLength;
  return position;
}

// Returns playback to the start of the cycle; the keys and cycle length are settings and stay.
void ZOR_ManualTimeLine::Reset() {
  clock.Restart();
  state = kStateHidden;
  value = 0.0f;
  keyLength = 0.0f;
  position = 0.0f;
}

float ZOR_ManualTimeLine::GetPhaseProgress() const {
  if (state != kStateVisible) return 0.0f;
  // The window is looked up again because Step keeps no key pointer, which an edit of the keys
  // could leave dangling.
  return KeyVisibleProgress(FindKeyPhase(keys, position), position);
}

}  // namespace zor
