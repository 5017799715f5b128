#pragma once
// A text that switches the show to another slide when clicked.
#include <cstdint>
#include <memory>
#include <string_view>

#include "scene/texts/static_text.h"

namespace zor {

class TQ_TextLink final : public TQ_StaticText {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_TextLink";
  static constexpr uint32_t kVersion = 1;

  TQ_TextLink() = default;

  // The target slide, then the "TQ_StaticText" level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;

  // Whether the window point (pixels) maps into the placement, edges included.
  bool HitTest(float x, float y) const;
  int32_t OnMouseMove(int32_t x, int32_t y) override;
  void OnClick(int32_t x, int32_t y) override;

  MediaParamT<uint32_t> targetSlide{0};

 private:
  TQ_TextLink(const TQ_TextLink& source) = default;
  bool Answers(int32_t x, int32_t y) const;
};

}  // namespace zor
