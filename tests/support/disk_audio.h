#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/audio_output.h"

namespace zor::test {

// The audio device opened on SDL's disk driver: everything the mixer plays
// lands in a raw file of 32-bit float stereo frames. Header only: the
// support library does not link the platform layer.
class DiskAudio {
 public:
  explicit DiskAudio(std::string output) : output_(std::move(output)) {}

  // Opens the device on the disk driver, writing to the output file; a
  // device open on another driver is closed first.
  bool Open() const {
    AudioOutput::Close();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
    return AudioOutput::Open();
  }

  // Frames written so far.
  size_t FramesWritten() const {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(output_, ec);
    return ec ? 0 : size_t(bytes) / kFrameBytes;
  }

  // The peak of what was written from frame `from` on, with the count of
  // frames written in all in `frames`; the device stays open.
  float PeakFrom(size_t from, size_t& frames) const {
    std::ifstream in(output_, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    frames = bytes.size() / kFrameBytes;
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    float peak = 0;
    for (size_t i = std::min(from * 2, samples.size()); i < samples.size(); ++i)
      peak = std::max(peak, std::fabs(samples[i]));
    return peak;
  }

  // Closes the device and returns the peak of everything it wrote.
  float ClosePeak(size_t& frames) const {
    AudioOutput::Close();
    return PeakFrom(0, frames);
  }

 private:
  static constexpr size_t kFrameBytes = 2 * sizeof(float);

  std::string output_;
};

}  // namespace zor::test
