#include "player/device/frame_texture_set.h"

namespace zor {

void FramedTextures::Step(float t, bool forward, bool carry) {
  if (t < start_time) start_time = t;
  if (delays.empty()) return;
  const uint32_t count = uint32_t(delays.size());
  if (frame_index >= count) frame_index = 0;
  if (!(delays[frame_index] < t - start_time)) return;
  start_time = carry ? start_time + delays[frame_index] : t;
  frame_index = forward ? (frame_index + 1) % count : (frame_index == 0 ? count - 1 : frame_index - 1);
}

}  // namespace zor
