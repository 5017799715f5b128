// One frame of a particle tree of 100 000 particles (8 picture nodes of
// 12 500 flowing particles, each with its turn): the tree stepped at 1/60 s and
// its sprites written, against a plain kinematics loop over as many records.
// The frame is bound by memory, the plain loop is not: "mem_ns_line", what the
// memory gave a core around the frame, tells a busy host from a slower frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/host_share.h"
#include "bench/support/plain_kinematics.h"
#include "geom2d/shapes/figure_shapes.h"
#include "particles/physics/nest_physics.h"
#include "particles/physics/physics_classes.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/picture_node.h"
#include "tests/support/cpu_time.h"

namespace zor {
namespace {

constexpr int kNodes = 8;
constexpr uint32_t kPerNode = 12500;
constexpr int kParticles = kNodes * int(kPerNode);
constexpr float kStep = 1.0f / 60;

double plain_seconds = 0;

void BM_PlainKinematics(benchmark::State& state) { plain_seconds = bench::PlainKinematics(state, kParticles, kStep); }

std::unique_ptr<ZOR_PtclSys_Obj> FlowingTree() {
  RegisterParticlePhysicsClasses();
  ZOR_PtclSys_Constructor tree;
  std::vector<ZOR_PtclSysNode_Picture*> nodes;
  for (int n = 0; n < kNodes; ++n) {
    auto flow = std::make_unique<ZOR_PtclSysPhys_Flow>();
    auto area = std::make_unique<ZOR_VGeom2D_Rect>();
    area->width.SetValue(800);
    area->height.SetValue(450);
    flow->origin.SetGeom(std::move(area));
    flow->count.value = kPerNode;
    flow->flow.last.SetValue(20);
    auto& node = tree.root->AddChildNode(std::make_unique<ZOR_PtclSysNode_Picture>());
    node.physics = TQ_SafePtr<ZOR_PtclSys_Physics>(flow.release());
    node.rotation->angle->spread.SetValue(45);
    node.size.value = 16;
    nodes.push_back(&node);
  }
  std::unique_ptr<TQ_ABObj> made = tree.CreateRenderObject();
  // A frame to write the sprites with (no device: the buffers are in memory).
  for (ZOR_PtclSysNode_Picture* node : nodes) {
    node->texture.AssignValue(TQ_SafePtr<ZOR_TextureSRC>(new ZOR_ImgFileTex));
    FrameTextureSet frame;
    frame.width = frame.height = 64;
    node->texture.entries = {frame};
  }
  return std::unique_ptr<ZOR_PtclSys_Obj>(static_cast<ZOR_PtclSys_Obj*>(made.release()));
}

void BM_ParticleTreeFrame(benchmark::State& state) {
  std::unique_ptr<ZOR_PtclSys_Obj> object = FlowingTree();
  float t = 0;
  object->Update(t);
  const double memory_before = bench::MemoryNsPerLine();
  const double start = test::CpuSeconds();
  for (auto _ : state) {
    t += kStep;
    object->Update(t);
    benchmark::DoNotOptimize(object->Buffer(0)->quadVertices.data());
  }
  const double seconds = (test::CpuSeconds() - start) / double(state.iterations());
  state.counters["mem_ns_line"] = (memory_before + bench::MemoryNsPerLine()) / 2;
  state.SetItemsProcessed(state.iterations() * kParticles);
  state.counters["ms_per_frame"] = seconds * 1000;
  if (plain_seconds > 0) state.counters["x_plain"] = seconds / plain_seconds;
}

BENCHMARK(BM_PlainKinematics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticleTreeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zor
