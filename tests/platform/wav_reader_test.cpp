/*
 * Feeds hand-built RIFF files to ReadWav and checks the parsed format, the sample range and the
 * refusals. ReadWav finds the format and data chunks in either order and returns the samples as a
 * view into the input bytes, so those bytes must outlive any use of the samples. IsPlayable then
 * judges a parsed format on its own, without the file.
 */
#include "platform/audio/wav_reader.h"

#include <gtest/gtest.h>

#include "tests/support/wav_fixture.h"

namespace zor {
namespace {

using test::FormatChunk;
using test::RiffFile;

const std::vector<uint8_t> kSamples = {1, 2, 3, 4, 5, 6, 7, 8};

TEST(WavReader, ReadsFormatAndDataInEitherOrderPastOtherChunks) {
  const auto fmt = FormatChunk(kWaveFormatPcm, 2, 22050, 16);
  for (const auto& file : {
           RiffFile({{"fmt ", fmt, {}}, {"data", kSamples, {}}}),
           RiffFile({{"LIST", {9, 9, 9}, {}}, {"data", kSamples, {}}, {"fmt ", fmt, {}}}),
       }) {
    const auto wav = ReadWav(file);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->format.format_tag, kWaveFormatPcm);
    EXPECT_EQ(wav->format.channels, 2);
    EXPECT_EQ(wav->format.samples_per_sec, 22050u);
    EXPECT_EQ(wav->format.avg_bytes_per_sec, 88200u);
    EXPECT_EQ(wav->format.block_align, 4);
    EXPECT_EQ(wav->format.bits_per_sample, 16);
    EXPECT_EQ(std::vector<uint8_t>(wav->samples.begin(), wav->samples.end()), kSamples);
  }
}

TEST(WavReader, ExtensibleFormatTakesItsSubFormat) {
  auto fmt = FormatChunk(kWaveFormatExtensible, 2, 48000, 32);
  const std::vector<uint8_t> extension = {22, 0, 32, 0, 3, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0x10, 0,
                                          0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
  fmt.insert(fmt.end(), extension.begin(), extension.end());
  const auto wav = ReadWav(RiffFile({{"fmt ", fmt, {}}, {"data", kSamples, {}}}));
  ASSERT_TRUE(wav);
  // The chunk's own tag only says extensible; that the samples are float comes from the extension
  // appended to it.
  EXPECT_EQ(wav->format.sample_tag, kWaveFormatFloat);
  EXPECT_TRUE(IsPlayable(wav->format));
}

TEST(WavReader, DataCutShortKeepsWholeFramesThatArePresent) {
  const auto fmt = FormatChunk(kWaveFormatPcm, 2, 8000, 16);
  // The chunk claims 4000 bytes but holds 6. With 4-byte frames, one whole frame is kept and the
  // trailing 2 bytes are dropped.
  const auto wav = ReadWav(RiffFile({{"fmt ", fmt, {}}, {"data", {1, 2, 3, 4, 5, 6}, 4000}}));
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->samples.size(), 4u);
}

TEST(WavReader, MalformedFilesAreRefused) {
  const auto fmt = FormatChunk(kWaveFormatPcm, 1, 8000, 8);
  auto not_riff = RiffFile({{"fmt ", fmt, {}}, {"data", kSamples, {}}});
  not_riff[0] = 'X';
  auto not_wave = RiffFile({{"fmt ", fmt, {}}, {"data", kSamples, {}}});
  not_wave[8] = 'X';
  auto zero_align = fmt;
  // Byte 12 is the low byte of the block align, which is 1 for 8-bit mono, so clearing it makes
  // the field 0.
  zero_align[12] = 0;
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"not RIFF", not_riff},
      {"not WAVE", not_wave},
      {"no format", RiffFile({{"data", kSamples, {}}})},
      {"no data", RiffFile({{"fmt ", fmt, {}}})},
      {"format too short", RiffFile({{"fmt ", std::vector<uint8_t>(fmt.begin(), fmt.begin() + 14), {}},
                                     {"data", kSamples, {}}})},
      {"format past the end", RiffFile({{"data", kSamples, {}}, {"fmt ", fmt, 400}})},
      {"format past the RIFF size", RiffFile({{"data", kSamples, {}}, {"fmt ", fmt, {}}}, 20)},
      {"block align 0", RiffFile({{"fmt ", zero_align, {}}, {"data", kSamples, {}}})},
      {"chunk size runs to 4 GiB", RiffFile({{"JUNK", {1}, 0xFFFFFFFF}, {"fmt ", fmt, {}}, {"data", kSamples, {}}})},
  };
  // With a RIFF size of 20 the content ends at offset 28. The data chunk fills 12 to 27, so the
  // format chunk starts just outside. Adding the chunk size 0xFFFFFFFF to a 32-bit offset would
  // wrap, so the bounds check must not overflow.
  for (const auto& c : cases) EXPECT_FALSE(ReadWav(c.bytes)) << c.what;
}

// Every prefix of a valid file is either refused or read within its bytes
// (run under AddressSanitizer, a read past the end fails the test).
TEST(WavReader, EveryTruncationIsSafe) {
  const auto file = test::SineWav(8000, 2, 16, 0.01);
  for (size_t cut = 0; cut < file.size(); ++cut) {
    const std::vector<uint8_t> prefix(file.begin(), file.begin() + static_cast<long>(cut));
    const auto wav = ReadWav(prefix);
    if (!wav) continue;
    // samples points into prefix, so both ends of the view must lie within it; frames are 2
    // channels * 2 bytes, hence the multiple of 4.
    EXPECT_GE(wav->samples.data(), prefix.data());
    EXPECT_LE(wav->samples.data() + wav->samples.size(), prefix.data() + prefix.size());
    EXPECT_EQ(wav->samples.size() % 4, 0u);
  }
}

TEST(WavReader, PlayableFormats) {
  const struct {
    uint16_t tag, channels;
    uint32_t rate;
    uint16_t bits;
    bool playable;
  } cases[] = {
      {kWaveFormatPcm, 1, 8000, 8, true},     {kWaveFormatPcm, 2, 44100, 16, true},
      {kWaveFormatPcm, 2, 96000, 24, true},   {kWaveFormatPcm, 8, 48000, 32, true},
      {kWaveFormatFloat, 2, 48000, 32, true}, {kWaveFormatFloat, 2, 48000, 64, false},
      {kWaveFormatPcm, 2, 44100, 12, false},  {2 /* ADPCM */, 2, 44100, 4, false},
      {kWaveFormatPcm, 0, 44100, 16, false},  {kWaveFormatPcm, 9, 44100, 16, false},
      {kWaveFormatPcm, 1, 999, 16, false},    {kWaveFormatPcm, 1, 384001, 16, false},
  };
  for (const auto& c : cases) {
    WavFormat f;
    f.format_tag = f.sample_tag = c.tag;
    f.channels = c.channels;
    f.samples_per_sec = c.rate;
    f.bits_per_sample = c.bits;
    // Integer division gives 12 bits 1 byte and 4 bits 0 bytes per sample, so block align is 2 and
    // 0 in those refused cases.
    f.block_align = static_cast<uint16_t>(c.channels * (c.bits / 8));
    EXPECT_EQ(IsPlayable(f), c.playable) << c.tag << " " << c.channels << " " << c.rate << " " << c.bits;
  }
  // Two 16-bit channels need a block align of 4; 3 contradicts them, so a tag, rate and depth that
  // would pass are not enough.
  WavFormat misaligned{kWaveFormatPcm, 2, 44100, 176400, 3, 16, kWaveFormatPcm};
  EXPECT_FALSE(IsPlayable(misaligned));
}

}  // namespace
}  // namespace zor
