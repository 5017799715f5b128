#include "particles/presets/engine/upright_quads.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstddef>

namespace zor {
namespace {

static_assert(sizeof(CtrlParticle::AtlasCell) == 4 * sizeof(float));
static_assert(sizeof(SpriteVertex) == 24 && offsetof(SpriteVertex, colour) == 12 && offsetof(SpriteVertex, u) == 16,
              "a vertex is stored as its point and colour, then u and v");

__m128 Select(__m128 mask, __m128 yes, __m128 no) { return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no)); }

// Four floats from each particle, turned so that lane i of result j is the
// j-th float of particle i.
struct Four {
  __m128 v[4];
  Four(const float* a, const float* b, const float* c, const float* d)
      : v{_mm_loadu_ps(a), _mm_loadu_ps(b), _mm_loadu_ps(c), _mm_loadu_ps(d)} {
    _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]);
  }
};

// Two neighbouring floats from each particle, the first pair at a: lane i of
// `first` is the first float of particle i. Two loads and a shuffle per
// result, where a whole Four would take eight shuffles for the two.
struct Pair {
  __m128 first, second;
  Pair(const float* a, const float* b, const float* c, const float* d) {
    const auto two = [](const float* low, const float* high) {
      return _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(low)),
                          reinterpret_cast<const __m64*>(high));
    };
    const __m128 ab = two(a, b), cd = two(c, d);
    first = _mm_shuffle_ps(ab, cd, _MM_SHUFFLE(2, 0, 2, 0));
    second = _mm_shuffle_ps(ab, cd, _MM_SHUFFLE(3, 1, 3, 1));
  }
};

// Envelope with the values env (a, b, s, e) lane by lane: every branch that
// some lane takes is worked out and the one the scalar code takes kept, which
// leaves its bits. Neighbours in a list are mostly of an age, so a rise or
// fall that no lane takes, and its division, are mostly skipped.
__m128 EnvelopeLanes(__m128 c, const float env[4], __m128 base) {
  const float a = env[0], b = env[1], s = env[2], e = env[3];
  const __m128 rising = _mm_cmpgt_ps(_mm_set1_ps(a), c), falling = _mm_cmpgt_ps(c, _mm_set1_ps(b));
  __m128 shaped = base;
  if (_mm_movemask_ps(falling)) {
    const float span = 1 - b;
    const __m128 fall =
        span == 0 ? _mm_mul_ps(_mm_set1_ps(e), base)
                  : _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_div_ps(_mm_sub_ps(_mm_set1_ps(1.0f), c), _mm_set1_ps(span)),
                                                     _mm_set1_ps(1 - e)),
                                          _mm_set1_ps(e)),
                               base);
    shaped = Select(falling, fall, shaped);
  }
  if (_mm_movemask_ps(rising)) {
    const __m128 rise = a > 0 ? _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_div_ps(c, _mm_set1_ps(a)), _mm_set1_ps(1 - s)),
                                                      _mm_set1_ps(s)),
                                           base)
                              : _mm_mul_ps(_mm_set1_ps(s), base);
    shaped = Select(rising, rise, shaped);
  }
  return shaped;
}

// A size or opacity factor: the random factor alone when raw, else
// (1 - variance x random) x factor shaped by the envelope over the life.
// Kept in line: as a call it has the caller spill and reload its registers.
[[gnu::always_inline]] inline __m128 Shaped(bool raw, __m128 random, float variance, __m128 factor,
                                            __m128 lifeFraction, __m128 noLife, const float env[4]) {
  if (raw) return random;
  const __m128 base = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(_mm_set1_ps(variance), random)), factor);
  return Select(noLife, base, EnvelopeLanes(lifeFraction, env, base));
}

// Half of the point (x, y, 0) through the matrix rows r0, r1, r3 (lanes as
// particles), divided by w where w is not 1.
struct HalfAxes {
  __m128 x, y, z;
  HalfAxes(__m128 px, __m128 py, const Four& r0, const Four& r1, const Four& r3) {
    const auto axis = [&](int j) { return _mm_add_ps(_mm_add_ps(_mm_mul_ps(px, r0.v[j]), _mm_mul_ps(py, r1.v[j])), r3.v[j]); };
    x = axis(0), y = axis(1), z = axis(2);
    const __m128 w = axis(3);
    const __m128 divide = _mm_cmpneq_ps(w, _mm_set1_ps(1.0f));
    // Particle matrices are mostly rotations and translations, whose w is 1.
    if (_mm_movemask_ps(divide)) {
      x = Select(divide, _mm_div_ps(x, w), x);
      y = Select(divide, _mm_div_ps(y, w), y);
      z = Select(divide, _mm_div_ps(z, w), z);
    }
    const __m128 half = _mm_set1_ps(0.5f);
    x = _mm_mul_ps(x, half);
    y = _mm_mul_ps(y, half);
    z = _mm_mul_ps(z, half);
  }
};

// The colour bytes of COLORREFs as ARGB under the opacity `alpha` (0..255)
// in the top byte, by the rule of the quads' colour byte.
__m128i Argb(__m128i colour, __m128 alpha) {
  const __m128 x = _mm_div_ps(alpha, _mm_set1_ps(255.0f));
  const __m128i byte = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
  const __m128i full = _mm_castps_si128(_mm_cmpge_ps(x, _mm_set1_ps(1.0f)));
  const __m128i some = _mm_castps_si128(_mm_cmpgt_ps(x, _mm_setzero_ps()));
  const __m128i top =
      _mm_or_si128(_mm_and_si128(full, _mm_set1_epi32(255)), _mm_andnot_si128(full, _mm_and_si128(some, byte)));
  const __m128i low = _mm_set1_epi32(0xFF);
  const __m128i r = _mm_and_si128(colour, low), g = _mm_and_si128(_mm_srli_epi32(colour, 8), low),
                b = _mm_and_si128(_mm_srli_epi32(colour, 16), low);
  return _mm_or_si128(_mm_or_si128(_mm_slli_epi32(top, 24), _mm_slli_epi32(r, 16)),
                      _mm_or_si128(_mm_slli_epi32(g, 8), b));
}

}  // namespace

void WriteUprightQuads(const CtrlParticle* const p[4], __m128 lifeLimit, const QuadLook& look, SpriteVertex* quads) {
  const CtrlParticle &p0 = *p[0], &p1 = *p[1], &p2 = *p[2], &p3 = *p[3];
  const auto lanes = [&](auto field) { return _mm_setr_ps(field(p0), field(p1), field(p2), field(p3)); };
  const Four params(p0.params, p1.params, p2.params, p3.params);
  static_assert(CtrlParticle::kOpacityFactor == CtrlParticle::kSizeFactor + 1 &&
                CtrlParticle::kSideOffset == CtrlParticle::kForwardOffset + 1);
  const auto factorPair = [&](int k) { return Pair(p0.factors + k, p1.factors + k, p2.factors + k, p3.factors + k); };
  const Pair scale = factorPair(CtrlParticle::kSizeFactor), offsets = factorPair(CtrlParticle::kForwardOffset);
  const __m128 randomA = params.v[CtrlParticle::kRandomA], randomB = params.v[CtrlParticle::kRandomB];
  const __m128 lifeFraction = _mm_div_ps(params.v[CtrlParticle::kAge], lifeLimit);
  const __m128 noLife = _mm_cmple_ps(lifeLimit, _mm_setzero_ps());
  const __m128 f = Shaped(look.rawSize, randomA, look.sizeVariance, scale.first,
                          lifeFraction, noLife, look.size);
  const __m128 alpha = _mm_mul_ps(Shaped(look.rawOpacity, randomB, look.opacityVariance,
                                         scale.second, lifeFraction, noLife, look.fade),
                                  _mm_set1_ps(look.opacity));

  const Four r0(p0.matrix.m[0], p1.matrix.m[0], p2.matrix.m[0], p3.matrix.m[0]);
  const Four r1(p0.matrix.m[1], p1.matrix.m[1], p2.matrix.m[1], p3.matrix.m[1]);
  const Four r3(p0.matrix.m[3], p1.matrix.m[3], p2.matrix.m[3], p3.matrix.m[3]);
  const __m128 zero = _mm_setzero_ps();
  const HalfAxes a(_mm_mul_ps(_mm_set1_ps(look.width), f), zero, r0, r1, r3);
  const HalfAxes b(zero, _mm_mul_ps(_mm_set1_ps(look.height), f), r0, r1, r3);

  // The centre: the position moved by the offset factors along normal and
  // direction, x and y of each gathered as a pair.
  const __m128 side = offsets.second, forward = offsets.first;
  static_assert(offsetof(Vec3, y) == offsetof(Vec3, x) + sizeof(float));
  const auto pairs = [&](auto field) { return Pair(&field(p0).x, &field(p1).x, &field(p2).x, &field(p3).x); };
  const auto zs = [&](auto field) { return lanes([&](const CtrlParticle& q) { return field(q).z; }); };
  const auto position = [](const CtrlParticle& q) -> const Vec3& { return q.position; };
  const auto normal = [](const CtrlParticle& q) -> const Vec3& { return q.normal; };
  const auto direction = [](const CtrlParticle& q) -> const Vec3& { return q.direction; };
  const Pair pxy = pairs(position), nxy = pairs(normal), dxy = pairs(direction);
  const auto centre = [&](__m128 p, __m128 n, __m128 d) {
    return _mm_add_ps(_mm_add_ps(p, _mm_mul_ps(n, side)), _mm_mul_ps(d, forward));
  };
  const __m128 cx = centre(pxy.first, nxy.first, dxy.first);
  const __m128 cy = centre(pxy.second, nxy.second, dxy.second);
  const __m128 cz = centre(zs(position), zs(normal), zs(direction));

  const Four cells(&p0.atlas.width, &p1.atlas.width, &p2.atlas.width, &p3.atlas.width);
  const __m128 colour = _mm_castsi128_ps(
      Argb(_mm_setr_epi32(int32_t(p0.colour), int32_t(p1.colour), int32_t(p2.colour), int32_t(p3.colour)), alpha));

  // Corners (c - a + b, c - a - b, c + a + b, c + a - b), each written to the
  // four quads as its point and colour, then u and v.
  const __m128 minusX = _mm_sub_ps(cx, a.x), minusY = _mm_sub_ps(cy, a.y), minusZ = _mm_sub_ps(cz, a.z);
  const __m128 plusX = _mm_add_ps(cx, a.x), plusY = _mm_add_ps(cy, a.y), plusZ = _mm_add_ps(cz, a.z);
  for (int j = 0; j < 4; ++j) {
    const bool up = j % 2 == 0;
    const auto corner = [&](__m128 from, __m128 along) { return up ? _mm_add_ps(from, along) : _mm_sub_ps(from, along); };
    __m128 x = corner(j < 2 ? minusX : plusX, b.x), y = corner(j < 2 ? minusY : plusY, b.y),
           z = corner(j < 2 ? minusZ : plusZ, b.z), c = colour;
    _MM_TRANSPOSE4_PS(x, y, z, c);
    const __m128 u = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(look.base.u[j]), cells.v[0]), cells.v[2]);
    const __m128 v = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(look.base.v[j]), cells.v[1]), cells.v[3]);
    const __m128 uvLow = _mm_unpacklo_ps(u, v), uvHigh = _mm_unpackhi_ps(u, v);
    _mm_storeu_ps(&quads[j].x, x);
    _mm_storeu_ps(&quads[4 + j].x, y);
    _mm_storeu_ps(&quads[8 + j].x, z);
    _mm_storeu_ps(&quads[12 + j].x, c);
    _mm_storel_pi(reinterpret_cast<__m64*>(&quads[j].u), uvLow);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&quads[4 + j].u), uvLow);
    _mm_storel_pi(reinterpret_cast<__m64*>(&quads[8 + j].u), uvHigh);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&quads[12 + j].u), uvHigh);
  }
}

}  // namespace zor
#endif
