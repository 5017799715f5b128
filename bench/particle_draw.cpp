// What the particle tree's looks and trails cost on the processor.
// (1) One frame of 100 000 flowing particles in 8 picture nodes whose radial
//     glow is on (a second buffer of soft sprites), against a plain
//     kinematics loop over as many records.
// (2) 1 000 trails stepped and their bands built, against the straight-
//     skeleton offset and band alone on the same polylines.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/allocation_count.h"
#include "bench/support/plain_kinematics.h"
#include "core/graphs/value_graph.h"
#include "geom2d/shapes/figure_shapes.h"
#include "particles/physics/draw_classes.h"
#include "particles/physics/nest_physics.h"
#include "particles/tree/band_mesh.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/picture_node.h"
#include "particles/tree/render_buffer.h"
#include "particles/tree/trace_node.h"
#include "tests/support/cpu_time.h"

namespace zor {
namespace {

constexpr int kNodes = 8;
constexpr uint32_t kPerNode = 12500;
constexpr int kParticles = kNodes * int(kPerNode);
constexpr uint32_t kTrails = 1000;
constexpr float kStep = 1.0f / 60;

double plain_seconds = 0, band_seconds = 0;

// A flow of `count` over the picture, drawn by a picture node under `parent`.
template <class N = ZOR_PtclSysNode_Picture>
N& FlowNode(ZOR_PtclSys_Node& parent, uint32_t count) {
  auto flow = std::make_unique<ZOR_PtclSysPhys_Flow>();
  auto area = std::make_unique<ZOR_VGeom2D_Rect>();
  area->width.SetValue(800);
  area->height.SetValue(450);
  flow->origin.SetGeom(std::move(area));
  flow->count.value = count;
  flow->flow.last.SetValue(20);
  auto& node = static_cast<N&>(parent.AddChildNode(std::make_unique<N>()));
  node.physics = TQ_SafePtr<ZOR_PtclSys_Physics>(flow.release());
  node.size.value = 16;
  // A frame to write the sprites with (no device: the buffers are in memory).
  node.texture.AssignValue(TQ_SafePtr<ZOR_TextureSRC>(new ZOR_ImgFileTex));
  FrameTextureSet frame;
  frame.width = frame.height = 64;
  node.texture.entries = {frame};
  return node;
}

std::unique_ptr<ZOR_PtclSys_Obj> Made(ZOR_PtclSys_Constructor& tree) {
  std::unique_ptr<TQ_ABObj> made = tree.CreateRenderObject();
  return std::unique_ptr<ZOR_PtclSys_Obj>(static_cast<ZOR_PtclSys_Obj*>(made.release()));
}

// Frames of `object` for every iteration; the CPU seconds of one, and its
// heap allocations as a counter.
double FrameSeconds(benchmark::State& state, ZOR_PtclSys_Obj& object, float& t) {
  const uint64_t allocations = bench::AllocationCount();
  const double start = test::CpuSeconds();
  for (auto _ : state) {
    t += kStep;
    object.Update(t);
    benchmark::DoNotOptimize(object.Buffer(0)->quadVertices.data());
  }
  const double seconds = (test::CpuSeconds() - start) / double(state.iterations());
  state.counters["allocs_per_frame"] = double(bench::AllocationCount() - allocations) / double(state.iterations());
  return seconds;
}

void BM_PlainKinematics(benchmark::State& state) { plain_seconds = bench::PlainKinematics(state, kParticles, kStep); }

void BM_RadialGlowFrame(benchmark::State& state) {
  RegisterParticleDrawClasses();
  ZOR_PtclSys_Constructor tree;
  for (int n = 0; n < kNodes; ++n) {
    auto& node = FlowNode(*tree.root, kPerNode);
    node.rotation->angle->spread.SetValue(45);
    node.options.radialGlow.enabled.value = 1;
  }
  std::unique_ptr<ZOR_PtclSys_Obj> object = Made(tree);
  float t = 0;
  object->Update(t);
  const double seconds = FrameSeconds(state, *object, t);
  state.SetItemsProcessed(state.iterations() * kParticles);
  state.counters["ms_per_frame"] = seconds * 1000;
  if (plain_seconds > 0) state.counters["x_plain"] = seconds / plain_seconds;
}

void Constant(GraphedJitterValue& value, uint32_t base) {
  value.jitter.base.SetValue(base);
  value.graph.SetGraph(TQ_SafePtr<ZOR_VGraph>(new ZOR_VGraph_Const), nullptr);
}

// A flow of kTrails with a trail behind each, stepped until the trails are full.
struct Trails {
  Trails() {
    RegisterParticleDrawClasses();
    ZOR_PtclSysNode_Picture& flow = FlowNode(*tree.root, kTrails);
    trace = &FlowNode<ZOR_PtclSysNode_Trace>(flow, 1);
    trace->enabled.value = 1;
    Constant(trace->traceLine->lifetime, 20);  // tenths of a second
    Constant(trace->traceLine->width, 6);
    Constant(trace->traceLine->opacity, 100);
    object = Made(tree);
    for (int i = 0; i < 180; ++i) object->Update(t += kStep);
  }
  // The polylines the trails hold now.
  std::vector<std::vector<Vec3>> Polylines() const {
    std::vector<std::vector<Vec3>> out;
    for (const TraceTrail& trail : trace->traceLine->trails) {
      std::vector<Vec3>& line = out.emplace_back();
      for (const TracePoint& p : trail.points) line.push_back(p.position);
    }
    return out;
  }
  ZOR_PtclSys_Constructor tree;
  ZOR_PtclSysNode_Trace* trace = nullptr;
  std::unique_ptr<ZOR_PtclSys_Obj> object;
  float t = 0;
};

void BM_OffsetAndBandAlone(benchmark::State& state) {
  const Trails trails;
  const std::vector<std::vector<Vec3>> lines = trails.Polylines();
  size_t points = 0;
  for (const auto& line : lines) points += line.size();
  ZOR_StraightSkeletonOffset offsetter;
  PtclSysRenderBuffer buffer;
  BandScratch scratch;
  auto build = [&] {
    BandWriter bands(buffer, scratch);
    for (const auto& line : lines) {
      if (line.size() < 2) continue;
      offsetter.SetPoints(uint32_t(line.size()), [&](uint32_t i) { return line[i]; });
      offsetter.Compute(3);
      bands.Append(offsetter, [](uint32_t, float& halfWidth, uint32_t& argb) {
        halfWidth = 3;
        argb = 0xFFFFFFFF;
      });
    }
    benchmark::DoNotOptimize(buffer.meshIndices.data());
  };
  build();  // the scratch memory grown once, as the trails' has been
  const double start = test::CpuSeconds();
  for (auto _ : state) build();
  band_seconds = (test::CpuSeconds() - start) / double(state.iterations());
  state.counters["trails"] = double(lines.size());
  state.counters["points_per_trail"] = lines.empty() ? 0 : double(points) / double(lines.size());
  state.counters["ms_per_frame"] = band_seconds * 1000;
}

void BM_TrailsStepAndBuild(benchmark::State& state) {
  Trails trails;
  const double seconds = FrameSeconds(state, *trails.object, trails.t);
  state.counters["ms_per_frame"] = seconds * 1000;
  if (band_seconds > 0) state.counters["x_band_alone"] = seconds / band_seconds;
}

BENCHMARK(BM_PlainKinematics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RadialGlowFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetAndBandAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrailsStepAndBuild)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zor
