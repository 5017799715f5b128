#pragma once
// Particles born along the segment from A to B, each heading between the two
// edge directions by where it was born; with perspective on, particles far
// from the segment go slower and look smaller.
#include "core/composite/media_direction.h"
#include "particles/physics/source_emitter.h"

namespace zor {

class ZOR_PSGeomEmit_Stream final : public ZOR_PSGeometry_Emitter {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PSGeomEmit_Stream";
  static constexpr uint32_t kVersion = 1;

  ParticleList Emit(float dt, const TQ_SafePtr<PtclSysParticle>& parent) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // The edge direction of an angle in degrees: (cos a, -sin a, 0), turning
  // clockwise on screen as the emitter's angles do.
  static Vec3 EdgeDirection(const MediaDirection& angle);

  MediaParamT<Vec3> startPoint{Vec3{0, 0, 0}};
  MediaParamT<Vec3> endPoint{Vec3{0, 0, 0}};
  MediaDirection startDirection;
  MediaDirection endDirection;
  MediaParamT<int32_t> perspective{0};
};

// The particle's velocity: its direction x the jittered emitter speed x the
// perspective factor, which also scales it.
class PtclTr_PerspectiveFlow final : public ZOR_PtclTransform {
 public:
  PtclTr_PerspectiveFlow(const ZOR_PSGeomEmit_Stream& stream, float seed) : stream(&stream), seed(seed) {}
  bool Apply(float dt, PtclSysParticle& particle) override;
  // 1 without perspective, on a segment of no length, or with an edge
  // direction parallel to the segment.
  float Factor(const PtclSysParticle& particle) const;

  const ZOR_PSGeomEmit_Stream* stream;
  float seed;
};

}  // namespace zor
