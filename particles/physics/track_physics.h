#pragma once
// Particles that run along a curve (the physics of the track node): flat, or
// in perspective, coming closer and larger along the track.
#include "core/groups/scale_groups.h"
#include "geom2d/shapes/curve_shapes.h"
#include "particles/physics/const_group.h"

namespace zor {

class ZOR_PtclSysPhys_Track : public ZOR_PtclSysPhys_ConstPntGroup {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_Track";
  static constexpr uint32_t kVersion = 2;

  // A new B-spline as the track.
  ZOR_PtclSysPhys_Track();

  // The follow walk, waiting at the start first; the particle does not die with its parent.
  void InitParticle(PtclSysParticle& particle) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 holds only the curve and the track settings; a curve of
  // another kind leaves the track without one.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  ZOR_SmartGeom<ZOR_VGeom2D_Curve> curve;
  TrackParams track;
  TrackPauseParams pauses;
};

class ZOR_PtclSysPhys_TrackPerspective final : public ZOR_PtclSysPhys_Track {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_TrackPerspective";
  static constexpr uint32_t kVersion = 1;

  // The straight path the progress runs on: 0 to 100 along x.
  ZOR_PtclSysPhys_TrackPerspective();

  // The perspective walk in place of the flat one.
  void InitParticle(PtclSysParticle& particle) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  TQ_SafePtr<ZOR_VGeom2D_Curve> ownPath;  // shared by the particles' walks
};

}  // namespace zor
