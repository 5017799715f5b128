// One frame of a plant tree of 2 000 leaves, 200 trails and 50 tendrils, and
// the leaves' geometry alone against a plain loop writing as many quads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/allocation_count.h"
#include "core/random.h"
#include "particles/physics/physics_classes.h"
#include "particles/physics/point_source.h"
#include "particles/presets/plants/plant_curve.h"
#include "particles/presets/plants/plant_root.h"
#include "particles/presets/plants/plant_stem.h"
#include "particles/presets/plants/plant_trace.h"
#include "particles/tree/motion_transforms.h"
#include "tests/support/cpu_time.h"

namespace zor {
namespace {

// Both the plain loop and the leaf benchmark draw kLeaves quads, so their times can be divided by
// one another without scaling.
constexpr uint32_t kLeaves = 2000, kTrails = 200, kCurves = 50;
constexpr float kStep = 1.0f / 60;

// CPU seconds per pass, left here by BM_PlainQuads for BM_LeafGeometry to divide by. It stays 0
// when a filter leaves the plain loop out.
double plain_seconds = 0;

// What any sprite writer must do: four corners about a point, a colour and
// the texture corners.
void BM_PlainQuads(benchmark::State& state) {
  std::vector<Vec3> points(kLeaves);
  // The integer division makes rows of 800 points: point 1999 lands at x = 399, y = 20.
  for (uint32_t i = 0; i < kLeaves; ++i) points[i] = {float(i % 800), float(i / 800) * 10, 0};
  std::vector<SpriteVertex> out(size_t(kLeaves) * 4);
  const double start = test::CpuSeconds();
  for (auto _ : state) {
    for (uint32_t i = 0; i < kLeaves; ++i) {
      const Vec3 c = points[i];
      // Half of the 16 that Leaves() gives as the sprite size.
      const float hw = 8, hh = 8;
      SpriteVertex* q = &out[4 * size_t(i)];
      q[0] = {c.x - hw, c.y + hh, c.z, 0xFFFFFFFF, 0, 1};
      q[1] = {c.x - hw, c.y - hh, c.z, 0xFFFFFFFF, 0, 0};
      q[2] = {c.x + hw, c.y + hh, c.z, 0xFFFFFFFF, 1, 1};
      q[3] = {c.x + hw, c.y - hh, c.z, 0xFFFFFFFF, 1, 0};
    }
    // Nothing reads the quads, so without this pair the compiler could drop the stores being
    // timed.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  plain_seconds = (test::CpuSeconds() - start) / double(state.iterations());
  state.counters["us_per_frame"] = plain_seconds * 1e6;
}

TQ_SafePtr<PtclSysParticle> Moving(Vec3 at, Vec3 velocity) {
  TQ_SafePtr<PtclSysParticle> p(new PtclSysParticle(at));
  p->velocity = velocity;
  AttachTransform<PtclTr_Kinematic>(*p);
  return p;
}

// The leaf's particles stand still on the same grid that BM_PlainQuads uses.
std::unique_ptr<ZOR_PSTree_Leaf> Leaves() {
  auto leaf = std::make_unique<ZOR_PSTree_Leaf>(TQ_SafePtr<ZOR_PtclSys_Geometry>(new ZOR_PSGeometry_Point));
  for (uint32_t i = 0; i < kLeaves; ++i)
    leaf->geometry->particles.push_back(Moving({float(i % 800), float(i / 800) * 10, 0}, {}));
  leaf->spriteSize.value = 16;
  leaf->direction.SetValue(30);
  return leaf;
}

void BM_LeafGeometry(benchmark::State& state) {
  ZOR_PtclSys_Mesh mesh(std::make_unique<ZOR_PSTree_Root>());
  mesh.ResizeBuffers(1);
  std::unique_ptr<ZOR_PSTree_Leaf> leaf = Leaves();
  uint32_t index = 0;
  // One build before the clock starts keeps first-use costs out of the timed passes.
  leaf->BuildGeometry(mesh, index);
  const double start = test::CpuSeconds();
  for (auto _ : state) {
    // Each pass starts again from index 0, as the untimed build did.
    index = 0;
    leaf->BuildGeometry(mesh, index);
    benchmark::DoNotOptimize(mesh.Buffer(0)->vertices.data());
  }
  const double seconds = (test::CpuSeconds() - start) / double(state.iterations());
  state.counters["us_per_frame"] = seconds * 1e6;
  // Left out when no plain time was taken. With 10 us for the plain loop and 30 us here it reads
  // 3.
  if (plain_seconds > 0) state.counters["x_plain"] = seconds / plain_seconds;
}

void BM_PlantTreeFrame(benchmark::State& state) {
  RegisterParticlePhysicsClasses();
  ZOR_PSTree_Root tree;
  tree.nodes.value.emplace_back(Leaves().release());
  // Trails behind particles that circle.
  auto stem = new ZOR_PSTree_Stem(TQ_SafePtr<ZOR_PtclSys_Geometry>(new ZOR_PSGeometry_Point));
  for (uint32_t i = 0; i < kTrails; ++i) {
    // 200 steps of 0.0314 rad end at about 6.25, just short of a full turn, so the velocities fan
    // out evenly, each with speed 120.
    const float a = float(i) * 0.0314f;
    stem->geometry->particles.push_back(Moving({400, 225, 0}, {120 * std::cos(a), 120 * std::sin(a), 0}));
  }
  auto trace = new ZOR_PSTree_Trace;
  trace->geometry = TQ_SafePtr<ZOR_PtclSys_Geometry>(new ZOR_PSGeometry_Point);
  trace->lifetime.value = 1.0f;
  trace->spriteSize.value = 4;
  stem->children.value.emplace_back(trace);
  tree.nodes.value.emplace_back(stem);
  auto curve = new ZOR_PSTree_Curve;
  tree.nodes.value.emplace_back(curve);
  std::unique_ptr<TQ_ABObj> object = tree.CreateRenderObject();
  ParticleList owners;
  for (uint32_t i = 0; i < kCurves; ++i) owners.push_back(Moving({float(16 * i), 300, 0}, {}));
  curve->SpawnFrom(owners);
  float t = 0;
  // 120 steps of 1/60 bring t to about 2, twice the trace's lifetime value of 1, before anything
  // is measured. The timed loop carries on from the same t, so time never jumps back.
  for (int warm = 0; warm < 120; ++warm) object->Update(t += kStep);
  // Read after the set-up and the warm-up, so their allocations do not count.
  const uint64_t allocations = bench::AllocationCount();
  const double start = test::CpuSeconds();
  for (auto _ : state) object->Update(t += kStep);
  const double seconds = (test::CpuSeconds() - start) / double(state.iterations());
  state.counters["ms_per_frame"] = seconds * 1000;
  // An average: 3 allocations over 100 frames give 0.03.
  state.counters["allocs_per_frame"] = double(bench::AllocationCount() - allocations) / double(state.iterations());
  state.counters["trail_points"] = double(trace->PointCount());
}

// Benchmarks run in the order they are registered, so this one must stay ahead of BM_LeafGeometry,
// which needs its time.
BENCHMARK(BM_PlainQuads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LeafGeometry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlantTreeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zor
