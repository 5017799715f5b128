// A flow field of 16 000 sprites with its four edge rules, stepped and its
// quads written frame after frame, as its render object does. BM_PlainQuads
// is the baseline: a loop that moves as many points and writes their quads,
// without any of the field's rules. BM_FlowField reports "x_plain", its time
// over the baseline's (the goal is 4 or less), and "allocs_per_frame" (the
// goal is 0). The machine is shared, so the two take turns in short blocks
// and the ratio is the median of the blocks' ratios: a change of load then
// weighs on both sides alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "app/composition/register_all_classes.h"
#include "bench/support/allocation_count.h"
#include "player/document/doc_res_manager.h"
#include "player/render/vertex_layouts.h"
#include "scene/sprites/flow.h"
#include "scene/sprites/sprite_array_obj.h"
#include "tests/scene/sprites/flow_with_edges.h"
#include "tests/support/cpu_time.h"

namespace {

using namespace zor;

constexpr uint32_t kSprites = 16000;
constexpr float kFrame = 1.0f / 60.0f;
// Frames of each side in one turn.
constexpr int kBlockFrames = 20;

// As many points as sprites, moved and written as quads with no rules.
class PlainQuads {
 public:
  PlainQuads() : points_(kSprites), quads_(4 * kSprites) {
    for (uint32_t i = 0; i < kSprites; ++i) points_[i] = {float(i % 400), float(i % 300), 30.0f, -20.0f};
  }
  void Frame() {
    SpriteVertex* v = quads_.data();
    for (Point& p : points_) {
      p.x += p.vx * kFrame;
      p.y += p.vy * kFrame;
      if (p.x > 400) p.x -= 400;
      if (p.y < 0) p.y += 300;
      *v++ = {p.x - 5, p.y + 5, 0, 0xFFFFFFFF, 0, 1};
      *v++ = {p.x - 5, p.y - 5, 0, 0xFFFFFFFF, 0, 0};
      *v++ = {p.x + 5, p.y + 5, 0, 0xFFFFFFFF, 1, 1};
      *v++ = {p.x + 5, p.y - 5, 0, 0xFFFFFFFF, 1, 0};
    }
    benchmark::DoNotOptimize(quads_.data());
    benchmark::ClobberMemory();
  }

 private:
  struct Point {
    float x, y, vx, vy;
  };
  std::vector<Point> points_;
  std::vector<SpriteVertex> quads_;
};

void BM_PlainQuads(benchmark::State& state) {
  PlainQuads plain;
  for (auto _ : state) plain.Frame();
}

void BM_FlowField(benchmark::State& state) {
  RegisterAllClasses();
  TQ_DocResManager document;
  document.ViewSettings().pictureWidth = 400;
  document.ViewSettings().pictureHeight = 300;
  document.MakeCurrent();
  TQ_FlowConstructor field;
  field.count.value = kSprites;
  test::FlowWithEdges(field);
  TQ_SpriteArrayObj object(field.Clone());
  float t = 0;
  for (int i = 0; i < 600; ++i) object.Update(t += kFrame);  // sprites spread over every edge state
  PlainQuads plain;
  std::vector<double> ratios;
  ratios.reserve(1 << 16);
  uint64_t allocated = 0;
  int64_t frames = 0;
  double flow_seconds = 0;
  // One iteration is one turn; its time is the flow's frames of the turn.
  for (auto _ : state) {
    const uint64_t allocations_before = bench::AllocationCount();
    const double start = test::CpuSeconds();
    for (int i = 0; i < kBlockFrames; ++i) {
      object.Update(t += kFrame);
      benchmark::DoNotOptimize(object.Geometry().Vertices().data());
    }
    const double middle = test::CpuSeconds();
    allocated += bench::AllocationCount() - allocations_before;
    for (int i = 0; i < kBlockFrames; ++i) plain.Frame();
    const double end = test::CpuSeconds();
    state.SetIterationTime(middle - start);
    flow_seconds += middle - start;
    if (ratios.size() < ratios.capacity() && end > middle) ratios.push_back((middle - start) / (end - middle));
    frames += kBlockFrames;
  }
  state.counters["frame_us"] = flow_seconds * 1e6 / double(frames);
  state.counters["allocs_per_frame"] = double(allocated) / double(frames);
  if (!ratios.empty()) {
    std::nth_element(ratios.begin(), ratios.begin() + ptrdiff_t(ratios.size() / 2), ratios.end());
    state.counters["x_plain"] = ratios[ratios.size() / 2];
  }
}

BENCHMARK(BM_PlainQuads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlowField)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
