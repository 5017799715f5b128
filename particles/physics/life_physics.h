#pragma once
// Point physics whose particles live for a lifetime: for ever, their life
// wrapping round (LifeEndless, the base of the fixed spots), or until it ends
// (LifeLimit, the base of the emitting kinds). Neither makes particles itself.
#include "core/jitter/jitter_values.h"
#include "particles/tree/physics_base.h"

namespace zor {

class LifetimePhysics : public ZOR_PtclSysPhys_Points {
 public:
  // 10 tenths of a second, no spread, a constant graph.
  LifetimePhysics();

  // Base x spread factor x the graph at 0: the spread lowers every particle's
  // lifetime by one factor, without a draw.
  float Lifetime() const;

  GraphedJitterValue lifetime;

 protected:
  // The lifetime (graph object, u32 base, u32 spread), then the point level.
  void LoadLifetime(TQ_IOF_Archive& archive);
  bool SaveLifetime(TQ_IOF_Archive& archive, std::u16string_view name, uint32_t version) const;
};

class ZOR_PtclSysPhys_LifeEndless : public LifetimePhysics {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_LifeEndless";
  static constexpr uint32_t kVersion = 1;

  // Dies with its parent; its life wraps round every lifetime.
  void InitParticle(PtclSysParticle& particle) override;

  bool Save(TQ_IOF_Archive& archive) const override { return SaveLifetime(archive, kStoredName, kVersion); }
  void Load(TQ_IOF_Archive& archive, uint32_t) { LoadLifetime(archive); }
};

class ZOR_PtclSysPhys_LifeLimit : public LifetimePhysics {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_LifeLimit";
  static constexpr uint32_t kVersion = 1;

  // Dies when its life reaches 1.
  void InitParticle(PtclSysParticle& particle) override;

  bool Save(TQ_IOF_Archive& archive) const override { return SaveLifetime(archive, kStoredName, kVersion); }
  void Load(TQ_IOF_Archive& archive, uint32_t) { LoadLifetime(archive); }
};

}  // namespace zor
