// A 3D text of 400 letters hopping on an arc, stepped frame after frame by
// ZOR_3DTex::Update. BM_PlainLetters is the baseline: a flat loop building as
// many translation x rotation products. BM_Text3D reports "x_plain", its time
// over the baseline's (the goal is 3 or less), and "allocs_per_frame" (the
// goal is 0). The two take turns in short blocks and the ratio is the median
// of the blocks' ratios, steady under a changing load.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/support/interleaved_blocks.h"
#include "core/math/matrix.h"
#include "scene/texts/text_3d.h"

namespace {

using namespace zor;

constexpr size_t kLetters = 400;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBlockFrames = 20;

class PlainLetters {
 public:
  PlainLetters() : matrices_(kLetters) {}
  void Frame() {
    t_ += kFrame;
    for (size_t i = 0; i < kLetters; ++i) {
      const float phase = t_ - float(i) * 0.05f;
      matrices_[i] = MatrixTranslation(0, std::sin(phase), 0) * MatrixRotationZ(float(i) * 0.01f + phase);
    }
    benchmark::DoNotOptimize(matrices_.data());
  }

 private:
  std::vector<Matrix> matrices_;
  float t_ = 0;
};

// 400 letters 10 units apart, hopping one after another, bent onto a 120-degree arc.
std::unique_ptr<ZOR_3DTex> HoppingArc() {
  auto text = std::make_unique<ZOR_3DTex>();
  text->style.font.size.value = 2;
  text->position.value = {400, 300, 0};
  text->textBounds.corners[3].value = {10.0f * kLetters, 10, 0};
  for (size_t i = 0; i < kLetters; ++i) {
    const float x = 10.0f * float(i);
    text->letterBounds.push_back({Vec3{x, 0, 0}, Vec3{x, 10, 0}, Vec3{x + 8, 0, 0}, Vec3{x + 8, 10, 0}});
  }
  text->letterMotion.value = ZOR_3DTex::kHop;
  text->letterAmplitude.value = 50;
  text->letterSpeed.SetValue(100);
  text->letterDelay.SetValue(50);
  text->textMotion.value = ZOR_3DTex::kTurn;
  text->textSpeed.SetValue(30);
  text->arcAngle.SetValue(120);
  text->arcSide.value = 1;
  text->Restart();
  return text;
}

void BM_PlainLetters(benchmark::State& state) {
  PlainLetters plain;
  for (auto _ : state) plain.Frame();
}

void BM_Text3D(benchmark::State& state) {
  auto text = HoppingArc();
  float t = 0;
  text->Update(t);  // sizes the letter matrices once
  PlainLetters plain;
  bench::RunInterleavedBlocks(
      state, kBlockFrames,
      [&] {
        t += kFrame;
        text->Update(t);
      },
      [&] { plain.Frame(); });
  benchmark::DoNotOptimize(text->letterMatrices.data());
}

BENCHMARK(BM_PlainLetters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Text3D)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
