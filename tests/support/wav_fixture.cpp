/*
 * Builds sound files byte by byte in memory for tests. SineWav joins a format chunk and sine
 * samples through RiffFile, which adds ids, sizes and padding, while SilentMp3 lays out its frames
 * by itself. The integer helpers put the low byte first, as RIFF wants, whatever the machine's own
 * byte order.
 */
#include "tests/support/wav_fixture.h"

#include <cmath>
#include <fstream>

namespace zor::test {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// Writes exactly four bytes: a shorter id is filled up with spaces, a longer one is cut.
void PutId(std::vector<uint8_t>& out, const std::string& id) {
  for (size_t i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(i < id.size() ? id[i] : ' '));
}

}  // namespace

std::vector<uint8_t> RiffFile(const std::vector<RiffChunk>& chunks, std::optional<uint32_t> riff_size) {
  std::vector<uint8_t> body;
  PutId(body, "WAVE");
  for (const RiffChunk& chunk : chunks) {
    PutId(body, chunk.id);
    // The size leaves out the pad byte: a body of 5 bytes declares 5 but takes 6. A declared_size
    // changes this field alone; the padding still follows the real body.
    Put32(body, chunk.declared_size.value_or(static_cast<uint32_t>(chunk.body.size())));
    body.insert(body.end(), chunk.body.begin(), chunk.body.end());
    if (chunk.body.size() % 2) body.push_back(0);
  }
  std::vector<uint8_t> file;
  PutId(file, "RIFF");
  // The body already starts with "WAVE", so the size counts those four bytes but not the eight
  // before them.
  Put32(file, riff_size.value_or(static_cast<uint32_t>(body.size())));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

std::vector<uint8_t> FormatChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  std::vector<uint8_t> f;
  // Two channels of 16 bits give 4 bytes a frame, and at 44100 Hz 176400 bytes a second.
  const uint16_t align = static_cast<uint16_t>(channels * (bits / 8));
  Put16(f, tag);
  Put16(f, channels);
  Put32(f, rate);
  Put32(f, rate * align);
  Put16(f, align);
  Put16(f, bits);
  return f;
}

std::vector<uint8_t> SineSamples(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t frames,
                                 double hz, double amplitude) {
  std::vector<uint8_t> out;
  const double full = std::ldexp(1.0, bits - 1) - 1.0;
  for (uint32_t i = 0; i < frames; ++i) {
    const double s = amplitude * std::sin(2.0 * 3.141592653589793 * hz * i / rate);
    const auto v = static_cast<int64_t>(std::lround(s * full));
    for (uint16_t c = 0; c < channels; ++c) {
      if (bits == 8) {
        // 8-bit PCM is unsigned with silence at 128; the wider sizes are signed.
        out.push_back(static_cast<uint8_t>(v + 128));
      } else {
        // Shifting as unsigned yields the two's complement bytes, low first: -2 in 16 bits becomes
        // FE FF.
        for (int b = 0; b < bits / 8; ++b) out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * b)));
      }
    }
  }
  return out;
}

std::vector<uint8_t> SineWav(uint32_t rate, uint16_t channels, uint16_t bits, double seconds,
                             double hz, double amplitude) {
  const auto frames = static_cast<uint32_t>(seconds * rate);
  return RiffFile({{"fmt ", FormatChunk(1, channels, rate, bits), {}},
                   {"data", SineSamples(rate, channels, bits, frames, hz, amplitude), {}}});
}

std::vector<uint8_t> SilentMp3(int frames) {
  // Frame length 144 x 128000 / 44100 = 417 bytes; header, 17 bytes of side
  // information all zero (no coded bits), main data all zero.
  constexpr size_t kFrameBytes = 417;
  std::vector<uint8_t> out;
  for (int i = 0; i < frames; ++i) {
    const size_t start = out.size();
    out.insert(out.end(), {0xFF, 0xFB, 0x90, 0xC0});
    // Growing from `start` zero-fills the 413 bytes after the header.
    out.resize(start + kFrameBytes, 0);
  }
  return out;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace zor::test
