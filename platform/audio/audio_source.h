#pragma once
#include <cstddef>
#include <cstdint>

namespace zor {

// Decoded sound, pulled by the mixer: interleaved stereo float frames at the
// source's own rate. Called on the audio thread under the mixer's lock.
class AudioSource {
 public:
  virtual ~AudioSource() = default;

  virtual int SampleRate() const = 0;
  // Total length in frames of the source's rate (0 when unknown).
  virtual int64_t LengthFrames() const = 0;
  // Writes up to `frames` stereo frames (2 floats each); returns how many, 0 at the end.
  virtual size_t Read(float* stereo, size_t frames) = 0;
  // Back to the first frame; false when the source cannot go back.
  virtual bool Rewind() = 0;
};

}  // namespace zor
