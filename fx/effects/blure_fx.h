#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "fx/base/fx_constructor.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"
#include "player/device/render_targets.h"

namespace zor {

// Blurs the picture drawn so far in two separable passes through targets of
// its own, then draws the result through the mask.
class TQ_BlureFX final : public FxKind<TQ_BlureFX, TQ_FX_Constructor> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_BlureFX";
  static constexpr uint32_t kVersion = 1;
  static constexpr std::string_view kEffectFamily = "TQ_BlureFX";

  TQ_BlureFX();

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  void OnResetDevice() override;
  void OnLostDevice() override { blurTargets.Release(); }
  // The base set-up, then the blur targets.
  void CreateDeviceObjects(const TextureRef& mask) override;
  // The vertical pass into the first blur target, the horizontal pass into
  // the second, then "FinalPass" onto the target the renderer draws into:
  // through the mask over the picture (mode 0), without it full screen.
  // Targets lost with the device are made again; without them nothing is
  // drawn.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }
  // The blur targets, taken by the device.
  void PrepareAhead() override;

  // "Radius" = (wave x 0.5 + 0.5) x radius x visibility.
  float Radius() const;

  // In picture pixels.
  MediaParamT<uint32_t> radius;
  // The wave (type + 1) the radius pulses by; 0 holds it at half.
  MediaParamT<int32_t> radiusWave;
  RenderTargetPair blurTargets;

 private:
  friend class FxKind<TQ_BlureFX, TQ_FX_Constructor>;
  TQ_BlureFX(const TQ_BlureFX& source);

  // One pass of the screen quad through the current technique; `masked`
  // when the mask decides its pixels, so that the device may be hinted where
  // it covers nothing (MaskedScreenQuadHint).
  void Pass(TQ_2D_Light& renderer, const TextureRef& background, bool masked);
};

// "BlurPassBG" and "BlurPass": a Gaussian over taps out to +-"Radius" x
// "PixelSize" (BlurPass narrows it by the mask, as its result replaces the
// composed picture); "FinalPass": the blurred picture blended by the mask's
// coverage. Every pass places the quad with "WorldViewProj".
std::shared_ptr<const EffectDescription> BlureFxEffect();

}  // namespace zor
