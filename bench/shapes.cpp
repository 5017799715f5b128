// Per-frame sampling of origin shapes: particle sources draw a random point on
// their shape for every particle born, and stripe sources ask for points
// across a band along a curve.
#include <benchmark/benchmark.h>

#include "core/random.h"
#include "geom2d/register_classes.h"
#include "geom2d/shapes/curve_shapes.h"
#include "geom2d/shapes/stripe_shape.h"

namespace zor {
namespace {

void BM_RandomPoint(benchmark::State& state, const char* kind) {
  RegisterGeom2dClasses();
  std::unique_ptr<ZOR_VGeom2D> shape = CreateVGeom2DByName(kind);
  if (!shape) {
    state.SkipWithError("shape kind not registered");
    return;
  }
  SRand(1);
  Vec3 p;
  Vec2 uv;
  for (auto _ : state) {
    shape->RandomPoint(p, uv);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK_CAPTURE(BM_RandomPoint, rect, "ZOR_VGeom2D_Rect");
BENCHMARK_CAPTURE(BM_RandomPoint, sector, "ZOR_VGeom2D_Sector");
BENCHMARK_CAPTURE(BM_RandomPoint, spiral, "ZOR_VGeom2D_Spiral");
BENCHMARK_CAPTURE(BM_RandomPoint, sphere, "ZOR_VGeom2D_Sphere");

// A stripe 20 wide along a 16-node zigzag polyline.
void BM_StripePoint(benchmark::State& state) {
  RegisterGeom2dClasses();
  ZOR_VGeom2D_Stripe stripe;
  auto centre = std::make_unique<ZOR_VGeom2D_Polyline>();
  for (int i = 0; i < 16; ++i) {
    const DX_BSplinePnt node(static_cast<float>(i * 40), static_cast<float>((i % 2) * 30));
    centre->AddNode(&node);
  }
  centre->curve.Rebuild();
  centre->curve.GetOffsetMaker()->Compute(10);
  stripe.centreCurve.SetGeom(std::move(centre));
  stripe.width.jitter.base.SetValue(20);
  Vec3 p, d;
  Vec2 middle{0.5f, 0.25f};
  if (!stripe.PointAtUV(middle, p, &d)) {
    state.SkipWithError("the stripe gives no point");
    return;
  }
  SRand(1);
  for (auto _ : state) {
    Vec2 uv{RandUnit(), RandUnit()};
    benchmark::DoNotOptimize(stripe.PointAtUV(uv, p, &d));
  }
}
BENCHMARK(BM_StripePoint);

}  // namespace
}  // namespace zor
