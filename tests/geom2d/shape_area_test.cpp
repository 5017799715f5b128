/*
 * Checks the shapes that cover an area: the stripe, which lays a width across a centre curve, and
 * the freeform and text shapes, which are lists of rectangles with running area totals. Records
 * are put together byte by byte, loaded through the class registry, queried, and saved again for
 * comparison with the input. Stripe queries map u into the stored range, ask the centre curve and
 * step sideways by the width. Random points on the rectangle shapes depend on the exact order of
 * draws from the shared random sequence, so those tests seed it first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/io/stream_error.h"
#include "core/random.h"
#include "geom2d/register_classes.h"
#include "geom2d/shapes/freeform_shapes.h"
#include "geom2d/shapes/stripe_shape.h"
#include "tests/support/geometry.h"
#include "tests/support/object_fixture.h"
#include "tests/support/shape_records.h"

namespace zor {
namespace {

using test::ByteFixture;
using testing::ExpectNear;

// Registration comes first because the record names its class. Ownership leaves the base pointer
// only when the cast succeeds; on a different class the shape is destroyed here and the caller
// gets null.
template <class T>
std::unique_ptr<T> Load(const std::string& bytes) {
  RegisterGeom2dClasses();
  std::unique_ptr<ZOR_VGeom2D> shape = test::LoadWhole<ZOR_VGeom2D>(bytes);
  auto* cast = dynamic_cast<T*>(shape.get());
  if (cast) shape.release();
  return std::unique_ptr<T>(cast);
}

// A stripe record around the centre record, with a constant width graph.
ByteFixture StripeRecord(const ByteFixture& centre, uint32_t base, uint32_t spread, uint32_t version = 2,
                         uint32_t rangeStart = 0, uint32_t rangeEnd = 100) {
  ByteFixture f;
  f.Level(u"ZOR_VGeom2D_Stripe", version).Bytes(centre.Str());
  f.Level(u"ZOR_VGraph_Const", 1).Level(u"ZOR_VGraph", 1).U32(base).U32(spread);
  // Version 1 records have no range fields. The range is stored in whole percent, so 20 and 60
  // mean 0.2 and 0.6 of the centre's length.
  if (version > 1) f.U32(rangeStart).U32(rangeEnd);
  return test::ShapeLevel(f);
}

ByteFixture Centre(std::u16string_view kind) { return test::CurveRecord(kind, {{0, 0}, {100, 0}}); }

struct UVCase {
  Vec2 uv;
  Vec3 point, direction;
};

void ExpectPoints(ZOR_VGeom2D& shape, std::initializer_list<UVCase> cases) {
  for (const UVCase& c : cases) {
    // A copy, because PointAtUV writes the mapped u back into its argument.
    Vec2 uv = c.uv;
    Vec3 p, d;
    // A failed assertion leaves this helper but not the test that called it.
    ASSERT_TRUE(shape.PointAtUV(uv, p, &d));
    ExpectNear(p, c.point, 1e-3f);
    ExpectNear(d, c.direction, 1e-3f);
  }
}

TEST(ShapeArea, StripePointsAcrossAPolylineCentre) {
  auto stripe = Load<ZOR_VGeom2D_Stripe>(StripeRecord(Centre(u"ZOR_VGeom2D_Polyline"), 20, 0).Str());
  ASSERT_TRUE(stripe);
  // With width 20 the offset is (0.5 - v) * 20, so v = 0 gives y = 10 and v = 1 gives y = -10.
  // Over a polyline centre the direction runs along the line, with opposite signs on the two
  // edges.
  ExpectPoints(*stripe, {{{0.5f, 0}, {50, 10, 0}, {-1, 0, 0}}, {{0.5f, 1}, {50, -10, 0}, {1, 0, 0}}});
  EXPECT_FLOAT_EQ(stripe->ExtentVAt(0.3f), 20);
  EXPECT_NEAR(stripe->ExtentU(0), 100, 1e-3f);
  Vec3 n;
  // The normal points away from the centre line, so it changes sign with the side the position
  // lies on.
  ExpectNear(stripe->NormalNear(n, {50, 5, 0}), {0, 1, 0});
  ExpectNear(stripe->NormalNear(n, {50, -5, 0}), {0, -1, 0});
  ExpectNear(stripe->GetCentre(n), {50, 0, 0}, 1e-3f);
  EXPECT_FALSE(stripe->IsClosed());
}

TEST(ShapeArea, StripePointsAcrossACubicSplineCentre) {
  auto stripe = Load<ZOR_VGeom2D_Stripe>(StripeRecord(Centre(u"ZOR_VGeom2D_CubicSpline"), 20, 0).Str());
  ASSERT_TRUE(stripe);
  // Same points as with a polyline centre, but here the direction points outwards across the
  // stripe instead of along it.
  ExpectPoints(*stripe, {{{0.5f, 0}, {50, 10, 0}, {0, 1, 0}}, {{0.5f, 1}, {50, -10, 0}, {0, -1, 0}}});
  Vec3 t;
  ASSERT_TRUE(stripe->TangentAt({}, {0.5f, 0}, t));
  ExpectNear(t, {1, 0, 0});
}

TEST(ShapeArea, StripeRangeMapsUAndWritesItBack) {
  auto stripe = Load<ZOR_VGeom2D_Stripe>(StripeRecord(Centre(u"ZOR_VGeom2D_CubicSpline"), 20, 50, 2, 20, 60).Str());
  ASSERT_TRUE(stripe);
  Vec2 uv{0.5f, 0.5f};
  Vec3 p;
  ASSERT_TRUE(stripe->PointAtUV(uv, p, nullptr));
  // The range is 0.2 to 0.6, so u = 0.5 becomes 0.2 + 0.5 * 0.4 = 0.4, which is x = 40 on the
  // centre.
  ExpectNear(p, {40, 0, 0}, 1e-3f);
  EXPECT_FLOAT_EQ(uv.x, 0.4f);
  EXPECT_EQ(uv.y, 0.5f);
  // PointAt takes a u that is already mapped. Mapping 0.4 a second time would give 0.36 and x =
  // 36.
  ASSERT_TRUE(stripe->PointAt(uv.x, uv.y, p, nullptr));
  ExpectNear(p, {40, 0, 0}, 1e-3f);
  EXPECT_FLOAT_EQ(stripe->ExtentVAt(0.1f), 10);  // spread 50 halves the width
  // Set again because the earlier call left 0.4 in it. The width is 10 after the spread, so v = 0
  // lies 5 from the centre.
  uv = {0.5f, 0};
  ASSERT_TRUE(stripe->PointAtUV(uv, p, nullptr));
  ExpectNear(p, {40, 5, 0}, 1e-3f);
}

// A range beyond the centre's end: the centre writes its end point and answers
// false, and that point (with the turned direction) is the stripe's.
TEST(ShapeArea, StripePastItsCentresEndGivesTheEndPoint) {
  auto stripe = Load<ZOR_VGeom2D_Stripe>(StripeRecord(Centre(u"ZOR_VGeom2D_CubicSpline"), 20, 0, 2, 0, 150).Str());
  ASSERT_TRUE(stripe);
  Vec2 uv{1, 0.5f};
  Vec3 p, d;
  ASSERT_TRUE(stripe->PointAtUV(uv, p, &d));
  // The mapped u is written back as it is, beyond 1, although the point stops at the centre's end.
  EXPECT_FLOAT_EQ(uv.x, 1.5f);
  ExpectNear(p, {100, 0, 0}, 1e-3f);
  ExpectNear(d, {0, 1, 0}, 1e-4f);
}

TEST(ShapeArea, StripeRecordsOfBothVersions) {
  const ByteFixture v2 = StripeRecord(Centre(u"ZOR_VGeom2D_Polyline"), 20, 10, 2, 5, 95);
  auto stripe = Load<ZOR_VGeom2D_Stripe>(v2.Str());
  ASSERT_TRUE(stripe);
  EXPECT_EQ(stripe->width.jitter.base.value, 20u);
  EXPECT_EQ(stripe->width.jitter.spread.value, 10u);
  EXPECT_FLOAT_EQ(stripe->rangeStart.result, 0.05f);
  EXPECT_FLOAT_EQ(stripe->rangeEnd.result, 0.95f);
  // Saving a version 2 record gives the same bytes back, nested centre and width graph included.
  EXPECT_EQ(test::Saved(*stripe), v2.Str());

  auto v1 = Load<ZOR_VGeom2D_Stripe>(StripeRecord(Centre(u"ZOR_VGeom2D_Polyline"), 20, 0, 1).Str());
  ASSERT_TRUE(v1);
  // Without stored fields the range defaults to the full centre, 0 to 100 percent.
  EXPECT_EQ(v1->rangeStart.value, 0u);
  EXPECT_EQ(v1->rangeEnd.value, 100u);
  EXPECT_FLOAT_EQ(v1->rangeEnd.result, 1.0f);
}

TEST(ShapeArea, StripeWithoutAPointOrACentreSaysSo) {
  ZOR_VGeom2D_Stripe fresh;  // a polyline centre without nodes, width 0
  Vec2 uv{0.5f, 0.5f};
  Vec3 p{7, 7, 7}, d;
  EXPECT_FALSE(fresh.PointAtUV(uv, p, &d));
  // The refused query leaves the caller's point alone.
  EXPECT_EQ(p, (Vec3{7, 7, 7}));
  ExpectNear(fresh.NormalNear(d, {1, 1, 0}), {0, -1, 0});

  // A valid shape record, but of a class that cannot serve as a centre: the stripe still loads and
  // is left without one.
  ByteFixture rect;
  rect.Level(u"ZOR_VGeom2D_Rect", 1).U32(1).U32(1).Level(u"ZOR_VGeom2D_Figure", 1).F32(0).F32(0).F32(0);
  test::ShapeLevel(rect);
  auto stripe = Load<ZOR_VGeom2D_Stripe>(StripeRecord(rect, 20, 0).Str());
  ASSERT_TRUE(stripe);
  EXPECT_FALSE(stripe->centreCurve.Geom());  // not a curve
  EXPECT_FALSE(stripe->PointAtUV(uv, p, &d));
  EXPECT_FALSE(stripe->PointAt(0.5f, 0.5f, p, nullptr));
  EXPECT_FALSE(stripe->TangentAt(p, uv, d));
  // With no centre there is nothing to write, so the point still holds the 7s from above.
  EXPECT_EQ(stripe->GetCentre(p), (Vec3{7, 7, 7}));
  EXPECT_EQ(stripe->ExtentU(0), 0);
  EXPECT_FALSE(stripe->IsClosed());
  EXPECT_FALSE(stripe->QueryFlag());
  stripe->NormalNear(d, {1, 1, 0});
  EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y));
  // Written back with a stand-in centre, the record reads again.
  EXPECT_TRUE(Load<ZOR_VGeom2D_Stripe>(test::Saved(*stripe)));
}

TEST(ShapeArea, StripeCloneSharesItsCentre) {
  auto stripe = Load<ZOR_VGeom2D_Stripe>(StripeRecord(Centre(u"ZOR_VGeom2D_Loop"), 8, 0).Str());
  ASSERT_TRUE(stripe);
  EXPECT_TRUE(stripe->IsClosed());
  auto clone = stripe->Clone();
  auto* copy = dynamic_cast<ZOR_VGeom2D_Stripe*>(clone.get());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->centreCurve.Geom(), stripe->centreCurve.Geom());
  EXPECT_EQ(copy->width.graph.Graph(), stripe->width.graph.Graph());
  // The parameter values belong to the copy although the centre and the graph objects are shared:
  // the change to 2 must not reach the clone, whose width stays 8.
  stripe->width.jitter.base.SetValue(2);
  EXPECT_EQ(copy->width.jitter.base.value, 8u);
  EXPECT_FLOAT_EQ(copy->ExtentVAt(0), 8);
}

// Rectangles (0, 0)-(10, 10) and (20, 0)-(30, 5), cumulative areas 100 and 150.
ByteFixture& FreeformFields(ByteFixture& f, int32_t kindFlag, int32_t rectFlag, float total = 150) {
  // Flag, total area and rectangle count, then for each rectangle a flag, two corners and the
  // running area total, here 100 and then 100 + 10 * 5 = 150. A length-prefixed block of bytes and
  // one more float close the level.
  f.I32(kindFlag).F32(total).U32(2);
  f.I32(rectFlag).F32(0).F32(0).F32(10).F32(10).F32(100);
  f.I32(rectFlag).F32(20).F32(0).F32(30).F32(5).F32(150);
  f.I32(1).U32(3).Bytes("abc").F32(2.5f);
  return test::ShapeLevel(f);
}

TEST(ShapeArea, FreeformRecordKeepsItsBytesAndSetsFlags) {
  ByteFixture stored, written;
  FreeformFields(stored.Level(u"ZOR_VGeom2D_Freeform", 1), 7, 5);
  // What is expected back after saving: the same record with the flags 7 and 5 reduced to 1.
  FreeformFields(written.Level(u"ZOR_VGeom2D_Freeform", 1), 1, 1);
  auto freeform = Load<ZOR_VGeom2D_Freeform>(stored.Str());
  ASSERT_TRUE(freeform);
  ASSERT_EQ(freeform->rects.size(), 2u);
  EXPECT_EQ(freeform->rects[0].flag, 1);
  EXPECT_EQ(freeform->kindFlag, 1);
  EXPECT_EQ(freeform->rects[1].cumulativeArea, 150);
  EXPECT_EQ(freeform->totalArea, 150);
  EXPECT_EQ(freeform->storedValue, 2.5f);
  ASSERT_EQ(freeform->storedBytes.Size(), 3u);
  EXPECT_EQ(freeform->storedBytes.Data()[2], 'c');
  EXPECT_EQ(test::Saved(*freeform), written.Str());

  auto clone = freeform->Clone();
  EXPECT_EQ(dynamic_cast<ZOR_VGeom2D_Freeform&>(*clone).storedBytes.Data(), freeform->storedBytes.Data());
  EXPECT_EQ(test::Saved(*clone), written.Str());
}

TEST(ShapeArea, FreeformCountsBeyondTheStreamAreRefused) {
  ByteFixture rects, bytes;
  // At 24 bytes a rectangle this count would ask for 6 GiB. It has to be refused as a format error
  // before memory is requested.
  test::ShapeLevel(rects.Level(u"ZOR_VGeom2D_Freeform", 1).I32(1).F32(0).U32(0x10000000));
  // This count is close enough to the 32-bit limit that adding 16 to it wraps to zero, so a bounds
  // check must not add to it in 32 bits.
  test::ShapeLevel(bytes.Level(u"ZOR_VGeom2D_Freeform", 1).I32(1).F32(0).U32(0).I32(1).U32(0xFFFFFFF0).F32(0));
  EXPECT_THROW(Load<ZOR_VGeom2D_Freeform>(rects.Str()), StreamFormatError);
  EXPECT_THROW(Load<ZOR_VGeom2D_Freeform>(bytes.Str()), StreamFormatError);
}

TEST(ShapeArea, FreeformPicksRectanglesByArea) {
  ByteFixture f;
  FreeformFields(f.Level(u"ZOR_VGeom2D_Freeform", 1), 1, 1);
  auto freeform = Load<ZOR_VGeom2D_Freeform>(f.Str());
  ASSERT_TRUE(freeform);
  SRand(1);  // draws 41, 18467, 6334: the first rectangle, then y, then x
  Vec2 uv{9, 9};
  Vec3 p;
  // 41 / 32767 * 150 is about 0.19, below 100, so the first rectangle is taken. The draw for y
  // comes before the one for x; swapping them would swap the coordinates.
  ASSERT_TRUE(freeform->RandomPoint(p, uv));
  EXPECT_EQ(p, (Vec3{10 * (6334.0f / 32767.0f), 10 * (18467.0f / 32767.0f), 0}));
  // Rectangle shapes have no UV mapping, so the caller's uv stays as it was.
  EXPECT_EQ(uv, (Vec2{9, 9}));
  int inSecond = 0;
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(freeform->RandomPoint(p, uv));
    const bool first = p.x >= 0 && p.x <= 10 && p.y >= 0 && p.y <= 10;
    const bool second = p.x >= 20 && p.x <= 30 && p.y >= 0 && p.y <= 5;
    EXPECT_TRUE(first || second);
    inSecond += second;
  }
  // About 100 of the 300 points are expected here, 50 of 150 by area; the limits leave wide room
  // around that.
  EXPECT_GT(inSecond, 50);
  EXPECT_LT(inSecond, 150);  // a third of the area

  freeform->totalArea = 1000;  // more than the rectangles hold: still a point of the shape
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(freeform->RandomPoint(p, uv));
    EXPECT_TRUE(p.x >= 0 && p.x <= 30 && p.y >= 0 && p.y <= 10);
  }
  // A draw past every rectangle takes that one draw only: the far corner of the
  // last rectangle, and the program's sequence goes on where it would.
  SRand(1);
  Rand();  // 41; the shape then draws 18467: t = 563.6, past the 150 the rectangles hold
  ASSERT_TRUE(freeform->RandomPoint(p, uv));
  EXPECT_EQ(p, (Vec3{30, 5, 0}));
  EXPECT_EQ(Rand(), 6334);
  // The same on a text shape, at its position.
  ZOR_VGeom2D_Text text;
  text.rects = freeform->rects;
  text.totalArea = 1000;
  text.position.value = {5, 5, 0};
  SRand(1);
  Rand();
  ASSERT_TRUE(text.RandomPoint(p, uv));
  // The far corner (30, 5) moved by the position (5, 5).
  EXPECT_EQ(p, (Vec3{35, 10, 0}));
  EXPECT_EQ(Rand(), 6334);
  ZOR_VGeom2D_Freeform empty;
  p = {7, 7, 7};
  // A freeform without rectangles has no point to give, unlike a text shape, which falls back to
  // its position.
  EXPECT_FALSE(empty.RandomPoint(p, uv));
  EXPECT_EQ(p, (Vec3{7, 7, 7}));
  EXPECT_FALSE(empty.PointAtUV(uv, p, nullptr));
  EXPECT_FALSE(empty.HasUVMapping());
  ExpectNear(empty.NormalNear(p, {3, 3, 0}), {1, 0, 0});
}

TEST(ShapeArea, TextIsAFreeformAtItsPosition) {
  ZOR_VGeom2D_Text text;
  text.position.value = {5, 5, 0};
  Vec2 uv;
  Vec3 p;
  ASSERT_TRUE(text.RandomPoint(p, uv));  // no rectangles: the position
  EXPECT_EQ(p, (Vec3{5, 5, 0}));
  EXPECT_EQ(text.GetCentre(p), (Vec3{5, 5, 0}));

  text.rects = {{0, 0, 1, 1, 1, 1}};
  text.totalArea = 1;
  text.textStyle.text.value = u"Hi";
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(text.RandomPoint(p, uv));
    // The unit rectangle is shifted by the position, so the points fall between 5 and 6 on both
    // axes.
    EXPECT_TRUE(p.x >= 5 && p.x <= 6 && p.y >= 5 && p.y <= 6 && p.z == 0);
  }

  ByteFixture record;
  // The style part is written by the style's own Save, so the record does not repeat its layout
  // here. Position, freeform level and shape level follow in that order.
  record.Level(u"ZOR_VGeom2D_Text", 1).Bytes(test::WrittenBytes([&](TQ_IOF_Archive& a) { text.textStyle.Save(a); }));
  record.F32(5).F32(5).F32(0).Level(u"ZOR_VGeom2D_Freeform", 1).I32(1).F32(1).U32(1);
  record.I32(1).F32(0).F32(0).F32(1).F32(1).F32(1).I32(1).U32(0).F32(0);
  test::ShapeLevel(record);
  auto read = Load<ZOR_VGeom2D_Text>(record.Str());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->textStyle.text.value, u"Hi");
  EXPECT_EQ(read->position.value, (Vec3{5, 5, 0}));
  ASSERT_EQ(read->rects.size(), 1u);
  EXPECT_EQ(test::Saved(*read), record.Str());
  auto clone = read->Clone();
  EXPECT_EQ(dynamic_cast<ZOR_VGeom2D_Text&>(*clone).textStyle.text.value, u"Hi");
  EXPECT_EQ(test::Saved(*clone), record.Str());
}

}  // namespace
}  // namespace zor
