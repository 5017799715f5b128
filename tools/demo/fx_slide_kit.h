#pragma once
// What the image-effect slides of the demo share: a slide over a picture, the
// entry standing for a compiled effect, masks filed under an effect's GUID,
// and the effect quad over the whole picture.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fx/base/fx_constructor.h"
#include "tools/demo/demo_builder.h"

namespace zor::demo {

// The size of the effect slides' pictures.
constexpr int kFxSlideW = 640, kFxSlideH = 360;

class FxSlides {
 public:
  explicit FxSlides(DemoBuilder& demo) : demo_(demo) {}

  TQ_SlideContainer* Slide(const char16_t* name, const char16_t* file, const tools::Image& picture) {
    return demo_.AddPictureSlide(name, file, picture, {1.0f, 5.0f, 1.0f});
  }
  // The entry standing for a compiled effect of a class without a resource id.
  LinkKey Entry(const char16_t* file) {
    const std::string text = "effect";
    return demo_.Carry(file, std::vector<uint8_t>(text.begin(), text.end()));
  }
  // Files `mask` under the effect's mask GUID; false when it cannot be encoded.
  bool Mask(TQ_FX_Constructor& fx, const char16_t* name, const tools::Image& mask) {
    const std::string narrow(name, name + std::char_traits<char16_t>::length(name));
    std::vector<uint8_t> png = demo_.Png(mask, narrow);
    if (png.empty()) return false;
    fx.maskName = name;
    demo_.FileGuidPicture({fx.maskGuid, fx.maskName, fx.maskFlag}, CarriedFile(name, std::move(png)));
    return true;
  }
  // The effect quad over the whole picture, for effects that draw on their grid.
  static void WholePicture(TQ_FX_Constructor& fx) {
    fx.quad.SetCentredRect(kFxSlideW, kFxSlideH, kFxSlideW / 2.0f, kFxSlideH / 2.0f, 0);
  }

  template <class T>
  T& Put(TQ_SlideContainer& slide, std::unique_ptr<T> fx, const char16_t* name) {
    T& kept = *fx;
    fx->name = name;
    slide.firstObjects.push_back(std::move(fx));
    return kept;
  }

  DemoBuilder& demo_;
};

}  // namespace zor::demo
