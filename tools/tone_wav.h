#pragma once
// A short sine tone as a complete PCM WAVE file in memory (16-bit mono), for
// building demo music and sound objects without any recorded material.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zor {

inline std::vector<uint8_t> ToneWav(double hz, double seconds, uint32_t rate = 22050,
                                    double amplitude = 0.5) {
  const uint32_t frames = static_cast<uint32_t>(seconds > 0 ? seconds * rate : 0);
  const uint32_t data_bytes = frames * 2;
  std::vector<uint8_t> out;
  out.reserve(44 + size_t{data_bytes});
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* id) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
  };
  tag("RIFF");
  put32(36 + data_bytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(rate);
  put32(rate * 2);
  put16(2);
  put16(16);
  tag("data");
  put32(data_bytes);
  const double kTwoPi = 6.283185307179586;
  for (uint32_t i = 0; i < frames; ++i) {
    // A 5 ms fade at both ends keeps the tone free of clicks.
    const double edge = std::min({1.0, i / (0.005 * rate), (frames - i) / (0.005 * rate)});
    const double v = amplitude * edge * std::sin(kTwoPi * hz * i / rate);
    put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0))));
  }
  return out;
}

}  // namespace zor
