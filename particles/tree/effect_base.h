#pragma once
// Particle effects: small stored objects in a node's list that change every
// particle of the node a little in each step. The list holds templates; each
// particle carries its own copies (made by Clone), which share the template's
// settings and hold only their own random draws and running values.
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

#include "core/io/archive.h"
#include "core/io/registry.h"
#include "geom2d/gradients/gradient.h"
#include "geom2d/shapes/shape.h"
#include "particles/tree/transform.h"

namespace zor {

// What an effect's Apply receives: the particle's own clock of scaled steps
// (speed 1, so the step is the particle's step clamped to 0.2 s) and the
// origin shape of the physics of the parent of the effect's node.
struct EffectClock {
  float speed = 1.0f;
  float step = 0;
  float total = 0;
  float lastTime = std::numeric_limits<float>::infinity();
  ZOR_VGeom2D* sourceShape = nullptr;
};

class ZOR_ParticlSystem_Effect : public ZOR_IOF_Item {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_ParticlSystem_Effect";
  static constexpr uint32_t kVersion = 3;

  ZOR_ParticlSystem_Effect() = default;

  // Once on each particle's copy right after it is made.
  virtual bool InitForParticle(PtclSysParticle& particle) { return true; }
  virtual bool Apply(EffectClock& clock, PtclSysParticle& particle) = 0;
  // A particle's copy: the settings shared, the per-particle values drawn anew.
  virtual std::unique_ptr<ZOR_ParticlSystem_Effect> Clone() const = 0;
  // True for effects that move texture coordinates: their node draws with
  // wrapping addressing.
  virtual bool ChangesTexCoords() const { return false; }
  // True for effects that read the particle's stepStartMatrix; particles
  // whose effects all answer false are spared computing it.
  virtual bool ReadsStepStartMatrix() const { return false; }

  // The closing effect level: name, the id of an editor's shared definition
  // (from version 2; read and dropped, written empty), the time-source flag
  // (from version 3).
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  zor_string name;
  bool timeSource = false;  // angle effects: the clock's total instead of the particle's life

 protected:
  ZOR_ParticlSystem_Effect(const ZOR_ParticlSystem_Effect& source)
      : ZOR_IOF_Item(), name(source.name), timeSource(source.timeSource) {}
};

// Effect kind X as a particle transform too. Every stored effect is made as
// one, so templates and copies alike can run directly in a particle's list;
// run that way, X gets a fresh clock at each step.
template <class X>
class ZOR_PtclSysEffect final : public X, public ZOR_PtclTransform {
 public:
  ZOR_PtclSysEffect() = default;

  using X::Apply;
  bool Apply(float, PtclSysParticle& particle) override {
    EffectClock clock;
    return X::Apply(clock, particle);
  }
  std::unique_ptr<ZOR_PtclSysEffect> Copy() const {
    return std::unique_ptr<ZOR_PtclSysEffect>(new ZOR_PtclSysEffect(*this));
  }
  std::unique_ptr<ZOR_ParticlSystem_Effect> Clone() const override { return Copy(); }

 private:
  ZOR_PtclSysEffect(const ZOR_PtclSysEffect& source) : X(source), ZOR_PtclTransform() {}
};

// The reader of effect kind X: a wrapper with X's defaults, its levels loaded.
template <class X>
using IOF_Effect_ReaderT = IOF_Virtual_ReaderT_II<ZOR_PtclSysEffect<X>, ZOR_IOF_Item>;

// Files effect kind X under its stored name; registering again is harmless.
template <class X>
bool RegisterEffectKind() {
  return RegisterReader<ZOR_IOF_Item>(IOF_Effect_ReaderT<X>::Instance(), {X::kStoredName});
}

// Effect definitions an editor shares between effects, by id. The player
// registers none, so every id makes nothing and the link stays empty.
class EffectIdRegistry {
 public:
  static std::unique_ptr<ZOR_IOF_Item> CreateByName(std::u16string_view id) { return nullptr; }
};

// One gradient object through the gradient registry.
std::unique_ptr<ZOR_VGradient> ReadGradientByName(TQ_IOF_Archive& archive);

}  // namespace zor
