/*
 * Advances a frame index by elapsed time, at most one frame per call.
 */
#include "player/device/frame_texture_set.h"

namespace zor {

void FramedTextures::Step(float t, bool forward, bool carry) {
  if (t < startTime) startTime = t;
  if (delays.empty()) return;
  const uint32_t count = uint32_t(delays.size());
  if (frameIndex >= count) frameIndex = 0;
  if (!(delays[frameIndex] < t - startTime)) return;
  // Carrying keeps the overshoot: start 0, delay 100 and t 130 give 100, not 130.
  startTime = carry ? startTime + delays[frameIndex] : t;
  frameIndex = forward ? (frameIndex + 1) % count : (frameIndex == 0 ? count - 1 : frameIndex - 1);
}

}  // namespace zor
