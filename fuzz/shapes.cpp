// Stored shapes, emission figures and gradients read from arbitrary bytes, then
// asked every question their owners ask: reading must fail cleanly, and what
// was read must answer without crashing, hanging or drawing without bound, and
// must write back a record that reads again.
#include <cstddef>
#include <cstdint>

#include "core/io/archive.h"
#include "core/io/resource_buffer.h"
#include "core/io/stream_error.h"
#include "core/random.h"
#include "geom2d/figures/emission_figure.h"
#include "geom2d/gradients/gradient.h"
#include "geom2d/register_classes.h"
#include "geom2d/shapes/curve_shapes.h"

namespace zor {
namespace {

constexpr float kUV[] = {-0.5f, 0.0f, 0.25f, 0.5f, 1.0f, 2.0f};

void Exercise(ZOR_VGeom2D& shape) {
  Vec3 p, d, t, n;
  Vec2 uv;
  for (float u : kUV) {
    uv = {u, 1 - u};
    shape.PointAtUV(uv, p, &d);
    shape.PointAt(u, u, p, &d);
    shape.NormalAt(p, uv, t, n);
    shape.NormalNear(n, {u * 100, -u * 50, 0});
    shape.ClipToBorder({u, u, 0}, {1, u, 0}, p);
    shape.Contains({u, u, 0});
    shape.ExtentVAt(u);
  }
  for (int i = 0; i < 4; ++i) {
    shape.RandomPoint(p, uv);
    shape.RandomDirection(d);
  }
  shape.GetBounds(p, d);
  shape.GetCentre(p);
  shape.ExtentU(0);
  shape.IsClosed();
  OwningControlList list;
  shape.ConnectParamCallbacks(list, [] {});
  shape.Clone()->GetCentre(p);
  if (auto* curve = dynamic_cast<ZOR_VGeom2D_Curve*>(&shape)) {
    curve->PointAtDistance(curve->GetLength() / 3, 1, p, &d);
    for (const char* kind : {"ZOR_VGeom2D_BSpline", "ZOR_VGeom2D_Loop", "ZOR_VGeom2D_Sphere"})
      if (TQ_SafePtr<ZOR_VGeom2D_Curve> converted = curve->ConvertTo(kind)) converted->Curve().Rebuild();
  }
}

void Exercise(ZOR_VFigure& figure) {
  Vec3 p{}, d;
  for (bool spin : {false, true}) figure.EmitPoint(p, d, spin);
  figure.RandomPoint(p);
  for (uint32_t rows : {0u, 1u, 3u})
    for (uint32_t index : {0u, 5u, 0xFFFFFFFFu}) figure.GridPoint(p, index, rows, 2);
}

void Exercise(ZOR_VGradient& gradient) {
  for (float u : kUV) gradient.ValueAt({u * 100, u * 100, u});
}

template <class Base>
void ReadAndExercise(const uint8_t* data, size_t size) {
  ResourceBuffer source;
  source.SetMemory(data, size);
  TQ_IOF_Archive archive(std::make_unique<TQ_IOF_R<ResourceBuffer>>(&source));
  std::unique_ptr<Base> object;
  try {
    object = archive.ReadObject<Base>();
  } catch (const StreamFormatError&) {
    return;
  }
  Exercise(*object);
  // What was read writes a record that reads back whole.
  auto* written = new TQ_IOF_W;
  TQ_IOF_Archive out{std::unique_ptr<TQ_IOF_Virtual>(written)};
  object->Save(out);
  ResourceBuffer again;
  again.SetMemory(reinterpret_cast<const uint8_t*>(written->Bytes().data()), written->Bytes().size());
  TQ_IOF_Archive in(std::make_unique<TQ_IOF_R<ResourceBuffer>>(&again));
  (void)in.ReadObject<Base>();
  if (again.BytesLeft() != 0) __builtin_trap();
}

}  // namespace
}  // namespace zor

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zor;
  if (size < 1 || !RegisterGeom2dClasses()) return 0;
  SRand(1);  // random points depend on the input alone, so a finding replays
  switch (data[0] % 3) {
    case 0:
      ReadAndExercise<ZOR_VGeom2D>(data + 1, size - 1);
      break;
    case 1:
      ReadAndExercise<ZOR_VFigure>(data + 1, size - 1);
      break;
    default:
      ReadAndExercise<ZOR_VGradient>(data + 1, size - 1);
      break;
  }
  return 0;
}
