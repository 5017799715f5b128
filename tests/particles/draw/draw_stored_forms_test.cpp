// The stored forms of the line, trail and group classes from hand-built
// bytes: every version a reader tells apart, Save writing the newest, and
// objects of the wrong kind where a reader wants one kind.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "particles/physics/object_group.h"
#include "particles/tree/line_node.h"
#include "particles/tree/stripe_line_node.h"
#include "particles/tree/trace_node.h"
#include "tests/particles/draw/draw_records.h"
#include "tests/support/shape_records.h"

namespace zor {
namespace {

using test::ByteFixture;

// Loads the record as a T. A null result fails the running test here but does not stop it, so
// callers assert the pointer before they use it.
template <class T>
std::unique_ptr<T> Read(const ByteFixture& f) {
  std::unique_ptr<T> read = test::ReadAs<T>(f);
  EXPECT_NE(read, nullptr);
  return read;
}

// The five values differ from one another and from the default of 1, so a swapped or skipped field
// shows up as a wrong number.
TEST(ParticleStoredForms, LineCurvAndCurvesLevelVersions) {
  for (uint32_t curves : {1u, 2u}) {
    SCOPED_TRACE(curves);
    ByteFixture f;
    f.Level(u"ZOR_PtclSysPhys_LineCurv", 1).U32(7);
    test::CurvesLevel(f, curves, {3, 4, 5, 6, 8});
    const auto physics = Read<ZOR_PtclSysPhys_LineCurv>(f);
    ASSERT_TRUE(physics);
    EXPECT_EQ(physics->segmentCount.value, 7u);
    EXPECT_EQ(physics->lineLength.jitter.base.value, 3u);
    EXPECT_EQ(physics->lineWidth.jitter.base.value, 4u);
    EXPECT_EQ(physics->lineOpacity.jitter.base.value, 5u);
    // A version 1 level ends after the opacity, so the 6 and 8 are not in its bytes and both ends
    // of the visible range keep the 1 they were made with.
    EXPECT_EQ(physics->visibleFrom.jitter.base.value, curves >= 2 ? 6u : 1u);
    EXPECT_EQ(physics->visibleTo.jitter.base.value, curves >= 2 ? 8u : 1u);
    // Save writes the newest form, so the bytes can match the input at version 2 but not at
    // version 1, which lacks the last two values.
    if (curves == 2) {
      EXPECT_EQ(test::Saved(*physics), f.Str());
    }
  }
}

// Two kinds of member are checked here: value is the stored integer, result the scaled number
// worked out from it. The byte comparisons then show that the integers come through a load and a
// save unchanged.
TEST(ParticleStoredForms, FractalRandomAndTraceLinePhysics) {
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    const auto fractal = Read<ZOR_PtclSysPhys_FractalCurv>(test::FractalCurv(version, 3, 25, 80));
    ASSERT_TRUE(fractal);
    EXPECT_EQ(fractal->depth.value, 3u);
    // The stored amplitude is scaled by 0.004: 25 gives 0.1.
    EXPECT_FLOAT_EQ(fractal->amplitude.result, 0.1f);
    // Version 1 has no speed in its bytes: the 80 passed in is dropped by the fixture, and the
    // reader leaves the default of 50.
    EXPECT_EQ(fractal->speed.value, version >= 2 ? 80u : 50u);
    if (version == 2) {
      EXPECT_EQ(test::Saved(*fractal), test::FractalCurv(2, 3, 25, 80).Str());
    }
  }
  const auto walk = Read<ZOR_PtclSysPhys_RandomCurv>(test::RandomCurv(4, 10, 30));
  ASSERT_TRUE(walk);
  EXPECT_EQ(walk->walkPoints.value, 4u);
  // The walk scales differently from the fractal: amplitude 10 x 0.016 = 0.16, and speed 30 / 10 =
  // 3.
  EXPECT_FLOAT_EQ(walk->walkAmplitude.result, 0.16f);
  EXPECT_FLOAT_EQ(walk->walkSpeed.result, 3.0f);
  EXPECT_EQ(test::Saved(*walk), test::RandomCurv(4, 10, 30).Str());

  const auto trace = Read<ZOR_PtclSysPhys_TraceLine>(test::TraceLine(5, 12, 40));
  ASSERT_TRUE(trace);
  // The lifetime is stored in tenths of a second, the width as it is and the opacity in
  // hundredths: 5, 12 and 40 give 0.5, 12 and 0.4.
  EXPECT_FLOAT_EQ(trace->lifetime.jitter.base.result, 0.5f);
  EXPECT_FLOAT_EQ(trace->width.jitter.base.result, 12.0f);
  EXPECT_FLOAT_EQ(trace->opacity.jitter.base.result, 0.4f);
  EXPECT_EQ(test::Saved(*trace), test::TraceLine(5, 12, 40).Str());
  // A new trace line saves its defaults: one second, 20 pixels, and an
  // opacity full at birth and gone from a twentieth of the point's life.
  ByteFixture fresh;
  // Spelled out by hand because TraceLine() gives all three values a constant graph, while the
  // default opacity carries a line graph with points (0, 1), (0.05, 0) and (1, 0).
  fresh.Level(u"ZOR_PtclSysPhys_TraceLine", 1);
  test::Graphed(test::Graphed(fresh, 10), 20);
  fresh.Level(u"ZOR_VGraph_QBezier", 1).F32(0).F32(0).F32(0).F32(0).F32(0).F32(0);
  fresh.Level(u"ZOR_VGraph_Line", 1).U32(3).F32(0).F32(1).F32(0.05f).F32(0).F32(1).F32(0);
  // The opacity's base of 100 and spread of 0 follow its graph, the order Graphed writes for a
  // constant one.
  fresh.Level(u"ZOR_VGraph", 1).U32(100).U32(0);
  test::StripesLevel(fresh);
  EXPECT_EQ(test::Saved(ZOR_PtclSysPhys_TraceLine()), fresh.Str());
}

// The amplitude changes form between versions: absent in 1, a bare integer in 2, a graph with base
// and spread from 3 on. A reader that took one form for the other would also misplace what
// follows.
TEST(ParticleStoredForms, PerlinCurvVersions) {
  // Every value here differs from what an older version falls back to (octaves 2, frequency 1,
  // change 50, scroll 0), so a value read and a value left alone can be told apart.
  const test::PerlinFields v{7, 30, 3, 2, 40, 9};
  struct Case {
    uint32_t version;
    uint32_t amplitude, octaves, frequency, change, scroll;
  };
  // Version 1 sets the amplitude to 0; 2 reads its base; 3 the rest but the scroll.
  for (const Case& c : {Case{1, 0, 2, 1, 50, 0}, Case{2, 30, 2, 1, 50, 0}, Case{3, 30, 3, 2, 40, 0},
                        Case{4, 30, 3, 2, 40, 9}}) {
    SCOPED_TRACE(c.version);
    const auto perlin = Read<ZOR_PtclSysPhys_PerlinCurv>(test::PerlinCurv(c.version, v));
    ASSERT_TRUE(perlin);
    EXPECT_EQ(perlin->detail.value, 7u);
    EXPECT_EQ(perlin->perlinAmplitude.jitter.base.value, c.amplitude);
    EXPECT_EQ(perlin->octaves.value, c.octaves);
    EXPECT_EQ(perlin->frequency.value, c.frequency);
    EXPECT_EQ(perlin->changeSpeed.value, c.change);
    EXPECT_EQ(perlin->scrollSpeed.value, c.scroll);
  }
  const auto newest = Read<ZOR_PtclSysPhys_PerlinCurv>(test::PerlinCurv(4, v));
  ASSERT_TRUE(newest);
  EXPECT_EQ(test::Saved(*newest), test::PerlinCurv(4, v).Str());
}

TEST(ParticleStoredForms, StripeLineNodesOfEveryKindAndVersion) {
  for (uint32_t version : {1u, 2u, 3u}) {
    SCOPED_TRACE(version);
    const auto node = Read<ZOR_PtclSysNode_FractalLine>(
        test::StripeLineNode(u"ZOR_PtclSysNode_FractalLine", test::FractalCurv(2, 4), version));
    ASSERT_TRUE(node);
    // The fixture passes grow 1 and shape 2 for every version but writes them from versions 2 and
    // 3 on; a mode missing from the bytes reads as 0.
    EXPECT_EQ(node->growMode.value, version >= 2 ? 1 : 0);
    EXPECT_EQ(node->shapeMode.value, version >= 3 ? 2 : 0);
    EXPECT_EQ(node->curve->depth.value, 4u);
    // The name and size are stored after the optional modes, so they come out right if the reader
    // took exactly the integers its version holds.
    EXPECT_EQ(node->name, u"lines");
    EXPECT_EQ(node->size.value, 32u);
  }
  // The stored physics is read as the node's own kind whatever its name says.
  const auto random = Read<ZOR_PtclSysNode_RandomLine>(
      test::StripeLineNode(u"ZOR_PtclSysNode_RandomLine", test::RandomCurv(6, 50, 50)));
  ASSERT_TRUE(random);
  EXPECT_EQ(random->curve->walkPoints.value, 6u);
  EXPECT_EQ(test::Saved(*random), test::StripeLineNode(u"ZOR_PtclSysNode_RandomLine", test::RandomCurv(6, 50, 50)).Str());
  const test::PerlinFields v{3, 20, 1, 1, 10, 5};
  const ByteFixture perlinBytes = test::StripeLineNode(u"ZOR_PtclSysNode_PerlinLine", test::PerlinCurv(4, v));
  const auto perlin = Read<ZOR_PtclSysNode_PerlinLine>(perlinBytes);
  ASSERT_TRUE(perlin);
  EXPECT_EQ(perlin->curve->scrollSpeed.value, 5u);
  EXPECT_EQ(test::Saved(*perlin), perlinBytes.Str());
}

TEST(ParticleStoredForms, TraceNodeKeepsItsTrailSettings) {
  const ByteFixture bytes = test::TraceNode(test::TraceLine(5, 12, 40), 0x0000FF, 1);
  const auto node = Read<ZOR_PtclSysNode_Trace>(bytes);
  ASSERT_TRUE(node);
  ASSERT_TRUE(node->traceLine);
  EXPECT_EQ(node->traceLine->width.jitter.base.value, 12u);
  EXPECT_EQ(node->traceColour.value, 0x0000FFu);
  EXPECT_TRUE(node->TraceEnabled());
  // The qualified name picks the option's own name, stored in the trace level. The node level
  // further on stores another, "lines".
  EXPECT_EQ(node->ZOR_PtclSys_Option::name, u"Trace");
  EXPECT_EQ(test::Saved(*node), bytes.Str());
}

TEST(ParticleStoredForms, TraceNodeWithAnotherPhysicsHasNoTrails) {
  const auto node = Read<ZOR_PtclSysNode_Trace>(test::TraceNode(test::ConstGroup(3)));
  ASSERT_TRUE(node);
  // A physics of another class does not fail the load; it leaves traceLine null, so code that uses
  // a loaded node has to allow for that.
  EXPECT_FALSE(node->traceLine);
  // Still saved whole: a default trace line stands in.
  const auto again = Read<ZOR_PtclSysNode_Trace>(ByteFixture().Bytes(test::Saved(*node)));
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->traceLine);
}

// The 2 after the pivot is the segment count and must match the number of Segment calls below it.
// Version 2 adds the clip mode and the texture repeat after the segments.
ByteFixture LineNode(uint32_t version) {
  ByteFixture f;
  f.Level(u"ZOR_PtclSysNode_Line", version).U32(50).U32(2);
  test::Segment(f, 100, 0, 25);
  test::Segment(f, 60, 40, 10);
  if (version >= 2) f.I32(2).U32(300);
  return test::TexDynamicLevels(f);
}

TEST(ParticleStoredForms, LineNodeVersions) {
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    const auto node = Read<ZOR_PtclSysNode_Line>(LineNode(version));
    ASSERT_TRUE(node);
    // The pivot is negated and taken in hundredths: 50 gives -0.5.
    EXPECT_FLOAT_EQ(node->pivotPercent.result, -0.5f);
    ASSERT_EQ(node->lineSegments.items.size(), 2u);
    EXPECT_EQ(node->lineSegments.items[1]->length.value, 60u);
    // The file stores transparency while the result is an opacity: 1 - 40 / 100 = 0.6.
    EXPECT_FLOAT_EQ(node->lineSegments.items[1]->transparency.jitter.base.result, 0.6f);
    EXPECT_FLOAT_EQ(node->lineSegments.items[1]->width.jitter.base.result, 10.0f);
    EXPECT_EQ(node->clipMode.value, version >= 2 ? 2 : 0);
    // A stored 300 comes out as a repeat of 4; a version 1 node, which stores none, has 2.
    EXPECT_FLOAT_EQ(node->textureRepeat.result, version >= 2 ? 4.0f : 2.0f);
    if (version == 2) {
      EXPECT_EQ(test::Saved(*node), LineNode(2).Str());
    }
  }
}

// The editor's list shows each segment as "Segment %02d" with its index + 1,
// formatted as a wide string.
TEST(ParticleStoredForms, LineSegmentNamesCountFromOneInTwoDigits) {
  const struct {
    int32_t index;
    std::u16string_view name;
  } cases[] = {{0, u"Segment 01"}, {8, u"Segment 09"}, {9, u"Segment 10"}, {99, u"Segment 100"}};
  // Two digits are a minimum, not a limit: index 99 gives "100" uncut. The index is printed on
  // failure to tell the cases apart.
  for (const auto& c : cases) EXPECT_EQ(ZOR_PtclSysNode_Line_LineSegments::ItemName(c.index), c.name) << c.index;
}

// The root record closes both versions; version 2 puts the path, its mode and its position between
// the pivot and that root.
ByteFixture GroupNodeBytes(uint32_t version, int32_t mode = 1, uint32_t position = 50) {
  ByteFixture f;
  f.Level(u"ZOR_GroupNode", version).F32(10).F32(20).F32(0);
  if (version >= 2) {
    // The path starts at the pivot (10, 20) and runs 400 pixels along x, which makes distances
    // along it easy to check.
    f.Bytes(test::CurveRecord(u"ZOR_VGeom2D_LineSegment", {{10, 20}, {410, 20}}).Str()).I32(mode);
    test::ChronoDefault(f.I32(1).U32(position));
  }
  return f.Bytes(test::Root(test::RootPhysics({10, 20, 0})).Str());
}

TEST(ParticleStoredForms, GroupNodeVersions) {
  const auto old = Read<ZOR_GroupNode>(GroupNodeBytes(1));
  ASSERT_TRUE(old);
  // Version 1 keeps the default path, mode 0 and position 100.
  EXPECT_EQ(old->pivot, (Vec3{10, 20, 0}));
  EXPECT_EQ(old->pathMode.value, 0);
  EXPECT_EQ(old->pathPosition.value, 100u);
  EXPECT_NE(old->path.Geom(), nullptr);
  EXPECT_EQ(old->PathPoint(), (Vec3{0, 0, 0}));

  const auto node = Read<ZOR_GroupNode>(GroupNodeBytes(2));
  ASSERT_TRUE(node);
  EXPECT_EQ(node->pathMode.value, 1);
  EXPECT_EQ(node->pathPosition.value, 50u);
  // Half way along the stored 400-pixel segment from the pivot.
  const Vec3 at = node->PathPoint();
  // The point is relative to the pivot: half of 400 is x = 210 on the stored path, less the
  // pivot's 10 gives 200, and y is 20 - 20 = 0.
  EXPECT_NEAR(at.x, 200, 1e-3);
  EXPECT_NEAR(at.y, 0, 1e-3);
  EXPECT_EQ(test::Saved(*node), GroupNodeBytes(2).Str());
}

// From version 2 on node must not be null, since its bytes are copied in; version 1 ignores it.
// The members follow their count as whole records.
ByteFixture GroupBytes(uint32_t version, const ByteFixture* node, std::initializer_list<const ByteFixture*> members,
                       bool expanded = false) {
  ByteFixture f;
  f.Level(u"ZOR_Group_Constructor", version).U8(expanded ? 1 : 0);
  if (version >= 2) f.Bytes(node->Str());
  f.U32(uint32_t(members.size()));
  for (const ByteFixture* m : members) f.Bytes(m->Str());
  return test::SceneTail(f, u"group");
}

TEST(ParticleStoredForms, GroupVersionsAndMembers) {
  const ByteFixture node = GroupNodeBytes(2);
  // The inner group is expanded and the outer one is not. The inner flag is checked through the
  // byte comparison at the end of this part.
  const ByteFixture inner = GroupBytes(2, &node, {}, true);
  const auto group = test::LoadWhole<TQ_ABObj_Constructor>(GroupBytes(2, &node, {&inner}).Str());
  // The record is loaded through a base type, so the cast confirms which class was made. The raw
  // pointer is owned by group and lives as long as it does.
  auto* g = dynamic_cast<ZOR_Group_Constructor*>(group.get());
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(g->expanded.value);
  ASSERT_TRUE(g->groupNode);
  EXPECT_EQ(g->groupNode->pathMode.value, 1);
  EXPECT_EQ(g->GetGroupNode(), g->groupNode.Get());
  ASSERT_EQ(g->memberObjects.size(), 1u);
  EXPECT_NE(dynamic_cast<ZOR_Group_Constructor*>(g->memberObjects[0].Get()), nullptr);
  EXPECT_EQ(g->name, u"group");
  EXPECT_EQ(test::Saved(*g), GroupBytes(2, &node, {&inner}).Str());

  // Version 1 has no node in the file and keeps the one it was made with.
  const auto old = test::LoadWhole<TQ_ABObj_Constructor>(GroupBytes(1, nullptr, {}).Str());
  auto* o = dynamic_cast<ZOR_Group_Constructor*>(old.get());
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->groupNode);
  EXPECT_EQ(o->GetPathPoint(), (Vec3{0, 0, 0}));
}

// A root record stands where the group node belongs. The group still loads, without a node, and
// both accessors answer for that case: null for the node and the zero point for the path.
TEST(ParticleStoredForms, GroupWithANodeOfAnotherKindHasNone) {
  const ByteFixture notANode = test::Root(test::RootPhysics());
  const auto group = test::LoadWhole<TQ_ABObj_Constructor>(GroupBytes(2, &notANode, {}).Str());
  auto* g = dynamic_cast<ZOR_Group_Constructor*>(group.get());
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(g->groupNode);
  EXPECT_EQ(g->GetGroupNode(), nullptr);
  EXPECT_EQ(g->GetPathPoint(), (Vec3{0, 0, 0}));
}

// Each record is cut early, in the middle and one byte short of its end; the last cut shows that
// even the final field may not run past the data. An exception of an unrelated type would fail the
// test too.
TEST(ParticleStoredForms, CutLineRecordsAreRefused) {
  for (const ByteFixture& whole : {LineNode(2), test::TraceNode(test::TraceLine()),
                                   test::StripeLineNode(u"ZOR_PtclSysNode_PerlinLine", test::PerlinCurv())}) {
    const std::string bytes = whole.Str();
    for (size_t cut : {size_t(30), bytes.size() / 2, bytes.size() - 1})
      EXPECT_THROW(test::LoadWhole<ZOR_IOF_Item>(bytes.substr(0, cut)), StreamFormatError) << cut;
  }
}

}  // namespace
}  // namespace zor
