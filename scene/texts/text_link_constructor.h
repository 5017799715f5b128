#pragma once
// A text constructor that switches the show to another slide when clicked.
#include <cstdint>
#include <memory>
#include <string_view>

#include "scene/texts/text_constructor.h"

namespace zor {

class TQ_TextLinkConstructor final : public TQ_StaticTextConstructor {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_TextLinkConstructor";
  static constexpr uint32_t kVersion = 1;

  TQ_TextLinkConstructor() = default;

  // The target slide, then the constructor level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
  std::unique_ptr<TQ_ParticleSystemCtrl> Clone() const override;

  // Whether the client point, scaled by the view and mapped into the
  // picture, lies within the halved width and height (whole pixels) of the
  // position, edges included.
  bool HitTest(float x, float y) const override;
  int32_t OnMouseMove(int32_t x, int32_t y) override;
  void OnClick(int32_t x, int32_t y) override;

  MediaParamT<uint32_t> targetSlide{0};

 private:
  TQ_TextLinkConstructor(const TQ_TextLinkConstructor& source) = default;
  bool Answers(int32_t x, int32_t y) const;
};

}  // namespace zor
