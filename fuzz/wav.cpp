// The RIFF WAVE reader and the PCM decoder on arbitrary bytes: every read
// stays inside the input, and decoded samples are finite and within full scale.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/audio/pcm_source.h"
#include "platform/audio/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto wav = zor::ReadWav(std::span<const uint8_t>(data, size));
  if (!wav) return 0;
  if (wav->samples.data() < data || wav->samples.data() + wav->samples.size() > data + size) std::abort();
  auto samples = std::make_shared<const std::vector<uint8_t>>(wav->samples.begin(), wav->samples.end());
  auto source = zor::PcmSource::Create(wav->format, std::move(samples));
  if (!source) return 0;
  float out[2 * 256];
  for (size_t n; (n = source->Read(out, 256)) > 0;) {
    for (size_t i = 0; i < 2 * n; ++i) {
      if (!(std::fabs(out[i]) <= 1.0f)) std::abort();
    }
  }
  return 0;
}
