#pragma once
// Effects that colour a particle from a colour table, make it show the
// picture composed so far, or scroll its texture.
#include "core/colour/colour_params.h"
#include "geom2d/gradients/gradient.h"
#include "particles/tree/effect_base.h"

namespace zor {

// The particle's colour factors become the table's colour at its life.
class ZOR_PtclSysEffect_ColorD : public ZOR_ParticlSystem_Effect {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEffect_ColorD";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysEffect_ColorD() : colours(std::make_unique<ColorArrayParams>()) {}

  bool Apply(EffectClock& clock, PtclSysParticle& particle) override;
  // The colour-table block, then the effect level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  TQ_SafePtr<ColorArrayParams> colours;

 protected:
  ZOR_PtclSysEffect_ColorD(const ZOR_PtclSysEffect_ColorD&) = default;
};

// One colour of the table for the particle's whole life, at its own position r.
class ZOR_PtclSysEffect_ColorV : public ZOR_PtclSysEffect_ColorD {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEffect_ColorV";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysEffect_ColorV();

  bool Apply(EffectClock& clock, PtclSysParticle& particle) override;
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  float r;

 protected:
  ZOR_PtclSysEffect_ColorV(const ZOR_PtclSysEffect_ColorV& source);
};

// The colour at 1 - the gradient's value where the parent particle stands.
// Without a parent or a gradient the colour stays.
class ZOR_PtclSysEff_ColorGradient : public ZOR_ParticlSystem_Effect {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEff_ColorGradient";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysEff_ColorGradient();

  bool Apply(EffectClock& clock, PtclSysParticle& particle) override;
  // The colour-table block, the gradient object, then the effect level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  ZOR_CustomGradient gradient;
  TQ_SafePtr<ColorArrayParams> colours;

 protected:
  ZOR_PtclSysEff_ColorGradient(const ZOR_PtclSysEff_ColorGradient&) = default;
};

// Marks the particle, every step, as one that shows the picture composed so far.
class ZOR_PtclSysEffect_BgTex : public ZOR_ParticlSystem_Effect {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEffect_BgTex";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysEffect_BgTex() = default;

  bool Apply(EffectClock& clock, PtclSysParticle& particle) override;
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

 protected:
  ZOR_PtclSysEffect_BgTex(const ZOR_PtclSysEffect_BgTex&) = default;
};

// Scrolls the particle's texture: modes 0 and 1 along u, 2 and up along v,
// odd modes one way and even modes the other.
class ZOR_PtclSysEffect_ScrollTex : public ZOR_ParticlSystem_Effect {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysEffect_ScrollTex";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysEffect_ScrollTex();

  bool Apply(EffectClock& clock, PtclSysParticle& particle) override;
  bool ChangesTexCoords() const override { return true; }
  // u32 speed (notifying), i32 direction mode; then the effect level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  TQ_SafePtr<UINTSclaleTo<float>> speed;  // texture widths per second
  TQ_SafePtr<MediaParamTB<int32_t>> directionMode;
  float offset = 0;  // each copy starts from the template's and runs on its own

 protected:
  ZOR_PtclSysEffect_ScrollTex(const ZOR_PtclSysEffect_ScrollTex&) = default;
};

}  // namespace zor
