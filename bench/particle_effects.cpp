// Particle effects and text particles, each against the plain kinematics loop
// over as many records ("x_plain", the frame's time over the loop's):
// - BM_EffectsTreeFrame: 100 000 flowing particles (8 picture nodes of 12 500),
//   every particle carrying its own pulsation, colour-table and spin copies;
//   stepped at 1/60 s and its sprites written. Goal: at most 60 x its loop.
// - BM_CrawlingTextFrame: 10 000 glyph particles of a crawling text on a
//   timeline, each with its appear and disappear fades, stepped and its glyph
//   quads written. Goal: at most 40 x its loop.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/plain_kinematics.h"
#include "core/random.h"
#include "geom2d/shapes/figure_shapes.h"
#include "particles/physics/nest_physics.h"
#include "particles/physics/physics_classes.h"
#include "particles/physics/text_node.h"
#include "particles/physics/text_physics.h"
#include "particles/tree/angle_effects.h"
#include "particles/tree/colour_effects.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/picture_node.h"
#include "particles/tree/time_func_effects.h"
#include "tests/support/cpu_time.h"

namespace zor {
namespace {

constexpr int kNodes = 8;
constexpr uint32_t kPerNode = 12500;
constexpr size_t kParticles = size_t(kNodes) * kPerNode;
constexpr size_t kGlyphs = 10000;
constexpr float kStep = 1.0f / 60;

double plain_tree_seconds = 0;
double plain_text_seconds = 0;

std::unique_ptr<ZOR_VGeom2D_Rect> Area(uint32_t w, uint32_t h) {
  auto area = std::make_unique<ZOR_VGeom2D_Rect>();
  area->width.SetValue(w);
  area->height.SetValue(h);
  return area;
}

std::unique_ptr<ZOR_PtclSys_Obj> Made(ZOR_PtclSys_Constructor& tree) {
  std::unique_ptr<TQ_ABObj> made = tree.CreateRenderObject();
  return std::unique_ptr<ZOR_PtclSys_Obj>(static_cast<ZOR_PtclSys_Obj*>(made.release()));
}

// A frame to write the sprites with (no device: the buffers are in memory).
void GiveFrame(ZOR_PtclSysNode_Picture& node) {
  node.texture.AssignValue(TQ_SafePtr<ZOR_TextureSRC>(new ZOR_ImgFileTex));
  FrameTextureSet frame;
  frame.width = frame.height = 64;
  node.texture.entries = {frame};
}

template <class E>
E& AddEffect(ZOR_PtclSysNode_Picture& node) {
  auto* effect = new ZOR_PtclSysEffect<E>;
  node.effects.Add(TQ_SafePtr<ZOR_ParticlSystem_Effect>(effect));
  return *effect;
}

// Steps `object` once per iteration; `plain` is the baseline's seconds.
void RunFrames(benchmark::State& state, ZOR_PtclSys_Obj& object, size_t particles, double plain) {
  float t = 0;
  object.Update(t);
  object.Update(t += kStep);  // every particle made and carrying its copies
  const double start = test::CpuSeconds();
  for (auto _ : state) {
    object.Update(t += kStep);
    benchmark::DoNotOptimize(object.Buffer(0)->quadVertices.data());
  }
  const double seconds = (test::CpuSeconds() - start) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * int64_t(particles));
  state.counters["ms_per_frame"] = seconds * 1000;
  if (plain > 0) state.counters["x_plain"] = seconds / plain;
}

void BM_PlainKinematics100k(benchmark::State& state) {
  plain_tree_seconds = bench::PlainKinematics(state, kParticles, kStep);
}
void BM_PlainKinematics10k(benchmark::State& state) {
  plain_text_seconds = bench::PlainKinematics(state, kGlyphs, kStep);
}

void BM_EffectsTreeFrame(benchmark::State& state) {
  RegisterParticlePhysicsClasses();
  SRand(1);
  ZOR_PtclSys_Constructor tree;
  std::vector<ZOR_PtclSysNode_Picture*> nodes;
  for (int n = 0; n < kNodes; ++n) {
    auto flow = std::make_unique<ZOR_PtclSysPhys_Flow>();
    flow->origin.SetGeom(Area(800, 450));
    flow->count.value = kPerNode;
    flow->flow.last.SetValue(20);
    auto& node = tree.root->AddChildNode(std::make_unique<ZOR_PtclSysNode_Picture>());
    node.physics = TQ_SafePtr<ZOR_PtclSys_Physics>(flow.release());
    node.size.value = 16;
    AddEffect<ZOR_PtclSysEffect_Pulsation>(node);
    auto& colours = AddEffect<ZOR_PtclSysEffect_ColorV>(node);
    for (uint32_t c : {0xFF2020u, 0x20FF20u, 0x2020FFu, 0xFFFFFFu}) colours.colours->colours.Append(c);
    AddEffect<ZOR_PtclSysEffect_Spin>(node);
    nodes.push_back(&node);
  }
  std::unique_ptr<ZOR_PtclSys_Obj> object = Made(tree);
  for (ZOR_PtclSysNode_Picture* node : nodes) GiveFrame(*node);
  RunFrames(state, *object, kParticles, plain_tree_seconds);
}

void BM_CrawlingTextFrame(benchmark::State& state) {
  RegisterParticlePhysicsClasses();
  SRand(1);
  ZOR_PtclSys_Constructor tree;
  tree.timing.SetValue(ZOR_SmartTiming::kRandom);  // fades follow the object's timeline
  auto text = std::make_unique<ZOR_PtclSysPhys_CrawlingText>();
  text->origin.SetGeom(Area(800, 100));
  text->keyMap[65] = {0, 0, 0.5f, 1};
  text->appearOff.value = 0;
  text->disappearOff.value = 0;
  text->appearTime.SetValue(50);
  text->disappearTime.SetValue(50);
  text->speed.jitter.base.SetValue(100);
  GlyphPointRecord glyph;
  glyph.width = 8;
  for (size_t i = 0; i < kGlyphs; ++i)
    glyph.points.push_back({65, float(i % 100) * 8 - 400, float(i / 100) - 50, 8, 10, true});
  text->glyphs = {glyph};
  ZOR_PtclSysPhys_CrawlingText& physics = *text;
  auto& node = tree.root->AddChildNode(std::make_unique<ZOR_PtclSysNodePic_2DText>());
  node.physics = TQ_SafePtr<ZOR_PtclSys_Physics>(text.release());
  std::unique_ptr<ZOR_PtclSys_Obj> object = Made(tree);
  physics.BindOwnerNode(object->Owner().timing);
  GiveFrame(node);
  RunFrames(state, *object, kGlyphs, plain_text_seconds);
  state.counters["glyphs"] = double(object->Buffer(0)->quadCount);
}

BENCHMARK(BM_PlainKinematics100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectsTreeFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainKinematics10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrawlingTextFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zor
