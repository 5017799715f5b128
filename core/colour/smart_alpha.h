#pragma once
#include "core/params/scaled_number.h"

namespace zor {

// An opacity stored as a transparency percent: raw 0 is alpha 1.0, 100 is 0.0.
class ZOR_SmartAlpha : public UINTSclaleTo<float> {
 public:
  ZOR_SmartAlpha() : UINTSclaleTo<float>(0, -0.01f, 1.0f) {}
  ZOR_SmartAlpha(const ZOR_SmartAlpha&) = default;
};

}  // namespace zor
