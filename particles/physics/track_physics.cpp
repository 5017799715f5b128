/*
 * Gives a particle the transform that carries it along a curve and stores the settings as nested
 * archive levels. Each Save writes its own header and fields, then calls its base's Save. Each
 * Load receives its own version and reads the base's header itself before passing it on, so reads
 * must keep exactly the order of the writes.
 */
#include "particles/physics/track_physics.h"

#include "core/groups/group_io.h"
#include "core/io/archive.h"
#include "particles/tree/path_transforms.h"

namespace zor {
namespace {

// The settings marker written now; below it a file holds no reverse flag.
constexpr int32_t kMarker = 2;

// Null when no shape is made or the shape is not a curve; in the second case the unique_ptr still
// owns it and frees it.
TQ_SafePtr<ZOR_VGeom2D_Curve> NewCurve(const char* name) {
  std::unique_ptr<ZOR_VGeom2D> made = CreateVGeom2DByName(name);
  auto* curve = dynamic_cast<ZOR_VGeom2D_Curve*>(made.get());
  if (!curve) return TQ_SafePtr<ZOR_VGeom2D_Curve>::Null();
  // Given up only after the cast succeeds, so that the shape has one owner at a time.
  made.release();
  return TQ_SafePtr<ZOR_VGeom2D_Curve>(curve);
}

}  // namespace

ZOR_PtclSysPhys_Track::ZOR_PtclSysPhys_Track() { curve.AssignValue(NewCurve("ZOR_VGeom2D_BSpline")); }

void ZOR_PtclSysPhys_Track::InitParticle(PtclSysParticle& particle) {
  AttachTransform<PtclTr_FollowCurve>(particle, curve.value, track, pauses);
}

bool ZOR_PtclSysPhys_Track::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  curve.Save(archive);
  archive.Write(kMarker);
  track.perspectiveDepth.Save(archive);
  track.reverse.Save(archive);
  track.Save(archive);
  WriteMarker(archive);
  SaveAll(archive, pauses.startPause, pauses.endPause, pauses.hideDuringStartPause, pauses.hideDuringEndPause);
  return ZOR_PtclSysPhys_ConstPntGroup::Save(archive);
}

void ZOR_PtclSysPhys_Track::Load(TQ_IOF_Archive& archive, uint32_t version) {
  curve.Load(archive);
  if (version >= 2) {
    int32_t marker = 0;
    archive.Read(marker);
    track.perspectiveDepth.LoadNotifying(archive);
    // A marker of 2 passes; with 1 or less no flag was written, and reading one would shift every
    // later field.
    if (marker > 1) track.reverse.LoadRaw(archive);
    track.Load(archive);
    SkipMarker(archive);
    LoadChanged(archive, pauses.startPause, pauses.endPause);
    LoadRaw(archive, pauses.hideDuringStartPause, pauses.hideDuringEndPause);
  } else {
    track.Load(archive);
  }
  // Computed from the curve just read; a track left without a curve skips it.
  if (ZOR_VGeom2D_Curve* read = curve.Geom()) read->ComputeOffsets();
  ZOR_PtclSysPhys_ConstPntGroup::Load(archive, archive.ReadLevelHeader());
}

ZOR_PtclSysPhys_TrackPerspective::ZOR_PtclSysPhys_TrackPerspective()
    : ownPath(NewCurve("ZOR_VGeom2D_LineSegment")) {
  if (!ownPath) return;
  ownPath->InitFromSegment(0, 0, 0, 100, 0, 0);
  ownPath->ComputeOffsets();
}

void ZOR_PtclSysPhys_TrackPerspective::InitParticle(PtclSysParticle& particle) {
  AttachTransform<PtclTr_PerspectivePath>(particle, curve.value, ownPath, track, pauses);
}

// This level is a header alone: ownPath is not written, as the constructor builds the same segment
// every time.
bool ZOR_PtclSysPhys_TrackPerspective::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return ZOR_PtclSysPhys_Track::Save(archive);
}

void ZOR_PtclSysPhys_TrackPerspective::Load(TQ_IOF_Archive& archive, uint32_t) {
  ZOR_PtclSysPhys_Track::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
