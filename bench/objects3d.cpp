// 2 000 falling copies and 200 butterflies stepped frame after frame: their
// animators and world matrices through the node trees, as the render objects
// do. BM_PlainMatrices is the baseline: a flat loop building as many matrices
// with the same products, without nodes or animators. BM_Objects3d reports
// "x_plain", its time over the baseline's (the goal is 2 or less), and
// "allocs_per_frame" (the goal is 0). The two take turns in short blocks and
// the ratio is the median of the blocks' ratios, steady under a changing load.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "app/composition/register_all_classes.h"
#include "bench/support/interleaved_blocks.h"
#include "core/random.h"
#include "player/document/doc_res_manager.h"
#include "scene/objects3d/angles.h"
#include "scene/objects3d/butterfly.h"
#include "scene/objects3d/falling_objects.h"

namespace {

using namespace zor;
using namespace zor::objects3d;

constexpr uint32_t kCopies = 2000, kButterflies = 200;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBlockFrames = 20;

// As many matrices as the objects build, with the same products, in flat arrays.
class PlainMatrices {
 public:
  PlainMatrices() : leaves_(kCopies), bodies_(kButterflies), wings_(2 * kButterflies) {
    for (uint32_t i = 0; i < kCopies; ++i) leaves_[i].x = float(i % 800), leaves_[i].y = float(i % 450);
  }
  void Frame() {
    for (Leaf& l : leaves_) {
      l.y += 40 * 0.1f * kFrame * 50;
      for (float& a : l.angles) a += 7 * kFrame * 40;
      l.world = Scaling(2) * RotationX(l.angles[0]) * RotationZ(l.angles[1]) * RotationY(l.angles[2]) *
                (MatrixTranslation(0, 0, 50) * RotationY(l.angles[3])) * RotationX(l.angles[4]) *
                MatrixTranslation(l.x, l.y, 0);
    }
    for (size_t i = 0; i < bodies_.size(); ++i) {
      Body& b = bodies_[i];
      b.flap += kFrame * 700;
      b.x += kFrame * 50;
      Matrix w = RotationY(b.heading) * local_;
      w = RotationX(10) * RotationX(5) * w;
      w = RotationZ(b.flap * 0.1f) * w;
      w = MatrixTranslation(0, b.flap, 0) * w * MatrixTranslation(b.x, b.y, 0);
      b.world = Scaling(1) * w;
      wings_[2 * i] = wingLocal_ * RotationZ(b.flap) * b.world;
      wings_[2 * i + 1] = wingLocal_ * (RotationZ(b.flap) * MatrixScaling(-1, 1, 1)) * b.world;
    }
  }

 private:
  struct Leaf {
    float x = 0, y = 0, angles[5] = {1, 2, 3, 4, 5};
    Matrix world;
  };
  struct Body {
    float flap = 0, heading = 30, x = 0, y = 0;
    Matrix world;
  };
  std::vector<Leaf> leaves_;
  std::vector<Body> bodies_;
  std::vector<Matrix> wings_;
  Matrix local_ = Scaling(0.5f) * RotationY(90), wingLocal_ = Scaling(1);
};

void BM_PlainMatrices(benchmark::State& state) {
  PlainMatrices plain;
  for (auto _ : state) plain.Frame();
}

void BM_Objects3d(benchmark::State& state) {
  RegisterAllClasses();
  TQ_DocResManager document;
  document.ViewSettings().pictureWidth = 800;
  document.ViewSettings().pictureHeight = 450;
  document.MakeCurrent();
  SRand(1);
  TQ_3D_in_2D_array_Constructor leaves;
  leaves.count.value = kCopies;
  leaves.params.size.value = 30;
  leaves.params.drift.value = 40;
  leaves.params.driftChangeRate.value = 20;
  leaves.params.direction.SetAngle(270);
  auto leafArray = leaves.CreateRenderObject();
  // Without a loaded mesh the copies would all be at scale 0; give them extent.
  for (TransformNode* copy : static_cast<TQ_3D_in_2D_array&>(*leafArray).Part().node.children) copy->radius = 10;
  TQ_ButterflyConstructor butterflies;
  butterflies.count.value = kButterflies;
  auto butterflyArray = butterflies.CreateRenderObject();
  float t = 0;
  PlainMatrices plain;
  bench::RunInterleavedBlocks(
      state, kBlockFrames,
      [&] {
        t += kFrame;
        leafArray->Update(t);
        butterflyArray->Update(t);
      },
      [&] { plain.Frame(); });
  SetCurrentDocument(nullptr);
}

BENCHMARK(BM_PlainMatrices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Objects3d)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
