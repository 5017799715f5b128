#pragma once
// Effects that scale one value of the particle record (a float, or the first
// two components of a vector) by a factor: a jittered constant, a graph of
// the life, or a gradient where the parent particle stands.
#include "core/graphs/custom_graph.h"
#include "core/jitter/jitter_values.h"
#include "geom2d/gradients/gradient.h"
#include "particles/tree/effect_base.h"

namespace zor {

class ZOR_PtclSysEff_Multiplicator : public ZOR_ParticlSystem_Effect {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEff_Multiplicator";
  static constexpr uint32_t kVersion = 2;
  static constexpr uint32_t kScalar = 0;
  static constexpr uint32_t kPair = 1;

  ZOR_PtclSysEff_Multiplicator() = default;

  // Mode 0: float `target` x= the value; mode 1: vector `target`'s x and y
  // blended by a and b. A target outside the record or another mode changes nothing.
  bool Apply(EffectClock& clock, PtclSysParticle& particle) override;
  virtual float GetValue(float time, float life, const PtclSysParticle& particle) const = 0;

  // u32 target, from version 2 u32 mode, f32 a, f32 b, f32 third; then the effect level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  uint32_t target = 0;
  uint32_t mode = kScalar;
  float blendA = 0;
  float blendB = 0;
  float thirdBlend = 0;  // stored; nothing reads it

 protected:
  ZOR_PtclSysEff_Multiplicator(const ZOR_PtclSysEff_Multiplicator&) = default;
};

// A per-particle constant between spread x base and base.
class ZOR_PtclSysEff_VariatorMF : public ZOR_PtclSysEff_Multiplicator {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEff_VariatorMF";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysEff_VariatorMF();

  float GetValue(float time, float life, const PtclSysParticle& particle) const override;
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  TQ_SafePtr<JitterValue> factor;
  float r;

 protected:
  ZOR_PtclSysEff_VariatorMF(const ZOR_PtclSysEff_VariatorMF& source);
};

// The graph at the particle's life; without a graph the value stays.
class ZOR_PtclSysEff_Graph : public ZOR_PtclSysEff_Multiplicator {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEff_Graph";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysEff_Graph() = default;

  bool Apply(EffectClock& clock, PtclSysParticle& particle) override;
  float GetValue(float time, float life, const PtclSysParticle& particle) const override;
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  ZOR_CustomGraph graph;

 protected:
  ZOR_PtclSysEff_Graph(const ZOR_PtclSysEff_Graph&) = default;
};

// The gradient at the parent particle's own position; without a parent or
// a gradient the value stays.
class ZOR_PtclSysEff_Gradient : public ZOR_PtclSysEff_Multiplicator {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEff_Gradient";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysEff_Gradient() = default;

  bool Apply(EffectClock& clock, PtclSysParticle& particle) override;
  float GetValue(float time, float life, const PtclSysParticle& particle) const override;
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  ZOR_CustomGradient gradient;

 protected:
  ZOR_PtclSysEff_Gradient(const ZOR_PtclSysEff_Gradient&) = default;
};

}  // namespace zor
