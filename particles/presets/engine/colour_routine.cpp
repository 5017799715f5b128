#include "particles/presets/engine/colour_routine.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "particles/presets/engine/life_limit_lanes.h"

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

// The colours mode 1 blends between: a missing first is white, a missing
// second the first.
struct BlendEnds {
  explicit BlendEnds(const std::vector<uint32_t>& list)
      : first(list.empty() ? kWhite : list[0]), second(list.size() >= 2 ? list[1] : first) {}
  uint32_t first, second;
};

#if defined(__SSE2__)
// The blend of one channel in four lanes, by Apply's operations.
__m128i BlendLanes(uint32_t a, uint32_t b, __m128 x) {
  const float c0 = float(a), c1 = float(b);
  const __m128 c = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(c1 - c0), x), _mm_set1_ps(c0));
  return _mm_and_si128(_mm_cvttps_epi32(c), _mm_set1_epi32(0xFF));
}

// LifeFraction of four particles whose limits are `limit`: min(x, 1) picks x
// for every x below 1 and 1 otherwise, as std::min does for a number.
__m128 LifeFractionLanes(__m128 age, __m128 limit) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 x = _mm_div_ps(age, limit);
  const __m128 inside = _mm_and_ps(_mm_cmpgt_ps(limit, zero), _mm_cmpgt_ps(x, zero));
  return _mm_and_ps(inside, _mm_min_ps(x, _mm_set1_ps(1.0f)));
}
#endif

}  // namespace

bool IPR_Color::Apply(float, CtrlParticle& p) {
  if (!colours) return true;
  const std::vector<uint32_t>& list = colours->colours.value;
  const BlendEnds ends(list);
  const int32_t mode = colours->mode.value;
  if (mode == 0) {
    p.colour = ends.first;
    return true;
  }
  const float x = colours->randomPosition.value == 0 ? LifeFraction(p) : phase;
  if (mode == 1) {
    // The three channels spelt out: as a loop over the shifts they ran one
    // after the other, each waiting on the last.
    const auto blend = [x](uint32_t a, uint32_t b) {
      const float c0 = float(a), c1 = float(b);
      return uint32_t(int32_t((c1 - c0) * x + c0)) & 0xFF;
    };
    p.colour = blend(Channel(ends.first, 0), Channel(ends.second, 0)) |
               blend(Channel(ends.first, 8), Channel(ends.second, 8)) << 8 |
               blend(Channel(ends.first, 16), Channel(ends.second, 16)) << 16;
    return true;
  }
  const float index = std::nearbyint(x * float(int64_t(list.size()) - 1));
  if (index >= 0 && index < float(list.size())) p.colour = list[size_t(index)];
  return true;
}

void IPR_Color::ApplyAll(IPR_Color* const* r, CtrlParticle* const* p, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  LifeLimitRun limits;
  for (; i + 4 <= n; i += 4) {
    const ColorListParams* c = r[i]->colours;
    const bool blended = c && c->mode.value == 1 && r[i + 1]->colours == c && r[i + 2]->colours == c &&
                         r[i + 3]->colours == c;
    if (!blended) {
      for (size_t k = i; k < i + 4; ++k) r[k]->Apply(0.0f, *p[k]);
      continue;
    }
    const CtrlParticle &p0 = *p[i], &p1 = *p[i + 1], &p2 = *p[i + 2], &p3 = *p[i + 3];
    const __m128 x =
        c->randomPosition.value == 0
            ? LifeFractionLanes(_mm_setr_ps(p0.Age(), p1.Age(), p2.Age(), p3.Age()),
                                LifeLimitLanes(limits, p0, p1, p2, p3))
            : _mm_setr_ps(r[i]->phase, r[i + 1]->phase, r[i + 2]->phase, r[i + 3]->phase);
    const BlendEnds ends(c->colours.value);
    const __m128i colour = _mm_or_si128(
        _mm_or_si128(BlendLanes(Channel(ends.first, 0), Channel(ends.second, 0), x),
                     _mm_slli_epi32(BlendLanes(Channel(ends.first, 8), Channel(ends.second, 8), x), 8)),
        _mm_slli_epi32(BlendLanes(Channel(ends.first, 16), Channel(ends.second, 16), x), 16));
    // Taken from the register lane by lane: stored and read back a lane at a
    // time, they would wait for the store to drain.
    p[i]->colour = uint32_t(_mm_cvtsi128_si32(colour));
    p[i + 1]->colour = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(colour, 1)));
    p[i + 2]->colour = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(colour, 2)));
    p[i + 3]->colour = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(colour, 3)));
  }
#endif
  for (; i < n; ++i) r[i]->Apply(0.0f, *p[i]);
}

}  // namespace zor
