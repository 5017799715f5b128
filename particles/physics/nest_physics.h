#pragma once
// Particles at random points of the origin shape: they stay there (the nest),
// fly about like a swarm, or flow in a direction. Without an origin shape
// none are made.
#include "core/groups/jitter_groups.h"
#include "core/groups/scale_groups.h"
#include "particles/physics/const_group.h"
#include "particles/tree/motion_transforms.h"

namespace zor {

class ZOR_PtclSysPhys_PntNest : public ZOR_PtclSysPhys_ConstPntGroup {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_PntNest";
  static constexpr uint32_t kVersion = 2;

  ParticleList CreateParticles(const ParticleList* parents, ParticleBudget& budget) override;
  // A random point of the origin shape (two draws); the particle does not die with its parent.
  void InitParticle(PtclSysParticle& particle) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 holds the origin shape first.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
};

class ZOR_PtclSysPhys_Swarm final : public ZOR_PtclSysPhys_PntNest {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_Swarm";
  static constexpr uint32_t kVersion = 2;

  // A random point, then the swarm flight (three draws).
  void InitParticle(PtclSysParticle& particle) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1: the origin shape, the settings, then the constant-group level directly.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  FourScaleParams swarm{SwarmDefaults{}};  // speed, vertical factor, retarget rate, steering time
};

class ZOR_PtclSysPhys_Flow final : public ZOR_PtclSysPhys_PntNest {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_Flow";
  static constexpr uint32_t kVersion = 2;

  // A random point, then the flow with its speed blend and its angle phase, drawn in that order.
  void InitParticle(PtclSysParticle& particle) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1: the origin shape, the settings, then the constant-group level directly.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  FlowParams flow;  // speed with its spread, direction, angle spread

 private:
  // Shared by the particles born while the origin shape stays.
  TQ_SafePtr<FlowCourse> course_;
};

}  // namespace zor
