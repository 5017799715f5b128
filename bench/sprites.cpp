// A flow field of 16 000 sprites with its four edge rules, stepped and its
// quads written frame after frame, as its render object does. BM_PlainQuads
// is the baseline: a loop that moves as many points and writes their quads,
// without any of the field's rules. BM_FlowField reports "x_plain", its time
// over the baseline's (the goal is 4 or less), and "allocs_per_frame" (the
// goal is 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/composition/register_all_classes.h"
#include "player/document/doc_res_manager.h"
#include "player/render/vertex_layouts.h"
#include "scene/sprites/flow.h"
#include "scene/sprites/sprite_array_obj.h"
#include "tests/support/cpu_time.h"

namespace {

std::atomic<uint64_t> allocations{0};

}  // namespace

// Every allocation of the program is counted here; the frees that go with
// them are the C library's, which the compiler cannot see pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace zor;

constexpr uint32_t kSprites = 16000;
constexpr float kFrame = 1.0f / 60.0f;
double plain_seconds = 0;

void BM_PlainQuads(benchmark::State& state) {
  struct Point {
    float x, y, vx, vy;
  };
  std::vector<Point> points(kSprites);
  for (uint32_t i = 0; i < kSprites; ++i) points[i] = {float(i % 400), float(i % 300), 30.0f, -20.0f};
  std::vector<SpriteVertex> quads(4 * kSprites);
  const double start = test::CpuSeconds();
  for (auto _ : state) {
    SpriteVertex* v = quads.data();
    for (Point& p : points) {
      p.x += p.vx * kFrame;
      p.y += p.vy * kFrame;
      if (p.x > 400) p.x -= 400;
      if (p.y < 0) p.y += 300;
      *v++ = {p.x - 5, p.y + 5, 0, 0xFFFFFFFF, 0, 1};
      *v++ = {p.x - 5, p.y - 5, 0, 0xFFFFFFFF, 0, 0};
      *v++ = {p.x + 5, p.y + 5, 0, 0xFFFFFFFF, 1, 1};
      *v++ = {p.x + 5, p.y - 5, 0, 0xFFFFFFFF, 1, 0};
    }
    benchmark::DoNotOptimize(quads.data());
    benchmark::ClobberMemory();
  }
  plain_seconds = (test::CpuSeconds() - start) / double(state.iterations());
}

void BM_FlowField(benchmark::State& state) {
  RegisterAllClasses();
  TQ_DocResManager document;
  document.ViewSettings().pictureWidth = 400;
  document.ViewSettings().pictureHeight = 300;
  document.MakeCurrent();
  TQ_FlowConstructor field;
  field.count.value = kSprites;
  field.size.value = 10;
  field.angle.SetValue(35);
  field.flowSpeed = 80.0f;
  field.wobbleAmplitude.SetValue(5);
  field.wobbleRate.SetValue(8);
  field.orientation.value = TQ_FlowConstructor::kMirroredX;
  const int32_t modes[4] = {TQ_BoundControl::kLeave, TQ_BoundControl::kBounce, TQ_BoundControl::kTurnBack,
                            TQ_BoundControl::kLeave};
  for (int i = 0; i < 4; ++i) {
    TQ_BoundControl& rule = field.bounds[size_t(i)];
    rule.mode.value = modes[i];
    rule.fadeOutTime.value = 300;
    rule.fadeInTime.value = 300;
    rule.maxWait.value = 500;
  }
  TQ_SpriteArrayObj object(field.Clone());
  float t = 0;
  for (int i = 0; i < 600; ++i) object.Update(t += kFrame);  // sprites spread over every edge state
  const uint64_t allocated = allocations.load();
  const double start = test::CpuSeconds();
  for (auto _ : state) {
    object.Update(t += kFrame);
    benchmark::DoNotOptimize(object.Geometry().Vertices().data());
  }
  const double seconds = (test::CpuSeconds() - start) / double(state.iterations());
  state.counters["allocs_per_frame"] = double(allocations.load() - allocated) / double(state.iterations());
  if (plain_seconds > 0) state.counters["x_plain"] = seconds / plain_seconds;
}

BENCHMARK(BM_PlainQuads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlowField)->Unit(benchmark::kMicrosecond);

}  // namespace
