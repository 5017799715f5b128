#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/colour/colour_params.h"
#include "fx/base/direction_based.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"

namespace zor {

class RenderEffect;

// How the clouds lie on the picture: a horizontal spread and a height that
// bend them towards a horizon, a shift, and a mirror.
class CloudScrollTransform {
 public:
  CloudScrollTransform() = default;
  CloudScrollTransform(const CloudScrollTransform& source) = default;

  // "PX_Transform", "PY_TransformH", "PY_TransformZ" and "tex_shift"; a zero
  // horizontal scale divides as 1.
  void SetParams(RenderEffect& effect) const;

  UINTSclaleTo<float> horizontalScale{0, 0.02f, 1.0f};
  UINTSclaleTo<float> height{0, 0.25f};
  UINTSclaleTo<float> shift{0, 0.01f};
  MediaParamT<int32_t> mirror{0};
  // Stored and copied; nothing draws by them.
  UINTSclaleTo<float> fourth{0, 0.1f, 1.0f};
  UINTSclaleTo<float> fifth{0, 0.01f};
};

// Drifting clouds from a cloud picture, moving against the angle's direction,
// thresholded and tinted between two colours.
class TQ_CloudFX final : public FxKind<TQ_CloudFX, TQ_DirectionBased> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_CloudFX";
  static constexpr uint32_t kVersion = 1;
  static constexpr std::string_view kEffectFamily = "TQ_CloudFX";

  TQ_CloudFX();
  // Its clouds read the mask where they drift, not where they are drawn.
  bool MainGatedByMask() const override { return false; }
  bool ReadsMaskAtOwnPixel() const override { return false; }

  // Both pictures' bytes go into the document before their links are written.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // The cloud picture's frames, the base set-up, a 2 x 2 grid and the mask's
  // place on it.
  void CreateDeviceObjects(const TextureRef& mask) override;
  // The grid with coordinates 0 to 1 over the quad, and the mask's place.
  void UpdateMaskQuad() override;
  // The cloud frame as "Background", "Scale", "Threshold", "Density",
  // the colours, "Velocity", "mask_tex_shift", the scroll, DrawMainOrFX
  // (over the composed picture in a pass).
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }

  SmartCOLORREF firstColour{0};
  SmartCOLORREF secondColour{0};
  TQ_ImageFileLink cloudPicture;
  // Stored and copied; nothing draws by it.
  TQ_ImageFileLink secondPicture;
  UINTSclaleTo<float> threshold{0, 0.02f, 1.0f};
  UINTSclaleTo<float> density{0, 0.02f};
  CloudScrollTransform scroll;
  TextureList cloudTextures;
  std::array<float, 4> maskTexShift{};

 private:
  friend class FxKind<TQ_CloudFX, TQ_DirectionBased>;
  TQ_CloudFX(const TQ_CloudFX& source);
};

// "Main" (grid, mask placed by "mask_tex_shift") and "MainFX" (screen quad):
// the cloud picture "Background" bent by the scroll parameters, scrolled by
// "Velocity" at "Scale", thresholded and tinted from "ColorK1" to "ColorK2",
// drawn over. "Copy" puts the composed picture into a fresh pass.
std::shared_ptr<const EffectDescription> CloudEffect();

}  // namespace zor
