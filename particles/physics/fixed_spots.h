#pragma once
// Particles on a grid of spots over the origin shape, living for ever, each
// staying on its spot or looping over the shape.
#include "core/groups/jitter_groups.h"
#include "particles/physics/life_physics.h"

namespace zor {

class ZOR_PtclSysPhys_FixedSpots final : public ZOR_PtclSysPhys_LifeEndless {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_FixedSpots";
  static constexpr uint32_t kVersion = 2;

  // For each parent, columns x rows particles at the spot centres, columns
  // outermost; none without parents or without an origin shape mapped by (u, v).
  ParticleList CreateParticles(const ParticleList* parents, ParticleBudget& budget) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 holds only the rows and columns.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaParamT<uint32_t> rows{3};
  MediaParamT<uint32_t> columns{3};
  MediaParamT<int32_t> motionMode{0};  // 1: each particle loops over the shape
  LoopParams loop;
};

}  // namespace zor
