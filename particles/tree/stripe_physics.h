#pragma once
// The physics family of line renderers: each owner particle keeps a chain of
// points (a stripe). The owners are handed to the node like any particles;
// the chains stay inside and the line nodes read them directly.
#include <string_view>
#include <vector>

#include "particles/tree/physics_base.h"

namespace zor {

struct StripeEntry {
  TQ_SafePtr<PtclSysParticle> owner;
  TQ_SafePtr<ZOR_PtclSysPhys_Points> chain;  // its particles are the stripe's points in order
};

class ZOR_PtclSysPhys_PntStripes : public ZOR_PtclSys_Physics {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_PntStripes";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysPhys_PntStripes() = default;

  // A new chain for an owner particle.
  virtual TQ_SafePtr<ZOR_PtclSysPhys_Points> GenerateStripe(PtclSysParticle& owner) = 0;

  // Releases every stripe; the owners are not marked dead.
  void KillAll() override { stripes.clear(); }
  // The owners and every chain's points.
  uint64_t LiveCount() const override;

  void AddStripe(const TQ_SafePtr<PtclSysParticle>& owner, const TQ_SafePtr<ZOR_PtclSysPhys_Points>& chain);

  // Its own header, then the physics level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  std::vector<StripeEntry> stripes;
};

}  // namespace zor
