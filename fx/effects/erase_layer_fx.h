#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "fx/base/fx_constructor.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"

namespace zor {

// Cuts the picture composed so far through its mask, to black: alpha is never
// written to the targets, so there is nothing to cut to but black.
class TQ_EraseLayerFX final : public FxKind<TQ_EraseLayerFX, TQ_FX_Constructor> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_EraseLayerFX";
  static constexpr uint32_t kVersion = 1;
  static constexpr std::string_view kEffectFamily = "TQ_EraseLayerFX";

  // Reads the composed picture (mode 2).
  TQ_EraseLayerFX() { mode.value = kRendererPass; }

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // "mask_mod" (1, -1) for sense 0, else (0, 1); then the default draw.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }
  bool RedrawsWholeFrame() const override { return MainFxRedrawsWholeFrame(); }
  bool FollowsOriginOffset() const override { return true; }
  // It draws 1 - keep as alpha: the coverage itself when the mask keeps
  // where it does not cover, but 1 wherever the mask covers nothing when it
  // keeps where it covers.
  bool MainGatedByMask() const override { return maskSense.value == 0; }

  MediaParamT<int32_t> maskSense{0};

 private:
  friend class FxKind<TQ_EraseLayerFX, TQ_FX_Constructor>;
  TQ_EraseLayerFX(const TQ_EraseLayerFX& source) = default;
};

// "Main" and "MainFX": the picture kept where "mask_mod".x + .y x mask is 1
// and black where it is 0.
std::shared_ptr<const EffectDescription> EraseLayerEffect();

}  // namespace zor
