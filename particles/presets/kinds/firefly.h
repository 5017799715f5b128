#pragma once
// Wandering sprites with glowing trails: a tracer with its own settings
// sheds short-lived trace particles around every sprite.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/params/scaled_number.h"
#include "particles/presets/engine/birth_counters.h"
#include "particles/presets/engine/emitters.h"
#include "particles/presets/engine/ptcl_sys_settings.h"
#include "particles/presets/kinds/brown_animation.h"

namespace zor {

class ZOR_ParticleTracer {
 public:
  // The version of the block it writes.
  static constexpr int32_t kVersion = 4;

  ZOR_ParticleTracer();
  // Every value and the settings; the copy starts without traces.
  ZOR_ParticleTracer(const ZOR_ParticleTracer& source);
  ZOR_ParticleTracer& operator=(const ZOR_ParticleTracer&) = delete;
  virtual ~ZOR_ParticleTracer() = default;

  // The tracer block, versions 0 to 4: before 2 only a particle size of
  // the settings, before 4 an ignored value and the launch flag, before 3
  // the envelopes old blocks played with.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  // New traces around each of `sprites` for `step` (none while the trace
  // life is 0), then every trace stepped.
  void Shed(const CtrlParticleList& sprites, uint32_t particleSize, float step);
  // A new trace about `centre`: drifting off by up to drift x size over its
  // life, or (drift below 0) contracting towards the centre.
  virtual void InitTrace(CtrlParticle& particle, const Vec3& centre, float size);

  ZOR_CircleImitter circle;
  ZOR_EvenImitter births;
  PtclSysSettings settings;
  UINTSclaleTo<float> traceLife{0, 0.01f};    // seconds
  UINTSclaleTo<float> birthSpread{0, 0.01f};  // circle diameter over a sprite's size
  UINTSclaleTo<float> drift{0, 0.02f, -1.0f};
  CtrlParticleList traces;
};

class ZOR_Firefly final : public ZOR_BrownAnimation {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_Firefly";
  static constexpr uint32_t kVersion = 2;

  ZOR_Firefly() = default;

  // Version 2: the tracer block, then the Brownian level. Version 1 kept
  // both sprites in the firefly's settings (first the traces', second the
  // fireflies'): they are shared out after reading.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // A screen-glow pass for each of the two settings that asks for one.
  int32_t UsesScreenGlow() const override;
  // The tracer's glow too.
  void PrepareAhead() override;
  // Buffer 0 the traces, buffer 1 the fireflies.
  void Attach(ZOR_ParticleSystemMech& mech) override;
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;
  void Update(float t) override;
  // Traces, then fireflies, each after its own cleared screen-glow pass.
  void Render(TQ_2D_Light& renderer, int32_t& passCounter) override;

  ZOR_ParticleTracer tracer;

 private:
  ZOR_Firefly(const ZOR_Firefly& source) : ZOR_BrownAnimation(source), tracer(source.tracer) {}
  // Version 1: the tracer takes the first sprite link, the colours and the
  // effect; the fireflies keep the second link.
  void ShareOutOldSprites();
};

}  // namespace zor
