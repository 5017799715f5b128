#pragma once
// A fixed count of particles per parent particle, dying with their parent;
// the default physics of picture nodes and the base of the track and nest kinds.
#include "particles/tree/physics_base.h"

namespace zor {

class ZOR_PtclSysPhys_ConstPntGroup : public ZOR_PtclSysPhys_Points {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_ConstPntGroup";
  static constexpr std::u16string_view kOtherName = u"ZOR_PtclSysPhys_PntCloud";
  static constexpr uint32_t kVersion = 1;

  // count particles on each parent, grouped by parent.
  ParticleList CreateParticles(const ParticleList* parents, ParticleBudget& budget) override;
  void InitParticle(PtclSysParticle& particle) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  // The own version is not looked at.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaParamT<uint32_t> count{1};
};

}  // namespace zor
