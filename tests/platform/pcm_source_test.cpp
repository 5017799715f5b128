/*
 * Feeds hand-made sample bytes to PcmSource and compares the interleaved stereo floats it returns.
 * Format builds the header, Create joins it to a shared byte buffer, and Read then hands out
 * frames until it returns 0. Rewind makes the same frames readable again.
 */
#include "platform/audio/pcm_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace zor {
namespace {

// The frame size follows from whole bytes per sample: three 8-bit channels take 3 bytes. With 4
// bits the division gives 0, and so does the frame size.
WavFormat Format(uint16_t tag, uint16_t channels, uint16_t bits) {
  const auto align = static_cast<uint16_t>(channels * (bits / 8));
  return {tag, channels, 8000, 8000u * align, align, bits, tag};
}

std::vector<float> Decode(const WavFormat& format, std::vector<uint8_t> bytes) {
  auto source = PcmSource::Create(format, std::make_shared<const std::vector<uint8_t>>(std::move(bytes)));
  EXPECT_TRUE(source);
  // EXPECT_TRUE doesn't leave the helper, so a missing source must return here before it is used.
  if (!source) return {};
  // There is room for one frame more than the source reports, and Read is asked for it. A source
  // that runs past its length then returns too many samples.
  std::vector<float> out(2 * static_cast<size_t>(source->LengthFrames()) + 2, -9.0f);
  const size_t n = source->Read(out.data(), static_cast<size_t>(source->LengthFrames()) + 1);
  out.resize(2 * n);
  return out;
}

std::vector<uint8_t> FloatBytes(std::initializer_list<float> values) {
  std::vector<uint8_t> bytes(values.size() * 4);
  std::memcpy(bytes.data(), values.begin(), bytes.size());
  return bytes;
}

TEST(PcmSource, DecodesEveryIntegerWidthToStereoFloat) {
  const struct {
    const char* what;
    WavFormat format;
    std::vector<uint8_t> bytes;
    std::vector<float> stereo;
  } cases[] = {
      {"8-bit mono", Format(kWaveFormatPcm, 1, 8), {0, 128, 255}, {-1, -1, 0, 0, 0.9921875f, 0.9921875f}},
      {"16-bit stereo", Format(kWaveFormatPcm, 2, 16), {0x00, 0x80, 0xFF, 0x7F}, {-1, 32767 / 32768.0f}},
      {"24-bit mono", Format(kWaveFormatPcm, 1, 24), {0x00, 0x00, 0xC0}, {-0.5f, -0.5f}},
      {"32-bit stereo", Format(kWaveFormatPcm, 2, 32), {0, 0, 0, 0x40, 0, 0, 0, 0x80}, {0.5f, -1}},
      {"three channels keep the first two", Format(kWaveFormatPcm, 3, 8), {192, 64, 255}, {0.5f, -0.5f}},
  };
  // Exact comparison works because each divisor is a power of two. 8-bit samples are centred on
  // 128, so 255 gives 127 / 128 = 0.9921875; 24-bit 0xC00000 is -4194304 / 8388608 = -0.5.
  for (const auto& c : cases) EXPECT_EQ(Decode(c.format, c.bytes), c.stereo) << c.what;
}

TEST(PcmSource, StoredFloatsStayFiniteAndWithinFullScale) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // NaN becomes silence, while infinities and 3.0 are limited to full scale.
  EXPECT_EQ(Decode(Format(kWaveFormatFloat, 2, 32), FloatBytes({0.25f, -0.75f, nan, inf, -inf, 3.0f})),
            (std::vector<float>{0.25f, -0.75f, 0, 1, -1, 1}));
}

TEST(PcmSource, ReadsToTheEndThenRewinds) {
  auto source = PcmSource::Create(Format(kWaveFormatPcm, 1, 8),
                                  std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{128, 192, 64}));
  ASSERT_TRUE(source);
  float out[8];
  EXPECT_EQ(source->Read(out, 2), 2u);
  // Only one of the three frames is left, so the count is short: byte 64 gives (64 - 128) / 128 =
  // -0.5.
  EXPECT_EQ(source->Read(out, 4), 1u);
  EXPECT_EQ(out[0], -0.5f);
  EXPECT_EQ(source->Read(out, 4), 0u);
  EXPECT_TRUE(source->Rewind());
  EXPECT_EQ(source->Read(out, 4), 3u);
}

TEST(PcmSource, UnplayableFormatsMakeNoSource) {
  EXPECT_FALSE(PcmSource::Create(Format(2, 1, 4), std::make_shared<const std::vector<uint8_t>>()));
  // The format is playable here; the null buffer alone is the reason for refusal.
  EXPECT_FALSE(PcmSource::Create(Format(kWaveFormatPcm, 1, 16), nullptr));
}

}  // namespace
}  // namespace zor
