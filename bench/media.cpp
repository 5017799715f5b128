// Picture decoding into texture contents, and on into a managed device
// texture, against stb_image's decode alone, on the same PNG and JPEG files.
// Reported in megapixels of source picture per second. The device is the
// recording one: a managed texture's system copy is what the upload fills
// (the OpenGL back end copies it to the GPU when the texture is first drawn).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include <stb/stb_image.h>

#include "platform/device/recording/recording_device.h"
#include "platform/framework/large_blocks.h"
#include "platform/media/device_texture.h"
#include "platform/media/texture_image.h"
#include "tests/support/picture_fixtures.h"

namespace {

// Large blocks kept for reuse, as the player does at start-up.
const bool kBlocksKept = (zor::KeepLargeBlocksForReuse(), true);

// A photograph-like picture: smooth gradients with a little grain.
std::vector<uint8_t> Picture(bool jpeg, int w, int h) {
  std::vector<uint32_t> argb(size_t(w) * h);
  uint32_t grain = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      grain = grain * 1103515245u + 12345u;
      const int n = int(grain >> 28);
      const uint32_t r = uint32_t((x * 255 / w + n) & 0xFF), g = uint32_t((y * 255 / h + n) & 0xFF),
                     b = uint32_t(((x + y) * 127 / (w + h) + n) & 0xFF);
      argb[size_t(y) * w + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  }
  return zor::test::EncodePicture(jpeg ? zor::test::PictureFile::Jpeg : zor::test::PictureFile::Png, uint32_t(w),
                                  uint32_t(h), argb, false);
}

void SetRate(benchmark::State& state, int w, int h) {
  state.counters["MP/s"] = benchmark::Counter(double(w) * h / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_StbDecode(benchmark::State& state) {
  const int w = int(state.range(1)), h = int(state.range(2));
  const auto file = Picture(state.range(0) != 0, w, h);
  for (auto _ : state) {
    int x, y, c;
    stbi_uc* p = stbi_load_from_memory(file.data(), int(file.size()), &x, &y, &c, 4);
    benchmark::DoNotOptimize(p);
    stbi_image_free(p);
  }
  SetRate(state, w, h);
}

void BM_DecodeToTexture(benchmark::State& state) {
  const int w = int(state.range(1)), h = int(state.range(2));
  const auto file = Picture(state.range(0) != 0, w, h);
  for (auto _ : state) {
    auto image = zor::LoadTextureImage(file, {});
    benchmark::DoNotOptimize(image);
  }
  SetRate(state, w, h);
}

void BM_DecodeAndUpload(benchmark::State& state) {
  const int w = int(state.range(1)), h = int(state.range(2));
  const auto file = Picture(state.range(0) != 0, w, h);
  zor::gfx::RecordingDevice device(64, 64);
  for (auto _ : state) {
    auto texture = zor::CreateTextureFromMemory(device, file, {});
    benchmark::DoNotOptimize(texture);
  }
  SetRate(state, w, h);
}

// Decode + texture over stb_image's decode alone, as the counter "ratio": both
// are timed in the same iterations, one after the other, so that a machine
// busy with other work weighs on both alike.
void BM_TextureOverDecode(benchmark::State& state) {
  const int w = int(state.range(1)), h = int(state.range(2));
  const auto file = Picture(state.range(0) != 0, w, h);
  zor::gfx::RecordingDevice device(64, 64);
  using Clock = std::chrono::steady_clock;
  Clock::duration decode{}, texture{};
  for (auto _ : state) {
    const auto start = Clock::now();
    int x, y, c;
    stbi_uc* p = stbi_load_from_memory(file.data(), int(file.size()), &x, &y, &c, 4);
    benchmark::DoNotOptimize(p);
    stbi_image_free(p);
    const auto decoded = Clock::now();
    auto made = zor::CreateTextureFromMemory(device, file, {});
    benchmark::DoNotOptimize(made);
    made = {};
    texture += Clock::now() - decoded;
    decode += decoded - start;
  }
  state.counters["ratio"] = double(texture.count()) / double(decode.count());
}

// {jpeg?, width, height}: a power-of-two picture and one the loader stretches.
void Sizes(benchmark::internal::Benchmark* b) {
  for (int jpeg : {0, 1}) {
    b->Args({jpeg, 1024, 1024});
    b->Args({jpeg, 1000, 750});
  }
  b->ArgNames({"jpeg", "w", "h"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_StbDecode)->Apply(Sizes);
BENCHMARK(BM_DecodeToTexture)->Apply(Sizes);
BENCHMARK(BM_DecodeAndUpload)->Apply(Sizes);
BENCHMARK(BM_TextureOverDecode)->Apply(Sizes);

}  // namespace
