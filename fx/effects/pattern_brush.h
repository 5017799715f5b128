#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "fx/base/fx_constructor.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"

namespace zor {

// A tiled, rotated pattern picture of one or more frames laid over the picture.
class TQ_PatternBrush : public FxKind<TQ_PatternBrush, TQ_FX_Constructor> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_PatternBrush";
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kEffectId = 78;
  static constexpr std::string_view kEffectFamily = "TQ_PatternBrush";

  // "mix_color" follows the visibility (the timing's time mode 1).
  TQ_PatternBrush();

  // The pattern's bytes go into the document before its link is written.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // The base set-up, then the pattern's frames: a module's pictures for a
  // ".dll" link, otherwise the document's textures of the link.
  void CreateDeviceObjects(const TextureRef& mask) override;
  // The clock step, then at most one frame further by the frame delays.
  void Update(float time) override;
  // "mix_color"; without a pattern nothing more. Then "Pattern", "scale",
  // "offset", "coord_transf" and the default draw.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }

  // The texture of the current frame: the frame index counts delays, so it
  // wraps within the textures; null without any.
  TextureRef CurrentFrame() const;

  TQ_ImageFileLink patternPicture;
  MediaParamT<int32_t> flipVertically{0};
  MediaParamT<int32_t> flipHorizontally{0};
  // Degrees.
  MediaParamT<uint32_t> angle{0};
  // One tile's size relative to the pattern picture's own pixels.
  UINTSclaleTo<float> patternScale{100, 0.01f};
  UINTSclaleTo<float> offsetX{0, -0.01f};
  UINTSclaleTo<float> offsetY{0, 0.01f};
  TextureList frames;

 protected:
  friend class FxKind<TQ_PatternBrush, TQ_FX_Constructor>;
  TQ_PatternBrush(const TQ_PatternBrush& source);
};

// The same brush under its own stored name.
class TQ_PatternBrushC final : public FxKind<TQ_PatternBrushC, TQ_PatternBrush> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_PatternBrushC";
  static constexpr uint32_t kVersion = 1;

  TQ_PatternBrushC() = default;

  bool Save(TQ_IOF_Archive& archive) const override;
  // No fields: the "TQ_PatternBrush" level follows.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

 private:
  friend class FxKind<TQ_PatternBrushC, TQ_PatternBrush>;
  TQ_PatternBrushC(const TQ_PatternBrushC& source) = default;
};

// "Main" and "MainFX": "Pattern" tiled across the picture through
// "coord_transf" (rotated in tiles made square by "scale") and moved by
// "offset", over the picture by its alpha times "mix_color".a.
std::shared_ptr<const EffectDescription> PatternEffect();

}  // namespace zor
