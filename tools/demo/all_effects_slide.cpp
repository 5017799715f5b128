// One slide holding every image effect of the demo's effect slides at once,
// for the benchmarks: the effects of the light, colour, copy, move, mask,
// water, shape and fire slides moved onto the first of them.
#include <cstddef>

#include "tools/demo/all_effects_slide.h"

namespace zor::demo {

bool AddAllEffectsSlide(DemoBuilder& demo) {
  SafePtrVector<TQ_SlideContainer>& slides = demo.Show().slides;
  const size_t first = slides.size();
  if (!AddFxBaseSlides(demo) || !AddFxWaterFireSlides(demo) || slides.size() <= first) return false;
  // The effect slides share one picture size, so every effect fits the first one's picture.
  for (size_t n = first + 1; n < slides.size(); ++n)
    for (auto& object : slides[n]->firstObjects) slides[first]->firstObjects.push_back(std::move(object));
  slides.erase(slides.begin() + std::ptrdiff_t(first) + 1, slides.end());
  slides[first]->mode.value = TQ_SlideContainer::kStay;
  return true;
}

}  // namespace zor::demo
