#pragma once
// A chain of particles laid along the path of the parent particle: a new link
// whenever the parent is 10 units or more from the second-to-last link, the
// newest link riding on the parent in between. Each link records its length
// in its picture-cell width and lives 2 seconds.
#include "particles/physics/particle_source.h"

namespace zor {

class ZOR_PSGeometry_Trace final : public ZOR_PtclSys_Geometry {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PSGeometry_Trace";
  static constexpr uint32_t kVersion = 1;
  static constexpr float kLinkLength = 10.0f;
  static constexpr float kLinkLifetime = 2.0f;

  // The new link, or none when the last link was moved instead.
  ParticleList Emit(float dt, const TQ_SafePtr<PtclSysParticle>& parent) override;
  // A link at the parent's world position, not tied to the parent; no
  // InitParticle runs for links.
  TQ_SafePtr<PtclSysParticle> MakeParticle(float distance, const PtclSysParticle& parent);

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
};

}  // namespace zor
