#include "core/composite/media_speed_param.h"

#include <algorithm>
#include <cmath>

namespace zor {

void MediaSpeedParam::Advance(float t) {
  if (!std::isfinite(t)) {  // a time that is no time moves nothing
    frameDelta = 0.0f;
    return;
  }
  lastTime = std::min(lastTime, t);
  const float dt = t - lastTime;
  lastTime = t;
  frameDelta = result * std::min(dt, kMaxStep);
  totalTime += frameDelta;
}

}  // namespace zor
