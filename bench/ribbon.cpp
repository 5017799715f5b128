// One trail rebuild: straight-skeleton offset of an open polyline and its
// ribbon mesh, as particle trails do every frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/random.h"
#include "geom2d/ribbon_builder.h"
#include "geom2d/straight_skeleton.h"
#include "tests/support/memory_buffer.h"

namespace zor {
namespace {

std::vector<Vec3> WanderingTrail(int n) {
  SRand(3);
  std::vector<Vec3> points;
  float x = 0, y = 0, heading = 0;
  for (int i = 0; i < n; ++i) {
    points.push_back({x, y, 0});
    heading += (RandUnit() - 0.5f) * 1.2f;
    x += std::cos(heading) * 4;
    y += std::sin(heading) * 4;
  }
  return points;
}

void BM_TrailRebuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<Vec3> points = WanderingTrail(n);
  ZOR_StraightSkeletonOffset offsetter;
  testing::MemoryBuffer<RibbonVertex> vertices(1024);
  testing::MemoryBuffer<uint16_t> indices(3072);
  auto builder = offsetter.CreateMeshBuilder(indices, vertices);
  for (auto _ : state) {
    offsetter.SetPoints(static_cast<uint32_t>(n), [&](uint32_t i) { return points[i]; });
    offsetter.Compute(6);
    uint32_t triangles = 0, vertexCount = 0;
    // Trails longer than one 16-bit buffer are refused whole by the builder;
    // the offset itself is still computed and timed.
    builder->Build(triangles, vertexCount, [](uint32_t i, float& w, uint32_t& c) {
      w = 6;
      c = 0xFFFFFFFF;
    });
    benchmark::DoNotOptimize(vertexCount);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_TrailRebuild)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace zor
