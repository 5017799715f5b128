#pragma once
// A text constructor whose picture scrolls through the sprite: a phase runs
// through each cycle of `scrollPeriod` seconds of the view clock and moves
// the picture along v (modes 0 and 1) or u (modes 2 and 3), odd modes the
// other way.
#include <cstdint>
#include <memory>
#include <string_view>

#include "scene/texts/text_constructor.h"

namespace zor {

class TQ_ScrollingTextConstructor final : public TQ_StaticTextConstructor {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_ScrollingTextConstructor";
  static constexpr uint32_t kVersion = 2;

  TQ_ScrollingTextConstructor() = default;

  // Period and mode, from version 2 the repeats; then the constructor level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
  std::unique_ptr<TQ_ParticleSystemCtrl> Clone() const override;

  // The base sprite, the phase of the mode, the scroll positions and the
  // texture rectangle (width and height over the repeats).
  void UpdateSprite(SpriteRecord& sprite) override;
  // The picture with the scroll positions as its shift.
  bool SetEffectParams(TQ_2D_Light& renderer, ParticleGeomArray& geometry) override;

  // Texture coordinates across `size` pixels with `repeat`: size / repeat,
  // and the whole picture (1) for repeat 0, which version 1 objects store.
  static float TexSpan(uint32_t size, float repeat);
  // The position of a phase: its fractional part f gives 3f - 1 when f > 0,
  // else 3f + 1.
  static float ScrollPosition(float phase);

  MediaParamT<uint32_t> scrollPeriod{0};  // seconds; 0 does not scroll
  MediaParamT<int32_t> scrollMode{0};
  float verticalRepeat = 0.0f;
  float horizontalRepeat = 0.0f;
  float horizontalPhase = 1.0f / 3.0f;
  float verticalPhase = 0.0f;
  float horizontalPosition = 0.0f;
  float verticalPosition = 0.0f;

 private:
  TQ_ScrollingTextConstructor(const TQ_ScrollingTextConstructor& source) = default;
};

}  // namespace zor
