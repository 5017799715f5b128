#include "platform/media/argb_resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/media/axis_taps.h"
#include "platform/media/texture_filter.h"

namespace zor {
namespace {

// Each destination texel's weights sum to exactly kOne.
constexpr int32_t kWeightBits = 12;
constexpr int32_t kOne = 1 << kWeightBits;
// Column sums are rounded to 8.8 fixed point, destination sums to 8 bits.
constexpr int32_t kDownShift = kWeightBits - 8;
constexpr int32_t kDownHalf = 1 << (kDownShift - 1);
constexpr int32_t kAcrossShift = kWeightBits + 8;
constexpr int32_t kAcrossHalf = 1 << (kAcrossShift - 1);

// One axis in fixed point. Every destination texel has the same, even number
// of taps (the axis's largest, rounded up); the extra ones weigh 0, so that
// the loops over taps have one length and go two taps at a time.
struct FixedTaps {
  uint32_t count = 0;
  std::vector<uint32_t> index;
  std::vector<int32_t> weight;
  // Rounding can push the largest weight below 0 when a texel has about a
  // hundred taps or more (reductions by 50 and beyond).
  bool non_negative = true;

  explicit FixedTaps(const AxisTaps& taps) {
    const size_t texels = taps.first.size() - 1;
    for (size_t d = 0; d < texels; ++d) count = std::max(count, taps.first[d + 1] - taps.first[d]);
    count += count % 2;
    index.resize(texels * count);
    weight.resize(texels * count);
    for (size_t d = 0; d < texels; ++d) {
      const uint32_t begin = taps.first[d], n = taps.first[d + 1] - begin;
      uint32_t* at = index.data() + d * count;
      int32_t* w = weight.data() + d * count;
      int32_t total = 0;
      uint32_t largest = 0;
      for (uint32_t k = 0; k < n; ++k) {
        at[k] = taps.index[begin + k];
        w[k] = int32_t(std::lround(taps.weight[begin + k] * kOne));
        total += w[k];
        if (w[k] > w[largest]) largest = k;
      }
      w[largest] += kOne - total;
      non_negative = non_negative && w[largest] >= 0;
      std::fill(at + n, at + count, at[0]);
    }
  }

  const uint32_t* IndexOf(size_t texel) const { return index.data() + texel * count; }
  const int32_t* WeightsOf(size_t texel) const { return weight.data() + texel * count; }
};

// Any weights, in 32 bits. A negative weight can take a sum just out of
// 0..255 (a lone bright texel under it in a dark run gives -1); sums are held
// to 0..255, where they would otherwise wrap to the opposite end.
void ResampleAnyWeights(const Image& source, Image& dest, const FixedTaps& across, const FixedTaps& down,
                        bool opaque) {
  const size_t n = size_t(source.width) * 4;
  std::vector<int32_t> column(n);
  for (uint32_t y = 0; y < dest.height; ++y) {
    std::fill(column.begin(), column.end(), kDownHalf);
    for (uint32_t k = 0; k < down.count; ++k) {
      const uint8_t* row = source.bits.data() + size_t(down.IndexOf(y)[k]) * source.Pitch();
      const int32_t w = down.WeightsOf(y)[k];
      for (size_t i = 0; i < n; ++i) column[i] += int32_t(row[i]) * w;
    }
    for (int32_t& c : column) c >>= kDownShift;
    uint8_t* out = dest.bits.data() + size_t(y) * dest.Pitch();
    for (uint32_t x = 0; x < dest.width; ++x, out += 4) {
      int32_t sum[4] = {kAcrossHalf, kAcrossHalf, kAcrossHalf, kAcrossHalf};
      for (uint32_t k = 0; k < across.count; ++k) {
        const int32_t* texel = column.data() + size_t(across.IndexOf(x)[k]) * 4;
        for (int c = 0; c < 4; ++c) sum[c] += texel[c] * across.WeightsOf(x)[k];
      }
      for (int c = 0; c < 4; ++c) out[c] = uint8_t(std::clamp(sum[c] >> kAcrossShift, 0, 255));
      if (opaque) out[3] = 0xFF;
    }
  }
}

// With weights of 0..kOne the column sums lie in 0..65280; less kColumnOffset
// they fit in 16 signed bits, and SSE2 multiplies and adds two taps of eight
// channels in one instruction. Sums are exact integers, so the order in which
// they are added changes nothing: the bytes are those of ResampleAnyWeights.
// The scalar tails (the whole work without SSE2) compute the same sums.
constexpr int32_t kColumnOffset = 32768;
// The rounding half and the offset folded into one starting value.
constexpr int32_t kDownBias = kDownHalf - (kColumnOffset << kDownShift);
// Σ (c − offset)·w + offset·kOne = Σ c·w, as the weights sum to kOne.
constexpr int32_t kAcrossBias = kAcrossHalf + (kColumnOffset << kWeightBits);

// Taps 2p and 2p + 1 of every texel as the two 16-bit halves of one word.
std::vector<int32_t> WeightPairs(const FixedTaps& taps) {
  std::vector<int32_t> pairs(taps.weight.size() / 2);
  for (size_t p = 0; p < pairs.size(); ++p)
    pairs[p] = int32_t(uint32_t(taps.weight[2 * p]) | uint32_t(taps.weight[2 * p + 1]) << 16);
  return pairs;
}

// Column sums of one destination row from its source rows. `Pairs` taps
// pairs per texel, known when compiled for the common kernels (0: any count).
template <uint32_t Pairs>
void FilterDown(const uint8_t* const* rows, const int32_t* weights, const int32_t* pairs, uint32_t count,
                size_t n, int16_t* column) {
  if (Pairs) count = 2 * Pairs;
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i bias = _mm_set1_epi32(kDownBias), zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    __m128i s0 = bias, s1 = bias, s2 = bias, s3 = bias;
    for (uint32_t k = 0; k < count; k += 2) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + i));
      const __m128i w = _mm_set1_epi32(pairs[k / 2]);
      const __m128i lo = _mm_unpacklo_epi8(a, b), hi = _mm_unpackhi_epi8(a, b);  // a0 b0 a1 b1 ...
      s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), w));
      s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), w));
      s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), w));
      s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), w));
    }
    auto* to = reinterpret_cast<__m128i*>(column + i);
    _mm_storeu_si128(to, _mm_packs_epi32(_mm_srai_epi32(s0, kDownShift), _mm_srai_epi32(s1, kDownShift)));
    _mm_storeu_si128(to + 1, _mm_packs_epi32(_mm_srai_epi32(s2, kDownShift), _mm_srai_epi32(s3, kDownShift)));
  }
#endif
  for (; i < n; ++i) {
    int32_t sum = kDownBias;
    for (uint32_t k = 0; k < count; ++k) sum += int32_t(rows[k][i]) * weights[k];
    column[i] = int16_t(sum >> kDownShift);
  }
}

// One destination row from the column sums, two texels at a time.
template <uint32_t Pairs>
void FilterAcross(const int16_t* column, const FixedTaps& across, const int32_t* pairs, bool opaque,
                  uint8_t* out, uint32_t width) {
  const uint32_t count = Pairs ? 2 * Pairs : across.count;
  uint32_t x = 0;
#if defined(__SSE2__)
  const __m128i bias = _mm_set1_epi32(kAcrossBias);
  const __m128i alpha = _mm_set1_epi32(opaque ? int32_t(0xFF000000u) : 0);
  const auto texel = [&](uint32_t x) {
    const uint32_t* at = across.index.data() + size_t(x) * count;
    const int32_t* pair = pairs + size_t(x) * count / 2;
    __m128i sum = bias;
    for (uint32_t k = 0; k < count; k += 2) {
      const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(column + size_t(at[k]) * 4));
      const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(column + size_t(at[k + 1]) * 4));
      sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), _mm_set1_epi32(pair[k / 2])));
    }
    return _mm_srai_epi32(sum, kAcrossShift);
  };
  for (; x + 2 <= width; x += 2) {
    const __m128i words = _mm_packs_epi32(texel(x), texel(x + 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + size_t(x) * 4),
                     _mm_or_si128(_mm_packus_epi16(words, words), alpha));
  }
#endif
  for (; x < width; ++x) {
    int32_t sum[4] = {kAcrossBias, kAcrossBias, kAcrossBias, kAcrossBias};
    for (uint32_t k = 0; k < count; ++k) {
      const int16_t* texel = column + size_t(across.IndexOf(x)[k]) * 4;
      for (int c = 0; c < 4; ++c) sum[c] += int32_t(texel[c]) * across.WeightsOf(x)[k];
    }
    for (int c = 0; c < 4; ++c) out[size_t(x) * 4 + c] = uint8_t(sum[c] >> kAcrossShift);
    if (opaque) out[size_t(x) * 4 + 3] = 0xFF;
  }
}

// Two taps per texel (stretches below 2x, halving boxes, point) is compiled
// apart; other counts go through the loops with the count read at run time.
template <uint32_t Pairs>
void ResampleNonNegative(const Image& source, Image& dest, const FixedTaps& across, const FixedTaps& down,
                         bool opaque) {
  const std::vector<int32_t> across_pairs = WeightPairs(across), down_pairs = WeightPairs(down);
  const size_t n = size_t(source.width) * 4;
  std::vector<int16_t> column(n);
  std::vector<const uint8_t*> rows(down.count);
  for (uint32_t y = 0; y < dest.height; ++y) {
    for (uint32_t k = 0; k < down.count; ++k)
      rows[k] = source.bits.data() + size_t(down.IndexOf(y)[k]) * source.Pitch();
    FilterDown<Pairs>(rows.data(), down.WeightsOf(y), down_pairs.data() + size_t(y) * down.count / 2, down.count,
                      n, column.data());
    FilterAcross<Pairs>(column.data(), across, across_pairs.data(), opaque,
                        dest.bits.data() + size_t(y) * dest.Pitch(), dest.width);
  }
}

}  // namespace

void ResampleArgb(const Image& source, Image& dest, uint32_t filter) {
  const uint32_t kernel = tex_filter::Kernel(filter);
  const FixedTaps across(AxisTaps(source.width, dest.width, kernel, filter & tex_filter::kMirrorU));
  const FixedTaps down(AxisTaps(source.height, dest.height, kernel, filter & tex_filter::kMirrorV));
  const bool opaque = dest.format == PixelFormat::X8R8G8B8;
  if (!across.non_negative || !down.non_negative)
    ResampleAnyWeights(source, dest, across, down, opaque);
  else if (across.count == 2 && down.count == 2)
    ResampleNonNegative<1>(source, dest, across, down, opaque);
  else
    ResampleNonNegative<0>(source, dest, across, down, opaque);
}

}  // namespace zor
