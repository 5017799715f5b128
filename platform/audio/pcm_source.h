#pragma once
#include <memory>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/wav_reader.h"

namespace zor {

// PCM samples held in memory (a WAVE file's data), decoded frame by frame to
// stereo float: mono is sent to both sides, beyond two channels the first two
// are kept. Several sources may share one block of samples.
class PcmSource final : public AudioSource {
 public:
  using Samples = std::shared_ptr<const std::vector<uint8_t>>;

  // Null when the format is not playable (see IsPlayable).
  static std::unique_ptr<PcmSource> Create(const WavFormat& format, Samples samples);
  // The same over a copy of a parsed WAVE file's samples.
  static std::unique_ptr<PcmSource> Create(const WavData& wav);

  int SampleRate() const override;
  int64_t LengthFrames() const override;
  size_t Read(float* stereo, size_t frames) override;
  bool Rewind() override;

 private:
  PcmSource(const WavFormat& format, Samples samples);
  float SampleAt(const uint8_t* p) const;

  WavFormat format_;
  Samples samples_;
  size_t frame_count_ = 0;
  size_t next_frame_ = 0;
};

}  // namespace zor
