/*
 * Checks the shapes defined by a curve through nodes: polyline, line segment, cubic spline, loop
 * and B-spline, together with the registry that creates shapes by name and the parameter that
 * holds one. Shapes are made by name or read from a record, given nodes, and then asked for
 * lengths, points and normals. The kinds differ in when they can answer: the cubic spline and the
 * loop do so at once, while the polyline, line segment and B-spline need their offset maker to
 * have run Compute. Cloning, conversion and node edits are checked for what is shared and what is
 * copied.
 */
#include "geom2d/shapes/curve_shapes.h"

#include <gtest/gtest.h>

#include "core/io/class_names.h"
#include "core/random.h"
#include "geom2d/figures/emission_figure.h"
#include "geom2d/gradients/gradient.h"
#include "geom2d/register_classes.h"
#include "tests/support/counting_listener.h"
#include "tests/support/geometry.h"
#include "tests/support/shape_records.h"

namespace zor {
namespace {

using test::ByteFixture;
using test::CurveRecord;
using testing::ExpectNear;

// Creation by name and reading of records both look classes up in the registry, so it is filled
// before each test.
class ShapeCurve : public ::testing::Test {
 protected:
  void SetUp() override { RegisterGeom2dClasses(); }
};

// Takes ownership in either case: the result owns the shape if the class matches, otherwise the
// shape is destroyed on return and the result is null.
template <class T>
std::unique_ptr<T> As(std::unique_ptr<ZOR_VGeom2D> shape) {
  auto* cast = dynamic_cast<T*>(shape.get());
  if (cast) shape.release();
  return std::unique_ptr<T>(cast);
}

// The curve must have an offset maker. Half-width 0 is enough for length and points along the
// line.
void Compute(ZOR_VGeom2D_Curve& shape, float halfWidth = 0) {
  shape.Curve().GetOffsetMaker()->Compute(halfWidth);
}

TEST_F(ShapeCurve, EveryFamilyRegisteredUnderItsStoredNames) {
  struct Case {
    ClassFamily family;
    const char* name;
    bool made;
  };
  for (const char* name : {"ZOR_VGeom2D_Polyline", "ZOR_VGeom2D_LineSegment", "ZOR_VGeom2D_CubicSpline",
                           "ZOR_VGeom2D_Loop", "ZOR_VGeom2D_BSpline", "ZOR_VGeom2D_Rect", "ZOR_VGeom2D_Sector",
                           "ZOR_VGeom2D_Spiral", "ZOR_VGeom2D_Sphere", "ZOR_VGeom2D_Stripe", "ZOR_VGeom2D_Freeform",
                           "ZOR_VGeom2D_Text"}) {
    EXPECT_TRUE(IsStoredClassName(ClassFamily::kShape, StringFromUtf8(name))) << name;
    auto shape = CreateVGeom2DByName(name);
    ASSERT_TRUE(shape) << name;
    // The spiral is registered and stored under one spelling but reports another from
    // GetClassNameA, and existing records depend on the stored one. The reported spelling cannot
    // be used to create it, as checked after the loop.
    const std::string expected = std::string(name) == "ZOR_VGeom2D_Spiral" ? "ZOR_VGeom2D_Speral" : name;
    EXPECT_EQ(shape->GetClassNameA(), expected);
    // Each record starts with its registered name.
    EXPECT_EQ(test::Saved(*shape).substr(0, ByteFixture().Wide(StringFromUtf8(name)).Size()),
              ByteFixture().Wide(StringFromUtf8(name)).Str());
  }
  EXPECT_FALSE(CreateVGeom2DByName("ZOR_VGeom2D_Speral"));
  EXPECT_FALSE(CreateVGeom2DByName("ZOR_VGeom2D"));
  for (const char* name : {"ZOR_VFigure_Rect", "ZOR_VFigure_Sector", "ZOR_VFigure_BSpline"}) {
    EXPECT_TRUE(IsStoredClassName(ClassFamily::kFigure, StringFromUtf8(name))) << name;
    auto figure = ZOR_VFigure::CreateByClassName(name);
    ASSERT_TRUE(figure) << name;
    EXPECT_STREQ(figure->GetClassNameA(), name);
  }
  for (const char* name : {"ZOR_VGradient_Linear", "ZOR_VGradient_Circular"}) {
    EXPECT_TRUE(IsStoredClassName(ClassFamily::kGradient, StringFromUtf8(name))) << name;
    EXPECT_TRUE(CreateByAsciiName<ZOR_VGradient>(name)) << name;
  }
}

TEST_F(ShapeCurve, RecordsOfEveryKindReadAndWriteTheSameBytes) {
  for (std::u16string_view kind : {u"ZOR_VGeom2D_Polyline", u"ZOR_VGeom2D_LineSegment", u"ZOR_VGeom2D_CubicSpline",
                                   u"ZOR_VGeom2D_Loop", u"ZOR_VGeom2D_BSpline"}) {
    SCOPED_TRACE(ToUtf8(zor_string(kind)));
    const ByteFixture record = CurveRecord(kind, {{0, 0}, {10, 0}, {4, -2}});
    // The same record is read once from memory and once from a file.
    for (bool fromFile : {false, true}) {
      auto shape = As<ZOR_VGeom2D_NodeDefined>(test::LoadWhole<ZOR_VGeom2D>(record.Str(), fromFile));
      ASSERT_TRUE(shape);
      ASSERT_TRUE(shape->GetNode(2));  // a line segment keeps all three nodes
      EXPECT_EQ(shape->GetNode(2)->value, (Vec3{4, -2, 0}));
      // An index past the end or below zero gives null, so callers can test the result instead of
      // the count.
      EXPECT_FALSE(shape->GetNode(3));
      EXPECT_FALSE(shape->GetNode(-1));
      EXPECT_EQ(test::Saved(*shape), record.Str());
    }
  }
}

TEST_F(ShapeCurve, CurveLevelVersionOneSkipsItsLegacyValue) {
  ByteFixture f;
  // The shape's own level and the curve level inside the record carry separate version numbers;
  // here both are 1.
  f.Level(u"ZOR_VGeom2D_CubicSpline", 1);
  test::Nodes(f, {{0, 0}, {10, 0}});
  test::CurveLevel(f, 1);
  auto shape = As<ZOR_VGeom2D_Curve>(test::LoadWhole<ZOR_VGeom2D>(f.Str()));
  ASSERT_TRUE(shape);
  EXPECT_FLOAT_EQ(shape->GetLength(), 10);
}

TEST_F(ShapeCurve, NodeCountBeyondTheStreamIsRefused) {
  ByteFixture f;
  // The record claims 0x40000000 nodes and holds one. Multiplied by 4 in 32 bits this count
  // becomes 0, so it has to be compared with the remaining bytes without such a product.
  f.Level(u"ZOR_VGeom2D_Polyline", 1).U32(0x40000000);
  test::Node(f, {0, 0});
  test::CurveLevel(f);
  EXPECT_THROW(test::LoadWhole<ZOR_VGeom2D>(f.Str()), StreamFormatError);
}

TEST_F(ShapeCurve, CubicSplineAnswersFromItsSamples) {
  auto shape = As<ZOR_VGeom2D_Curve>(test::LoadWhole<ZOR_VGeom2D>(CurveRecord(u"ZOR_VGeom2D_CubicSpline", {{0, 0}, {10, 0}}).Str()));
  ASSERT_TRUE(shape);
  EXPECT_FLOAT_EQ(shape->GetLength(), 10);
  // The v of 0.9 has no effect on a curve: the point lies on the line at half its length.
  Vec2 uv{0.5f, 0.9f};
  Vec3 p, t, n;
  ASSERT_TRUE(shape->PointAtUV(uv, p, nullptr));
  ExpectNear(p, {5, 0, 0});
  ExpectNear(shape->GetCentre(p), {5, 0, 0});
  ASSERT_TRUE(shape->TangentAt({}, uv, t));
  ExpectNear(t, {1, 0, 0});
  ASSERT_TRUE(shape->NormalAt({}, uv, t, n));
  // The tangent (1, 0, 0) turned a quarter counterclockwise.
  ExpectNear(n, {0, 1, 0});
  shape->NormalNear(n, {5, 3, 0});
  // NormalNear points the opposite way from NormalAt for the same curve, even for a position above
  // the line.
  ExpectNear(n, {0, -1, 0});
  // The z component is negative zero, which compares equal to zero, so the sign bit has to be
  // looked at directly.
  EXPECT_TRUE(std::signbit(n.z));
  EXPECT_FALSE(shape->IsClosed());
  EXPECT_TRUE(shape->HasUVMapping());
}

TEST_F(ShapeCurve, OffsetKindsAnswerOnlyAfterTheirBandIsComputed) {
  for (const char* kind : {"ZOR_VGeom2D_Polyline", "ZOR_VGeom2D_LineSegment", "ZOR_VGeom2D_BSpline"}) {
    SCOPED_TRACE(kind);
    auto shape = As<ZOR_VGeom2D_Curve>(CreateVGeom2DByName(kind));
    // The nodes are in place after this, yet length and points stay unavailable until Compute has
    // run.
    ASSERT_TRUE(shape->InitFromSegment(0, 0, 0, 10, 0, 0));
    Vec2 uv{0.5f, 0.9f};
    Vec3 p{7, 7, 7}, t;
    EXPECT_EQ(shape->GetLength(), 0);
    EXPECT_FALSE(shape->PointAtUV(uv, p, nullptr));
    // The returned reference still shows the 7s, which means the centre was not written.
    EXPECT_EQ(shape->GetCentre(p), (Vec3{7, 7, 7}));  // unwritten
    Compute(*shape);
    EXPECT_NEAR(shape->GetLength(), 10, 1e-3f);
    ASSERT_TRUE(shape->PointAtUV(uv, p, nullptr));
    ExpectNear(p, {5, 0, 0}, 1e-3f);
    ExpectNear(shape->GetCentre(p), {5, 0, 0}, 1e-3f);
    // These kinds give positions but no tangent or normal at a uv, even with the band computed.
    EXPECT_FALSE(shape->TangentAt(p, uv, t));
    EXPECT_FALSE(shape->NormalAt(p, uv, t, t));
  }
}

TEST_F(ShapeCurve, NormalNearOfCurvesWithoutSamplesUsesTheirNearestSegment) {
  const Vec3 expected{0, -1, 0};
  for (const char* kind : {"ZOR_VGeom2D_Polyline", "ZOR_VGeom2D_BSpline", "ZOR_VGeom2D_CubicSpline"}) {
    SCOPED_TRACE(kind);
    auto shape = As<ZOR_VGeom2D_Curve>(CreateVGeom2DByName(kind));
    Vec3 n;
    ExpectNear(shape->NormalNear(n, {5, 3, 0}), {0, -1, 0});  // no segment at all: a fixed normal
    shape->InitFromSegment(0, 0, 0, 10, 0, 0);
    // This loop also covers the cubic spline, so the offset maker is tested for null before use.
    if (auto* offsetter = shape->Curve().GetOffsetMaker()) offsetter->Compute(0);
    ExpectNear(shape->NormalNear(n, {5, 3, 0}), expected, 1e-3f);
    // Beyond the end and on the other side of the line the normal is the same, so it does not
    // depend on the side as a stripe's does.
    ExpectNear(shape->NormalNear(n, {12, -3, 0}), expected, 1e-3f);
  }
}

TEST_F(ShapeCurve, InitFromSegmentPerKind) {
  auto loop = As<ZOR_VGeom2D_Loop>(CreateVGeom2DByName("ZOR_VGeom2D_Loop"));
  // The two points are taken as opposite corners of a rectangle. The corners start at (0, 2), and
  // the closed length is 2 * (4 + 2) = 12.
  ASSERT_TRUE(loop->InitFromSegment(0, 0, 0, 4, 2, 0));
  const Vec3 corners[] = {{0, 2, 0}, {4, 2, 0}, {4, 0, 0}, {0, 0, 0}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(loop->GetNode(i)->value, corners[i]);
  EXPECT_TRUE(loop->IsClosed());
  EXPECT_FLOAT_EQ(loop->GetLength(), 12);  // the loop's offsetter answers at once

  auto bspline = As<ZOR_VGeom2D_BSpline>(CreateVGeom2DByName("ZOR_VGeom2D_BSpline"));
  ASSERT_TRUE(bspline->InitFromSegment(0, 0, 0, 10, 0, 0));
  // Handles are offsets from their node, set to 0.3 of the segment: 3 forwards from the first node
  // and -3 backwards from the second.
  EXPECT_EQ(bspline->GetNode(0)->forwardHandle.value, (Vec3{3, 0, 0}));
  EXPECT_EQ(bspline->GetNode(0)->backwardHandle.value, (Vec3{0, 0, 0}));
  EXPECT_EQ(bspline->GetNode(1)->backwardHandle.value, (Vec3{-3, 0, 0}));
  Compute(*bspline);
  Vec3 p;
  for (float u : {0.0f, 0.3f, 1.0f}) {
    Vec2 uv{u, 0};
    ASSERT_TRUE(bspline->PointAtUV(uv, p, nullptr));
    EXPECT_NEAR(p.y, 0, 1e-4f);
    // The result is proportional to length along the curve. As plain cubic control points, 0, 3, 7
    // and 10 would give 2.916 at 0.3, outside the tolerance around 3.
    EXPECT_NEAR(p.x, 10 * u, 1e-2f);
  }

  // Shapes that are not curves through nodes refuse to be set up from a segment.
  for (const char* area : {"ZOR_VGeom2D_Rect", "ZOR_VGeom2D_Freeform"})
    EXPECT_FALSE(CreateVGeom2DByName(area)->InitFromSegment(0, 0, 0, 1, 1, 0));
}

TEST_F(ShapeCurve, PolylineBoundsAreThoseOfItsNodes) {
  auto polyline = As<ZOR_VGeom2D_Polyline>(CreateVGeom2DByName("ZOR_VGeom2D_Polyline"));
  // Filled with 9s to show that a refused query leaves both corners alone.
  Vec3 lo{9, 9, 9}, hi{9, 9, 9};
  EXPECT_FALSE(polyline->GetBounds(lo, hi));  // no nodes: no box
  EXPECT_EQ(lo, (Vec3{9, 9, 9}));
  polyline->InitFromSegment(0, 0, 0, 10, 0, 0);
  ASSERT_TRUE(polyline->GetBounds(lo, hi));
  EXPECT_EQ(lo, (Vec3{0, 0, 0}));
  EXPECT_EQ(hi, (Vec3{10, 0, 0}));
  const DX_BSplinePnt extra(4, -2);
  polyline->AddNode(&extra);
  // The box follows the new node without a Compute in between: its lowest y goes from 0 to -2.
  ASSERT_TRUE(polyline->GetBounds(lo, hi));
  EXPECT_EQ(lo, (Vec3{0, -2, 0}));
  EXPECT_EQ(hi, (Vec3{10, 0, 0}));
  EXPECT_FALSE(CreateVGeom2DByName("ZOR_VGeom2D_CubicSpline")->GetBounds(lo, hi));
}

TEST_F(ShapeCurve, AddNodeAppendsACopyAndMakesItActive) {
  test::CountingListener onIndex, onList;  // outlives the parameters it listens to
  auto spline = As<ZOR_VGeom2D_CubicSpline>(CreateVGeom2DByName("ZOR_VGeom2D_CubicSpline"));
  spline->curve.nodes.currentIndex.AddListener(&onIndex);
  spline->curve.nodes.AddListener(&onList);
  DX_BSplinePnt node(1, 2);
  // Both handles are moved off zero, so the checks below fail if the copy takes the position
  // alone.
  node.forwardHandle.value = {5, 0, 0};
  node.backwardHandle.value = {-5, 0, 0};
  spline->AddNode(&node);
  // A null node is ignored: the count stays at 1 and neither listener is called a second time.
  spline->AddNode(nullptr);
  ASSERT_EQ(spline->curve.PointCount(), 1);
  // The list holds its own object, so the local node may go out of scope afterwards.
  EXPECT_NE(spline->GetNode(0), &node);
  EXPECT_EQ(spline->GetNode(0)->value, (Vec3{1, 2, 0}));
  EXPECT_EQ(spline->GetNode(0)->forwardHandle.value, (Vec3{5, 0, 0}));
  EXPECT_EQ(spline->GetNode(0)->backwardHandle.value, (Vec3{-5, 0, 0}));
  EXPECT_EQ(spline->curve.ActiveNode(), 0);
  EXPECT_EQ(onIndex.calls, 1);
  EXPECT_EQ(onList.calls, 1);

  auto segment = As<ZOR_VGeom2D_LineSegment>(CreateVGeom2DByName("ZOR_VGeom2D_LineSegment"));
  segment->AddNode(&node);
  // A line segment does not take nodes through AddNode, although one read from a record can hold
  // three.
  EXPECT_EQ(segment->curve.PointCount(), 0);
}

TEST_F(ShapeCurve, ConvertToCopiesNodesIntoNodeKindsOnly) {
  auto polyline = As<ZOR_VGeom2D_Polyline>(CreateVGeom2DByName("ZOR_VGeom2D_Polyline"));
  polyline->InitFromSegment(0, 0, 0, 10, 0, 0);
  polyline->GetNode(0)->forwardHandle.value = {1, 1, 0};

  // A registered class that is not a curve and an unknown name both give null instead of a shape.
  EXPECT_FALSE(polyline->ConvertTo("ZOR_VGeom2D_Rect"));
  EXPECT_FALSE(polyline->ConvertTo("nothing"));
  TQ_SafePtr<ZOR_VGeom2D_Curve> bspline = polyline->ConvertTo("ZOR_VGeom2D_BSpline");
  auto* nodes = dynamic_cast<ZOR_VGeom2D_BSpline*>(bspline.Get());
  ASSERT_TRUE(nodes);
  ASSERT_EQ(nodes->curve.PointCount(), 2);
  EXPECT_EQ(nodes->GetNode(1)->value, (Vec3{10, 0, 0}));
  EXPECT_EQ(nodes->GetNode(0)->forwardHandle.value, (Vec3{1, 1, 0}));
  EXPECT_EQ(bspline->GetLength(), 0);  // not rebuilt
  // The order matters: Rebuild brings the curve in line with the copied nodes, and Compute then
  // works on the result. Until both have run, the length reads 0.
  nodes->curve.Rebuild();
  Compute(*bspline);
  EXPECT_GT(bspline->GetLength(), 9);

  // Kept in a named pointer because the cast result below does not own the shape. The conversion
  // succeeds but carries no nodes over, which matches the line segment's AddNode.
  const TQ_SafePtr<ZOR_VGeom2D_Curve> converted = polyline->ConvertTo("ZOR_VGeom2D_LineSegment");
  auto* segment = dynamic_cast<ZOR_VGeom2D_LineSegment*>(converted.Get());
  ASSERT_TRUE(segment);
  EXPECT_EQ(segment->curve.PointCount(), 0);
}

TEST_F(ShapeCurve, CloneOwnsItsCurveButSharesNodesAndOffsetter) {
  auto source = As<ZOR_VGeom2D_Curve>(test::LoadWhole<ZOR_VGeom2D>(CurveRecord(u"ZOR_VGeom2D_CubicSpline", {{0, 0}, {10, 0}}).Str()));
  auto clone = As<ZOR_VGeom2D_CubicSpline>(source->Clone());
  auto* original = dynamic_cast<ZOR_VGeom2D_CubicSpline*>(source.get());
  EXPECT_EQ(clone->GetNode(0), original->GetNode(0));  // shared node objects
  // The edited node is shared, but a curve notices the change only when it is rebuilt. The
  // original now measures 20, while the clone still answers from samples taken at 10.
  original->GetNode(1)->value = {20, 0, 0};
  original->curve.Rebuild();
  EXPECT_FLOAT_EQ(source->GetLength(), 20);
  EXPECT_FLOAT_EQ(clone->GetLength(), 10);  // its own samples
  // Destroys the shape that original points into, so that pointer must not be used past here. The
  // clone has to keep working without its source.
  source.reset();
  EXPECT_FLOAT_EQ(clone->GetLength(), 10);

  auto polyline = As<ZOR_VGeom2D_Polyline>(CreateVGeom2DByName("ZOR_VGeom2D_Polyline"));
  polyline->InitFromSegment(0, 0, 0, 10, 0, 0);
  auto copy = As<ZOR_VGeom2D_Polyline>(polyline->Clone());
  // Computing on the source is enough for the copy to report a length.
  Compute(*polyline);
  EXPECT_NEAR(copy->GetLength(), 10, 1e-3f);  // the offsetter is shared
}

TEST_F(ShapeCurve, RandomPointDrawsUThenVAndAnswersPointAtUV) {
  auto shape = As<ZOR_VGeom2D_Curve>(test::LoadWhole<ZOR_VGeom2D>(CurveRecord(u"ZOR_VGeom2D_CubicSpline", {{0, 0}, {10, 0}}).Str()));
  SRand(1);
  Vec2 uv;
  Vec3 p;
  ASSERT_TRUE(shape->RandomPoint(p, uv));
  // The first draw goes to u and the second to v. Here uv is an output, in contrast to the
  // rectangle shapes, which leave it alone.
  EXPECT_EQ(uv.x, 41.0f / 32767.0f);
  EXPECT_EQ(uv.y, 18467.0f / 32767.0f);
  ExpectNear(p, {10 * uv.x, 0, 0});
  Vec3 d;
  shape->RandomDirection(d);
  // A random direction has unit length and stays in the z = 0 plane.
  EXPECT_NEAR(d.x * d.x + d.y * d.y, 1, 1e-5f);
  EXPECT_EQ(d.z, 0);
}

TEST_F(ShapeCurve, ShapeParameterHoldsReadsAndReplacesShapes) {
  test::CountingListener listener;
  ZOR_SmartGeom<ZOR_VGeom2D_Curve> param;
  param.AddListener(&listener);
  EXPECT_FALSE(param.Geom());

  test::MemoryArchive loop(CurveRecord(u"ZOR_VGeom2D_Loop", {{0, 0}, {1, 0}}).Str());
  param.Load(loop.archive);
  ASSERT_TRUE(dynamic_cast<ZOR_VGeom2D_Loop*>(param.Geom()));
  EXPECT_EQ(listener.calls, 1);

  ByteFixture rect;
  rect.Level(u"ZOR_VGeom2D_Rect", 1).U32(1).U32(2).Level(u"ZOR_VGeom2D_Figure", 1).F32(0).F32(0).F32(0);
  test::ShapeLevel(rect);
  test::MemoryArchive archive(rect.Str());
  param.Load(archive.archive);  // not a curve: the parameter is left empty
  EXPECT_FALSE(param.Geom());
  // The rejected shape is still read to its end, so whatever follows it in an archive would start
  // at the right place.
  EXPECT_EQ(archive.BytesLeft(), 0u);
  EXPECT_EQ(listener.calls, 2);
  param.SetGeom(nullptr);
  // Clearing a parameter that is already empty is not a change, so the listener is not called.
  EXPECT_EQ(listener.calls, 2);
  // An empty parameter saves a polyline without nodes, which reads back.
  test::WriteArchive out;
  param.Save(out.archive);
  EXPECT_TRUE(dynamic_cast<ZOR_VGeom2D_Polyline*>(test::LoadWhole<ZOR_VGeom2D>(out.Bytes()).get()));

  OwningControlList list;
  int changes = 0;
  auto shape = CreateVGeom2DByName("ZOR_VGeom2D_Polyline");
  shape->ConnectParamCallbacks(list, [&] { ++changes; });
  // A polyline has no parameters to offer for editing, so nothing is added to the list.
  EXPECT_EQ(list.Size(), 0u);
}

}  // namespace
}  // namespace zor
