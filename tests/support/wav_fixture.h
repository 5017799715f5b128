#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Sound files synthesised for tests: RIFF files chunk by chunk, sine tones as
// PCM WAVE files, and silent MPEG-1 layer III frames.
namespace zor::test {

struct RiffChunk {
  std::string id;                         // four characters
  std::vector<uint8_t> body;
  std::optional<uint32_t> declared_size;  // stored size when it should lie about the body
};

// "RIFF", the size (the real one unless given), "WAVE", then the chunks, each
// padded to an even size.
std::vector<uint8_t> RiffFile(const std::vector<RiffChunk>& chunks,
                              std::optional<uint32_t> riff_size = std::nullopt);

// A 16-byte format block; block alignment and bytes per second follow from the rest.
std::vector<uint8_t> FormatChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits);

// `frames` frames of a sine of `hz` at `amplitude` (0..1) on every channel,
// as integer PCM of `bits` (8, 16, 24 or 32).
std::vector<uint8_t> SineSamples(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t frames,
                                 double hz, double amplitude);

// A complete PCM WAVE file of a sine tone.
std::vector<uint8_t> SineWav(uint32_t rate, uint16_t channels, uint16_t bits, double seconds,
                             double hz = 440.0, double amplitude = 0.5);

// `frames` silent MPEG-1 layer III frames (44.1 kHz, 128 kbit/s, mono), 1152 samples each.
std::vector<uint8_t> SilentMp3(int frames);

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace zor::test
