/*
 * Loads, saves and copies groups of scaled parameters. The stream is read by position, so the
 * argument lists of a group's Load and Save must keep the same order and change together. Forms
 * that begin with a marker step over it before the first field.
 */
#include "core/groups/scale_groups.h"

#include "core/groups/group_io.h"
#include "core/io/archive.h"

namespace zor {

FourScaleParams::FourScaleParams() = default;

// The third argument is an offset added after scaling: p3 is 50 * 0.02 + 0.1 = 1.1.
FourScaleParams::FourScaleParams(SwarmDefaults)
    : p1(100, 0.02f), p2(100, 0.01f), p3(50, 0.02f, 0.1f), p4(20, 0.02f, 0.02f) {}

void FourScaleParams::Assign(const FourScaleParams& other) {
  p1.SetValue(other.p1.value);
  p2.SetValue(other.p2.value);
  p3.SetValue(other.p3.value);
  p4.SetValue(other.p4.value);
}

void FourScaleParams::Load(TQ_IOF_Archive& archive) { LoadChanged(archive, p1, p2, p3, p4); }

void FourScaleParams::Save(TQ_IOF_Archive& archive) const { SaveAll(archive, p1, p2, p3, p4); }

void FourScaleParams::LoadSwarm(TQ_IOF_Archive& archive) {
  SkipMarker(archive);
  Load(archive);
}

void FourScaleParams::SaveSwarm(TQ_IOF_Archive& archive) const {
  WriteMarker(archive);
  Save(archive);
}

// The stored order is amplitude, frequency, kind, the reverse of the declarations, so it rests on
// these argument lists alone.
void HarmonicParams::Load(TQ_IOF_Archive& archive) {
  LoadChanged(archive, amplitude, frequency);
  kind.LoadRaw(archive);
}

void HarmonicParams::Save(TQ_IOF_Archive& archive) const { SaveAll(archive, amplitude, frequency, kind); }

void GeometryParams::Load(TQ_IOF_Archive& archive) {
  // The value read is not kept: Save writes the marker member, which a load leaves as it was.
  SkipMarker(archive);
  LoadChanged(archive, g1, g2, g3, g4, g5, g6, g7);
}

void GeometryParams::Save(TQ_IOF_Archive& archive) const {
  archive.Write(marker);
  SaveAll(archive, g1, g2, g3, g4, g5, g6, g7);
}

void TrackParams::Load(TQ_IOF_Archive& archive) {
  SkipMarker(archive);
  speed.LoadNotifying(archive);
  LoadRaw(archive, pingPong, easing, orientationMode);
}

void TrackParams::Save(TQ_IOF_Archive& archive) const {
  WriteMarker(archive);
  SaveAll(archive, speed, pingPong, easing, orientationMode);
}

}  // namespace zor
