#pragma once
// The timed emitters' base: particles born over time on a schedule of cycles
// (an emitting part, then a pause), at a steady interval within each cycle.
#include <cstdint>
#include <string_view>

#include "core/composite/media_direction.h"
#include "core/jitter/jitter_values.h"
#include "geom2d/figures/custom_figure.h"
#include "particles/physics/particle_source.h"

namespace zor {

class ZOR_PSGeometry_Emitter : public ZOR_PtclSys_Geometry {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PSGeometry_Emitter";
  static constexpr uint32_t kVersion = 2;
  // No step makes more than this many particles per parent, whatever the
  // stored count and times say.
  static constexpr int32_t kMaxPerStep = 1 << 20;

  // How many particles are due in a step of dt ending at parent age t: each
  // cycle of duration + pause emits count particles at k x duration / count
  // (k = 1..count). Never negative, never more than count or kMaxPerStep.
  int32_t EmitCount(float dt, float t) const;
  // The particles due now on `parent`, each with its lifetime, position and
  // InitParticle set-up; not yet in the list (the kind appends them after
  // its own set-up). None for an empty parent; never past the list's room.
  ParticleList EmitParticles(float dt, const TQ_SafePtr<PtclSysParticle>& parent);

  // The kinds' start speed: base x (u(1 - s) + s) with a fresh draw u.
  float DrawSpeed() const;
  // The scale and alpha factors of the envelopes at the parent's life.
  void AttachBirthFactors(PtclSysParticle& particle, const PtclSysParticle& parent) const;
  // Appends `made` to the list in order and answers it.
  ParticleList Keep(ParticleList made);

  // Its own level, then the geometry level.
  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 has no figure (the current one stays).
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaParamT<float> lifetime{2.0f};
  MediaParamT<uint32_t> count{5};
  MediaParamT<float> duration{1.0f};
  MediaParamT<float> pause{0.0f};
  MediaParamT<float> start{0.0f};
  JitterValue speed;
  MediaParamT<int32_t> attached{0};
  ZOR_CustomFigure figure;
};

// A unit direction drawn within the sector: its angle, with the whole opening
// held in the half-width slot, spread evenly to both sides.
Vec3 DrawSectorDirection(const MediaSector& sector);

// v turned by the parent's rotation, as a point.
Vec3 TurnedByParent(const Vec3& v, const PtclSysParticle& parent);

}  // namespace zor
