// One audio callback's worth of mixing (1024 frames) with n looping WAV
// voices, each resampled from 44.1 kHz to the mixer's 48 kHz.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/sound_buffer.h"

namespace {

void BM_MixLoopingVoices(benchmark::State& state) {
  zor::Mixer mixer;
  std::vector<uint8_t> samples;  // one second of a 440 Hz stereo tone, 16-bit
  for (int i = 0; i < 44100; ++i) {
    const auto v = static_cast<int16_t>(16000 * std::sin(2 * 3.14159265 * 440 * i / 44100));
    for (int channel = 0; channel < 2; ++channel) {
      samples.push_back(static_cast<uint8_t>(v));
      samples.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    }
  }
  const zor::WavData wav{{zor::kWaveFormatPcm, 2, 44100, 176400, 4, 16, zor::kWaveFormatPcm}, samples};
  std::vector<std::shared_ptr<zor::SoundBuffer>> buffers;
  for (int i = 0; i < state.range(0); ++i) {
    buffers.push_back(zor::SoundBuffer::Create(wav, mixer));
    buffers.back()->SetVolume(-600);
    buffers.back()->Play(true);
  }
  std::vector<float> out(2 * 1024);
  for (auto _ : state) {
    mixer.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixLoopingVoices)->Arg(1)->Arg(8)->Arg(32);

}  // namespace
