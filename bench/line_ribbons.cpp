// Ribbons of the line kinds. BM_PlainRibbonLoop is the baseline: a bare loop
// that writes one quad per path sample of a 50-node path (about 5 000), its
// edges half a width either side, with no envelope, colour or repeat.
// BM_GrowingLineRibbon rebuilds the whole ribbon of a growing line on the same
// path; it reports "x_plain", its time over the baseline's, "quads" and
// "allocs", the allocations of one rebuild (none once the buffer has grown).
// BM_ShootingStreaks steps a shooting line holding about 200 live streaks and
// writes their ribbons, one frame per iteration ("streaks", "quads", "allocs").
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/allocation_count.h"
#include "bench/support/recording_stage.h"
#include "core/random.h"
#include "core/timing/timeline.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/lines/growing_line.h"
#include "particles/presets/lines/shooting_line.h"
#include "tests/support/cpu_time.h"

namespace {

using namespace zor;

constexpr int kNodes = 50;
double plain_seconds = 0;

// A zig-zag of 50 nodes 100 pixels apart across the picture.
void ZigZag(SplinePath& path) {
  path.nodes.clear();
  for (int i = 0; i < kNodes; ++i) {
    auto* node = new DX_BSplinePnt(40.0f + 15.0f * float(i), i % 2 == 0 ? 100.0f : 199.0f);
    path.nodes.push_back(TQ_SafePtr<DX_BSplinePnt>(node));
  }
}

// A timeline that keeps the line visible (births at full rate) until told otherwise.
class ShownTimeline final : public ZOR_Timing {
 public:
  bool Save(TQ_IOF_Archive&) const override { return true; }
};

template <class T>
std::unique_ptr<ZOR_ParticleSystemMech> Attached(std::unique_ptr<T> line, T*& out) {
  out = line.get();
  auto mech = std::make_unique<ZOR_ParticleSystemMech>(std::move(line));
  out->Attach(*mech);
  FrameTextureSet frames;
  frames.textures = {CurrentDevice()->CreateTexture(16, 8, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED)};
  frames.aspect = 0.5f;
  out->line.textures = {frames};
  return mech;
}

void Report(benchmark::State& state, double seconds, size_t allocations, uint32_t quads) {
  state.counters["quads"] = double(quads);
  state.counters["allocs"] = double(allocations) / double(state.iterations());
  if (plain_seconds > 0) state.counters["x_plain"] = seconds / double(state.iterations()) / plain_seconds;
}

void BM_PlainRibbonLoop(benchmark::State& state) {
  bench::RecordingStage stage;
  ZOR_GrovingLine* line = nullptr;
  auto mech = Attached(std::make_unique<ZOR_GrovingLine>(), line);
  ZigZag(line->path);
  line->SamplePath();
  const CurveSamples samples = line->samples;
  std::vector<SpriteVertex> quads(samples.size() * 4);
  const float half = 4;
  const double start = test::CpuSeconds();
  for (auto _ : state) {
    for (size_t i = 0; i + 1 < samples.size(); ++i) {
      const CurveSample& a = samples[i];
      const CurveSample& b = samples[i + 1];
      const Vec3 na{-a.tangent.y * half, a.tangent.x * half, 0}, nb{-b.tangent.y * half, b.tangent.x * half, 0};
      SpriteVertex* q = &quads[4 * i];
      q[0] = {a.position.x + na.x, a.position.y + na.y, 0, 0xFFFFFFFF, 0, 0};
      q[1] = {b.position.x + nb.x, b.position.y + nb.y, 0, 0xFFFFFFFF, 0, 1};
      q[2] = {a.position.x - na.x, a.position.y - na.y, 0, 0xFFFFFFFF, 1, 0};
      q[3] = {b.position.x - nb.x, b.position.y - nb.y, 0, 0xFFFFFFFF, 1, 1};
    }
    benchmark::DoNotOptimize(quads.data());
    benchmark::ClobberMemory();
  }
  plain_seconds = (test::CpuSeconds() - start) / double(state.iterations());
  state.counters["quads"] = double(samples.size() - 1);
}

void BM_GrowingLineRibbon(benchmark::State& state) {
  bench::RecordingStage stage;
  ZOR_GrovingLine* line = nullptr;
  auto mech = Attached(std::make_unique<ZOR_GrovingLine>(), line);
  ZigZag(line->path);
  line->SamplePath();
  line->widthParams.width.SetValue(8);
  const float length = line->PathLength();
  line->headLength = length;  // as the line's own update sets it when grown
  line->BuildRibbon(0, length);  // the buffer grown once
  size_t allocations = 0;
  const double start = test::CpuSeconds();
  for (auto _ : state) {
    const size_t before = bench::AllocationCount();
    line->BuildRibbon(0, length);
    allocations += bench::AllocationCount() - before;
  }
  Report(state, test::CpuSeconds() - start, allocations, mech->Buffer(0)->Count());
  state.counters["samples"] = double(line->samples.size());
}

void BM_ShootingStreaks(benchmark::State& state) {
  bench::RecordingStage stage;
  SRand(1);
  ZOR_ShootingLine* line = nullptr;
  auto mech = Attached(std::make_unique<ZOR_ShootingLine>(), line);
  ZigZag(line->path);
  line->ResamplePath();
  line->headSpeed.SetValue(100);  // the path of about 5 000 pixels takes 50 s
  line->tailLength.value = 150;
  line->widthParams.width.SetValue(4);
  line->counter.minInterval.value = 0.1f;
  line->counter.maxInterval.value = 0.1f;
  auto timeline = std::make_unique<ShownTimeline>();
  ShownTimeline& shown = *timeline;
  line->timing.SetTimeline(std::move(timeline));
  float t = 0;
  mech->Update(t);
  for (int frame = 0; frame < 2000 && line->streaks.size() < 200; ++frame) mech->Update(t += 0.1f);
  shown.value = 0;  // no more births: the streaks measured are these
  size_t allocations = 0;
  const double start = test::CpuSeconds();
  for (auto _ : state) {
    const size_t before = bench::AllocationCount();
    mech->Update(t += 1.0f / 60);
    allocations += bench::AllocationCount() - before;
  }
  Report(state, test::CpuSeconds() - start, allocations, mech->Buffer(1) ? mech->Buffer(1)->Count() : 0);
  state.counters["streaks"] = double(line->streaks.size());
}

BENCHMARK(BM_PlainRibbonLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrowingLineRibbon)->Unit(benchmark::kMicrosecond);
// A bounded run: the streaks travel on while measured and must stay alive.
BENCHMARK(BM_ShootingStreaks)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
