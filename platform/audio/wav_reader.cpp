/*
 * Walks the chunks of an in-memory RIFF file and hands back the sample format with a view of the
 * sample bytes, copying none of them. ReadWav does the size checks that the small byte helpers and
 * ParseFormat rely on, as these read without looking at a length. IsPlayable is a separate
 * question: a file can parse well and still hold a format it refuses.
 */
#include "platform/audio/wav_reader.h"

#include <cstring>

namespace zor {
namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened to unsigned first: as a plain int, a top byte of 0x80 or more would shift
// into the sign bit.
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
bool IsId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

constexpr size_t kChunkHeader = 8;
constexpr size_t kPcmFormatSize = 16;
constexpr size_t kExtensibleFormatSize = 40;

WavFormat ParseFormat(std::span<const uint8_t> chunk) {
  const uint8_t* p = chunk.data();
  WavFormat f;
  f.format_tag = U16(p);
  f.channels = U16(p + 2);
  f.samples_per_sec = U32(p + 4);
  f.avg_bytes_per_sec = U32(p + 8);
  f.block_align = U16(p + 12);
  f.bits_per_sample = U16(p + 14);
  f.sample_tag = f.format_tag;
  // A chunk too short to hold the sub-format gets tag 0, which IsPlayable refuses, while ReadWav
  // still succeeds.
  if (f.format_tag == kWaveFormatExtensible) {
    // The sub-format GUID starts with the tag of the actual sample encoding.
    f.sample_tag = chunk.size() >= kExtensibleFormatSize ? U16(p + 24) : 0;
  }
  return f;
}

}  // namespace

std::optional<WavData> ReadWav(std::span<const uint8_t> bytes) {
  if (bytes.size() < 12 || !IsId(bytes.data(), "RIFF") || !IsId(bytes.data() + 8, "WAVE")) {
    return std::nullopt;
  }
  // The RIFF size may claim more than the file holds; the chunks end at whichever comes first.
  const uint64_t riff_end = 8ull + U32(bytes.data() + 4);
  const size_t end = riff_end < bytes.size() ? static_cast<size_t>(riff_end) : bytes.size();

  std::optional<WavFormat> format;
  std::optional<std::span<const uint8_t>> data;
  size_t pos = 12;
  // The header must fit before `end`, so `end - body` below cannot wrap around.
  while (pos + kChunkHeader <= end && !(format && data)) {
    const uint8_t* header = bytes.data() + pos;
    const uint32_t size = U32(header + 4);
    const size_t body = pos + kChunkHeader;
    const size_t available = end - body;
    if (IsId(header, "fmt ") && !format) {
      if (size < kPcmFormatSize || size > available) return std::nullopt;
      format = ParseFormat(bytes.subspan(body, size));
    } else if (IsId(header, "data") && !data) {
      data = bytes.subspan(body, size < available ? size : available);
    }
    // Leaving here also keeps a huge size from overflowing `pos`.
    if (size >= available) break;
    pos = body + size + (size & 1u);  // chunks are padded to an even size
  }
  if (!format || !data || format->block_align == 0) return std::nullopt;
  // With a block of 4 bytes, 10 bytes of data are cut to 8.
  const size_t whole = data->size() - data->size() % format->block_align;
  return WavData{*format, data->first(whole)};
}

bool IsPlayable(const WavFormat& f) {
  const bool integer = f.sample_tag == kWaveFormatPcm &&
                       (f.bits_per_sample == 8 || f.bits_per_sample == 16 ||
                        f.bits_per_sample == 24 || f.bits_per_sample == 32);
  const bool floating = f.sample_tag == kWaveFormatFloat && f.bits_per_sample == 32;
  // For 16-bit stereo the block must be 2 * (16 / 8) = 4 bytes.
  return (integer || floating) && f.channels >= 1 && f.channels <= 8 &&
         f.block_align == f.channels * (f.bits_per_sample / 8) &&
         f.samples_per_sec >= 1000 && f.samples_per_sec <= 384000;
}

}  // namespace zor
