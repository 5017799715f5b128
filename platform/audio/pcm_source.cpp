/*
 * Serves stereo float frames straight from a block of stored samples. Create admits only playable
 * formats, which the frame arithmetic and SampleAt rely on; Read then walks the block from
 * next_frame_, one block_align at a time. The samples are never changed, so each source needs only
 * its own position.
 */
#include "platform/audio/pcm_source.h"

#include <algorithm>
#include <cstring>

namespace zor {

std::unique_ptr<PcmSource> PcmSource::Create(const WavFormat& format, Samples samples) {
  if (!IsPlayable(format) || !samples) return nullptr;
  return std::unique_ptr<PcmSource>(new PcmSource(format, std::move(samples)));
}

std::unique_ptr<PcmSource> PcmSource::Create(const WavData& wav) {
  return Create(wav.format, std::make_shared<const std::vector<uint8_t>>(wav.samples.begin(), wav.samples.end()));
}

// The division drops an incomplete last frame: 10 bytes in blocks of 4 make 2 frames. The size is
// read through samples_, which is initialised first, because the parameter has been moved from.
PcmSource::PcmSource(const WavFormat& format, Samples samples)
    : format_(format), samples_(std::move(samples)),
      frame_count_(samples_->size() / format.block_align) {}

int PcmSource::SampleRate() const { return static_cast<int>(format_.samples_per_sec); }

int64_t PcmSource::LengthFrames() const { return static_cast<int64_t>(frame_count_); }

bool PcmSource::Rewind() {
  next_frame_ = 0;
  return true;
}

float PcmSource::SampleAt(const uint8_t* p) const {
  switch (format_.bits_per_sample) {
    case 8:  // unsigned, centred on 128
      return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16:
      // Little-endian: bytes 00 80 give -32768, which becomes -1.0.
      return static_cast<float>(static_cast<int16_t>(p[0] | p[1] << 8)) / 32768.0f;
    case 24: {
      // The three bytes go to the top of the word so that their sign bit becomes the word's. Bytes
      // 00 00 C0 give -2^30, which becomes -0.5.
      const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 |
                                             static_cast<uint32_t>(p[1]) << 16 |
                                             static_cast<uint32_t>(p[2]) << 24);
      return static_cast<float>(v) / 2147483648.0f;
    }
    default: {
      const uint32_t bits = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                            static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
      if (format_.sample_tag == kWaveFormatPcm) {
        return static_cast<float>(static_cast<int32_t>(bits)) / 2147483648.0f;
      }
      float f;
      // Every comparison with NaN is false, so the negated test below catches NaN as well as
      // values under -1.
      std::memcpy(&f, &bits, sizeof f);
      // Stored floats are outside input: keep the mix finite and bounded.
      if (!(f >= -1.0f)) return f != f ? 0.0f : -1.0f;
      return f > 1.0f ? 1.0f : f;
    }
  }
}

size_t PcmSource::Read(float* stereo, size_t frames) {
  // next_frame_ never passes frame_count_, so the subtraction cannot wrap; at the end n is 0.
  const size_t n = std::min(frames, frame_count_ - next_frame_);
  const size_t bytes_per_sample = format_.bits_per_sample / 8u;
  const uint8_t* p = samples_->data() + next_frame_ * format_.block_align;
  for (size_t i = 0; i < n; ++i, p += format_.block_align) {
    const float left = SampleAt(p);
    // The second sample lies right behind the first; stepping by block_align skips further
    // channels.
    const float right = format_.channels > 1 ? SampleAt(p + bytes_per_sample) : left;
    stereo[2 * i] = left;
    stereo[2 * i + 1] = right;
  }
  next_frame_ += n;
  return n;
}

}  // namespace zor
