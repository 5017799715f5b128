// Stored curve nodes read from arbitrary bytes, then turned into every kind
// of curve and offset: reading must fail cleanly or give curves whose
// queries, offsets and ribbons neither crash nor hang.
#include <cstddef>
#include <cstdint>

#include "core/io/archive.h"
#include "core/io/resource_buffer.h"
#include "core/io/stream_error.h"
#include "geom2d/ribbon_builder.h"
#include "geom2d/straight_skeleton.h"
#include "geom2d/stripe_curve.h"
#include "tests/support/memory_buffer.h"

namespace zor {
namespace {

// Feeds one curve its own copies of the nodes, so that nothing it does to them reaches the curves
// run later, then rebuilds it before making any query.
template <class Curve>
void Exercise(Curve& curve, const SafePtrVector<DX_BSplinePnt>& nodes, float width) {
  for (const auto& node : nodes) curve.nodes.value.push_back(TQ_SafePtr<DX_BSplinePnt>(new DX_BSplinePnt(*node)));
  curve.Rebuild();
  if (ZOR_CurveOffsetMaker* offsetter = curve.GetOffsetMaker()) offsetter->Compute(width);
  const float length = curve.GetLength();
  Vec3 p, d;
  // The fractions below 0 and above 1 ask for points before the start and past the end of the
  // curve.
  for (float f : {-0.5f, 0.0f, 0.3f, 1.0f, 2.0f}) {
    curve.PointAt(length * f, width * f, p, &d);
    curve.TangentAt(length * f, d);
  }
  curve.NearestPoint({width, -width, 0}, &p, &d);
  curve.ForEachSegment([](const Vec3&, const Vec3&) {});
}

// The first four bytes of the input are the width, and the rest is the archive holding the nodes.
void Run(const uint8_t* data, size_t size) {
  if (size < 4) return;
  float width;
  __builtin_memcpy(&width, data, 4);
  ResourceBuffer source;
  source.SetMemory(data + 4, size - 4);
  TQ_IOF_Archive archive(std::make_unique<TQ_IOF_R<ResourceBuffer>>(&source));
  SafePtrVector<DX_BSplinePnt> nodes;
  try {
    // A format error is the accepted way to refuse bad bytes; an exception of another type leaves
    // Run and counts as a failure.
    ReadBSplineNodeVector(archive, nodes);
  } catch (const StreamFormatError&) {
    return;
  }
  if (nodes.size() > 64) nodes.resize(64);  // keep one run short; size is not what is tested
  // Written as a negated range test so that NaN, which fails both comparisons, is replaced by 10
  // as well.
  if (!(width >= 0 && width < 1e6f)) width = 10;

  SplinePath path;
  path.nodes = nodes;
  path.smoothing.SetValue(1);
  path.Rebuild();
  // The qualified name calls this class's own Rebuild without virtual dispatch.
  path.ZOR_PathCtrlPoints::Rebuild();
  path.walk.walkDistance = width;
  Vec3 p;
  path.Walk(p);

  ZOR_SmartOffsetBSpline bspline;
  Exercise(bspline, nodes, width);
  ZOR_SmartPolyLoop loop;
  ZOR_SmartOffsetPolyline polyline;
  ZOR_SmartCubicSpline spline;
  // These three get their nodes through AddPoint on the base class, not by pushing into the node
  // list as Exercise does.
  for (ZOR_Curve* c : std::initializer_list<ZOR_Curve*>{&loop, &polyline, &spline})
    for (const auto& node : nodes) c->AddPoint(*node, nullptr);
  for (ZOR_Curve* c : std::initializer_list<ZOR_Curve*>{&loop, &polyline, &spline}) {
    c->Rebuild();
    if (ZOR_CurveOffsetMaker* offsetter = c->GetOffsetMaker()) offsetter->Compute(width);
    Vec3 q, d;
    c->PointAt(c->GetLength() / 2, width / 2, q, &d);
  }

  ZOR_StraightSkeletonOffset skeleton;
  // The skeleton pulls its points by index through the callback, and an input without nodes gives
  // it a count of 0.
  skeleton.SetPoints(static_cast<uint32_t>(nodes.size()), [&](uint32_t i) { return nodes[i]->value; });
  skeleton.Compute(width);
  testing::MemoryBuffer<RibbonVertex> vertices(16);
  testing::MemoryBuffer<uint16_t> indices(48);
  uint32_t triangles = 0, vertexCount = 0;
  skeleton.CreateMeshBuilder(indices, vertices)->Build(triangles, vertexCount, [&](uint32_t, float& w, uint32_t& c) {
    w = width;
    c = 0xFFFFFFFF;
  });
}

}  // namespace
}  // namespace zor

// Entry point that libFuzzer calls for each input; 0 is the normal return value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zor::Run(data, size);
  return 0;
}
