#include "particles/presets/engine/colour_routine.h"

#include <algorithm>
#include <cmath>

namespace zor {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// The life fraction, 0 for a particle whose life has no length: a life of 0
// or less would divide by it, and past the end of its life a particle keeps
// the last colour rather than blending beyond it.
float LifeFraction(const CtrlParticle& p) {
  const float limit = p.LifeLimit();
  if (!(limit > 0)) return 0.0f;
  const float x = p.Age() / limit;
  return x > 0 ? std::min(x, 1.0f) : 0.0f;
}

uint32_t Channel(uint32_t colour, int shift) { return colour >> shift & 0xFF; }

}  // namespace

bool IPR_Color::Apply(float, CtrlParticle& p) {
  if (!colours) return true;
  const std::vector<uint32_t>& list = colours->colours.value;
  const uint32_t first = list.empty() ? kWhite : list[0];
  const int32_t mode = colours->mode.value;
  if (mode == 0) {
    p.colour = first;
    return true;
  }
  const float x = colours->randomPosition.value == 0 ? LifeFraction(p) : phase;
  if (mode == 1) {
    const uint32_t second = list.size() >= 2 ? list[1] : first;
    // The three channels spelt out: as a loop over the shifts they ran one
    // after the other, each waiting on the last.
    const auto blend = [x](uint32_t a, uint32_t b) {
      const float c0 = float(a), c1 = float(b);
      return uint32_t(int32_t((c1 - c0) * x + c0)) & 0xFF;
    };
    p.colour = blend(Channel(first, 0), Channel(second, 0)) | blend(Channel(first, 8), Channel(second, 8)) << 8 |
               blend(Channel(first, 16), Channel(second, 16)) << 16;
    return true;
  }
  const float index = std::nearbyint(x * float(int64_t(list.size()) - 1));
  if (index >= 0 && index < float(list.size())) p.colour = list[size_t(index)];
  return true;
}

}  // namespace zor
