#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/colour/colour_params.h"
#include "core/guid.h"
#include "core/params/scaled_number.h"
#include "player/device/render_targets.h"
#include "player/show/render_object.h"
#include "scene/sprites/effect_field.h"
#include "scene/sprites/sprite_geometry.h"

namespace zor {

// An effect field whose sprites glow: drawn into a canvas of their own,
// blended over the picture drawn so far in the glow colour, then drawn again.
class TQ_GlowEffectCtrl : public TQ_FXParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_GlowEffectCtrl";
  static constexpr uint32_t kVersion = 1;
  // The family of our glow effect (also "common_res.dll" id 97).
  static constexpr std::string_view kFamily = "SpriteGlow";
  static constexpr uint32_t kEffectId = 97;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Glow colour and strength, then the "TQ_FXParticleSystemCtrl" level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  std::unique_ptr<TQ_ABObj> CreateRenderObject() const override;
  std::string_view EffectFamily() const override { return kFamily; }
  // The effect, then the glow picture (second image) and the sprite picture.
  void LoadEffect() override;
  // Called by the render object before every step.
  virtual void UpdateGlow() {}

  SmartCOLORREF glowColour{0};
  // Percent.
  UINTSclaleTo<float> glowStrength{100, 0.01f};
  TextureRef glowTexture;
  TextureRef spriteTexture;

 protected:
  TQ_GlowEffectCtrl() = default;
  TQ_GlowEffectCtrl(const TQ_GlowEffectCtrl& source) = default;
  // The current frames of the two pictures, replacing those held; notes on
  // the effect the textures its draws leave unset (Effect::ExpectDrawsWithout).
  void LoadGlowTextures();
};

// The render object of a glow field. It always draws through an off-screen
// pass of its own, in which it lays the picture drawn so far, with its glow,
// over the screen; beyond the glow's reach of its sprites that is a copy of
// the picture, which the composite hints to the device.
class TQ_GlowingObj final : public TQ_ABObj {
 public:
  static constexpr int32_t kCanvasSize = 512;

  // A GUID of its own names its canvas in the document.
  explicit TQ_GlowingObj(std::unique_ptr<TQ_GlowEffectCtrl> field);

  void Update(float localTime) override;
  std::unique_ptr<SlideDrawItem> StandIn(float seconds) const override { return TwinAt(seconds); }
  void Draw(TQ_2D_Light& renderer) override;
  // Has the device take the canvas Draw draws the sprites into.
  void PrepareAhead() override;
  // While active, and only with an effect: without one it could not lay the
  // picture drawn so far back over the screen.
  int32_t NeedsPass() const override { return IsActive() && field_.CurrentEffect() ? 1 : 0; }

  TQ_GlowEffectCtrl& Field() const { return field_; }
  ParticleGeomArray& Geometry() { return geometry_; }

 private:
  TQ_GlowEffectCtrl& field_;
  ParticleGeomArray geometry_;
  Guid canvas_guid_;
  RenderTargetPair* canvas_ = nullptr;
};

}  // namespace zor
