#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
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

  // Opens the device (again) on the disk driver, writing to the output file.
  bool Open() const {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
    return AudioOutput::Open();
  }

  // Closes the device and returns the peak of everything it wrote, with the
  // count of frames in `frames`.
  float ClosePeak(size_t& frames) const {
    AudioOutput::Close();
    std::ifstream in(output_, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    frames = samples.size() / 2;
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    return peak;
  }

 private:
  std::string output_;
};

}  // namespace zor::test
