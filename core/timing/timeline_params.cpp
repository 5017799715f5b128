/*
 * Stores and copies timeline settings and turns them into the plain lengths that the random phases
 * work with. The archive has no field names here, so each load must read in exactly the order its
 * save writes.
 */
#include "core/timing/timeline_params.h"

#include "core/io/archive.h"

namespace zor {

void ParamPair::LoadRaw(TQ_IOF_Archive& archive) {
  min.LoadRaw(archive);
  max.LoadRaw(archive);
}

void ParamPair::Save(TQ_IOF_Archive& archive) const {
  min.Save(archive);
  max.Save(archive);
}

void RandomTimeLineParams::Load(TQ_IOF_Archive& archive) {
  first.LoadRaw(archive);
  second.LoadRaw(archive);
  fadeIn.LoadAlwaysNotifying(archive);
  fadeOut.LoadAlwaysNotifying(archive);
}

void RandomTimeLineParams::Save(TQ_IOF_Archive& archive) const {
  first.Save(archive);
  second.Save(archive);
  fadeIn.Save(archive);
  fadeOut.Save(archive);
}

void CopyTimeParam(TimeParam& to, const TimeParam& from) {
  to.scale = from.scale;
  to.offset = from.offset;
  to.value = from.value;
  // Notifying once, after all three fields are set, keeps listeners from seeing a new value with
  // an old scale or offset.
  to.NotifyListeners(nullptr);
}

void RandomTimeLineParams::CopyFades(const TimeParam& fadeInFrom, const TimeParam& fadeOutFrom) {
  CopyTimeParam(fadeIn, fadeInFrom);
  CopyTimeParam(fadeOut, fadeOutFrom);
}

RandomPhaseLengths RandomTimeLineParams::Lengths() const {
  // The values fill RandomPhaseLengths by position: hidden range, visible range, fade-in,
  // fade-out.
  return {first.min.value, first.max.value, second.min.value, second.max.value, fadeIn.result, fadeOut.result};
}

void ReadTimeKeyList(TQ_IOF_Archive& archive, TimeKeySet& keys) {
  const uint32_t count = archive.ReadCount(16);
  keys.Clear();
  for (uint32_t i = 0; i < count; ++i) {
    TimeKey key;
    archive.Read(key.start);
    archive.Read(key.end);
    archive.Read(key.fadeInEnd);
    archive.Read(key.fadeOutStart);
    // The first key read wins: after a window 0 to 2, one from 2 to 3 touches it and is dropped,
    // and a later save writes a count of 1.
    keys.Insert(key);
  }
}

void WriteTimeKeyList(TQ_IOF_Archive& archive, const TimeKeySet& keys) {
  archive.Write(static_cast<uint32_t>(keys.Size()));
  for (const TimeKey& key : keys.Keys()) {
    archive.Write(key.start);
    archive.Write(key.end);
    archive.Write(key.fadeInEnd);
    archive.Write(key.fadeOutStart);
  }
}

}  // namespace zor
