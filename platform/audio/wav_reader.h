#pragma once
#include <cstdint>
#include <optional>
#include <span>

namespace zor {

// The format block of a WAVE file (the fields of WAVEFORMATEX). For
// WAVE_FORMAT_EXTENSIBLE files `sample_tag` is the tag of the sub-format,
// otherwise it equals `format_tag`.
struct WavFormat {
  uint16_t format_tag = 0;
  uint16_t channels = 0;
  uint32_t samples_per_sec = 0;
  uint32_t avg_bytes_per_sec = 0;
  uint16_t block_align = 0;
  uint16_t bits_per_sample = 0;
  uint16_t sample_tag = 0;
};

inline constexpr uint16_t kWaveFormatPcm = 1;
inline constexpr uint16_t kWaveFormatFloat = 3;
inline constexpr uint16_t kWaveFormatExtensible = 0xFFFE;

// A parsed WAVE file. `samples` points into the parsed bytes: whole sample
// frames only, never past the end of the input, even when the stored data size
// claims more (a file cut short keeps what it holds).
struct WavData {
  WavFormat format;
  std::span<const uint8_t> samples;
};

// Reads a RIFF "WAVE" file from memory: the first "fmt " chunk (at least the
// 16 bytes of a PCM format) and the first "data" chunk, in any order, other
// chunks skipped. Refused (nullopt): no RIFF/WAVE header, no "fmt " or "data"
// chunk, a "fmt " chunk shorter than 16 bytes or running past the end, a block
// alignment of 0. Every read is checked against the input's size.
std::optional<WavData> ReadWav(std::span<const uint8_t> bytes);

// True when the mixer can play the format: integer PCM of 8, 16, 24 or 32 bits
// or 32-bit float, 1 to 8 channels, a block alignment matching them and a rate
// from 1000 to 384000 Hz.
bool IsPlayable(const WavFormat& format);

}  // namespace zor
