#pragma once
#include "tools/demo/demo_builder.h"

namespace zor::demo {

// Appends one slide that stays, holding every image effect of the two effect
// families' slides at once, for the benchmarks; false when their pictures
// cannot be made.
bool AddAllEffectsSlide(DemoBuilder& demo);

}  // namespace zor::demo
