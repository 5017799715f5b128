/*
 * Tests the graphs that map a position x to a value, and the parameter object that holds one.
 * Graphs are built directly, by class name, or from hand-assembled byte records; a graph loaded
 * from a record is evaluated once, then saved back to compare bytes. The parameter tests cover
 * sharing, change notification and loading from the same kind of record. RegisterGraphClasses runs
 * ahead of creation by name and of the record round trips.
 */
#include "core/graphs/value_graph.h"

#include <gtest/gtest.h>

#include "core/graphs/custom_graph.h"
#include "core/io/class_names.h"
#include "core/io/stream_error.h"
#include "tests/support/counting_listener.h"
#include "tests/support/object_fixture.h"

namespace zor {
namespace {

using test::ByteFixture;

ByteFixture& Points(ByteFixture& f, std::initializer_list<GraphPoint> points) {
  f.U32(static_cast<uint32_t>(points.size()));
  for (const GraphPoint& p : points) f.F32(p.x).F32(p.y);
  return f;
}

// The base class's level closes a record, so this call wraps the others: its argument is evaluated
// first, and the derived class's bytes land ahead of it.
ByteFixture& GraphLevel(ByteFixture& f) { return f.Level(u"ZOR_VGraph", 1); }

// Each call starts from a new cursor, so no result leans on an earlier lookup.
float At(const ZOR_VGraph& g, float x) {
  uint32_t cursor = 1;
  return g.Evaluate(x, cursor);
}

TEST(ValueGraph, RegisteredUnderStoredNames) {
  RegisterGraphClasses();
  for (const char* name :
       {"ZOR_VGraph_Const", "ZOR_VGraph_Line", "ZOR_VGraph_StraightLine", "ZOR_VGraph_GradientLine", "ZOR_VGraph_QBezier"}) {
    auto graph = ZOR_VGraph::CreateByClassName(name);
    ASSERT_TRUE(graph) << name;
    EXPECT_STREQ(graph->GetClassNameA(), name);
    EXPECT_TRUE(IsStoredClassName(ClassFamily::kGraph, StringFromUtf8(name)));
  }
  EXPECT_FALSE(ZOR_VGraph::CreateByClassName("ZOR_VGraph_Spline"));
}

TEST(ValueGraph, EvaluationPerKind) {
  const ZOR_VGraph_Const constant;
  EXPECT_EQ(At(constant, -100.0f), 1.0f);
  EXPECT_EQ(At(constant, 1e6f), 1.0f);
  EXPECT_EQ(constant.MaxValue(), 1.0f);
  uint32_t cursor = 5;
  constant.Evaluate(3.0f, cursor);
  EXPECT_EQ(cursor, 5u);  // untouched

  // The default falls from 1 at x = 0 to 0 at x = 1, so 0.25 gives 0.75, and 1.5, past the end,
  // gives 0.
  const ZOR_VGraph_StraightLine straight;
  EXPECT_FLOAT_EQ(At(straight, 0.25f), 0.75f);
  EXPECT_EQ(At(straight, 1.5f), 0.0f);
  EXPECT_EQ(straight.MaxValue(), 1.0f);

  ZOR_VGraph_Line line;
  EXPECT_EQ(At(line, 0.5f), 0.0f);
  line.SetPoints({{0, 0}, {1, 10}, {2, 10}, {3, 0}});
  EXPECT_FLOAT_EQ(At(line, 0.5f), 5.0f);
  EXPECT_EQ(line.MaxValue(), 10.0f);
  float x = 0, y = 0;
  EXPECT_TRUE(line.GetPoint(3, x, y));
  EXPECT_EQ(x, 3.0f);
  EXPECT_FALSE(line.GetPoint(4, x, y));
  line.SetPoints(line.Points());  // its own list: unchanged
  EXPECT_EQ(line.Points().size(), 4u);

  ZOR_VGraph_GradientLine gradient;
  gradient.gradientValues = {5, 6, 7, 8};
  gradient.SetPoints({{0, 2}, {1, 4}});
  EXPECT_FLOAT_EQ(At(gradient, 0.5f), 3.0f);  // the editor values play no part
}

TEST(ValueGraph, StoredRecordsPerKind) {
  struct Case {
    const char* name;
    ByteFixture bytes;
    float x, y;  // one evaluation of what was read
  };
  ByteFixture constant, line, straight, gradient, bezier;
  GraphLevel(constant.Level(u"ZOR_VGraph_Const", 1));
  GraphLevel(Points(line.Level(u"ZOR_VGraph_Line", 1), {{0, 0}, {2, 4}}));
  // StraightLine's points follow its own level directly, whereas GradientLine and QBezier store
  // their own floats first and then a Line level.
  GraphLevel(Points(straight.Level(u"ZOR_VGraph_StraightLine", 1), {{0, 0}, {1, 1}, {2, 0}}));
  GraphLevel(Points(gradient.Level(u"ZOR_VGraph_GradientLine", 1).F32(0.5f).F32(1).F32(1).F32(0).Level(u"ZOR_VGraph_Line", 1),
                    {{0, 1}, {1, 3}}));
  GraphLevel(Points(bezier.Level(u"ZOR_VGraph_QBezier", 1).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).Level(u"ZOR_VGraph_Line", 1),
                    {{0, 0}, {4, 8}}));
  // For the straight line, 1.5 lies halfway from (1, 1) to (2, 0), where the default list gives 0.
  // The bezier gives 2 at x = 1, a quarter of the way to (4, 8), so its six floats don't bend the
  // result.
  const Case cases[] = {{"ZOR_VGraph_Const", constant, 7.0f, 1.0f},
                        {"ZOR_VGraph_Line", line, 1.0f, 2.0f},
                        {"ZOR_VGraph_StraightLine", straight, 1.5f, 0.5f},  // the stored list replaces the defaults
                        {"ZOR_VGraph_GradientLine", gradient, 0.5f, 2.0f},
                        {"ZOR_VGraph_QBezier", bezier, 1.0f, 2.0f}};
  for (const Case& c : cases) {
    RegisterGraphClasses();
    std::unique_ptr<ZOR_VGraph> graph = test::LoadWhole<ZOR_VGraph>(c.bytes.Str());
    ASSERT_TRUE(graph) << c.name;
    EXPECT_STREQ(graph->GetClassNameA(), c.name);
    EXPECT_FLOAT_EQ(At(*graph, c.x), c.y) << c.name;
    EXPECT_EQ(test::Saved(*graph), c.bytes.Str()) << c.name;
  }
  const auto read = test::LoadWhole<ZOR_VGraph>(bezier.Str());
  EXPECT_EQ(static_cast<ZOR_VGraph_QBezier&>(*read).bezierValues, (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
}

TEST(ValueGraph, HostilePointCountIsRefused) {
  ByteFixture f;
  // The count claims 0x20000000 points of 8 bytes, which is 4 GiB, or 0 in 32-bit arithmetic,
  // while a single point follows. The reader has to answer with a format error.
  f.Level(u"ZOR_VGraph_Line", 1).U32(0x20000000).F32(0).F32(0);
  test::MemoryArchive in(f.Str());
  EXPECT_THROW(in.archive.ReadObject<ZOR_VGraph>(), StreamFormatError);
}

using test::CountingListener;

TEST(CustomGraph, DefaultIsConstantAndSetGraphNotifiesOnlyOnChange) {
  ZOR_CustomGraph param;
  ASSERT_TRUE(param.Graph());
  EXPECT_STREQ(param.Graph()->GetClassNameA(), "ZOR_VGraph_Const");
  CountingListener listener;
  param.AddListener(&listener);
  TQ_SafePtr<ZOR_VGraph> line(std::make_unique<ZOR_VGraph_StraightLine>());
  param.SetGraph(line, nullptr);
  EXPECT_EQ(listener.calls, 1);
  param.SetGraph(line, nullptr);  // same graph: nobody told
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(line.UseCount(), 3);  // here, the value and its undo snapshot
  EXPECT_FLOAT_EQ(param.EvaluateFresh(0.25f), 0.75f);

  // The copy adds its own value and snapshot to the count: 3 + 2 = 5.
  ZOR_CustomGraph copy(param);  // shares the graph
  EXPECT_EQ(copy.Graph(), param.Graph());
  EXPECT_EQ(line.UseCount(), 5);
  // The listener is declared after param and so destroyed before it; removing it here leaves param
  // no dangling pointer.
  param.RemoveListener(&listener);
}

TEST(CustomGraph, LoadInstallsTheStoredGraphAndSavesItBack) {
  ByteFixture f;
  // A count of 0 replaces the default points, which would give 0.5 at 0.5; the empty list
  // evaluates to 0.
  GraphLevel(f.Level(u"ZOR_VGraph_StraightLine", 1).U32(0));
  ZOR_CustomGraph param;
  test::MemoryArchive in(f.Str());
  param.Load(in.archive);
  EXPECT_STREQ(param.Graph()->GetClassNameA(), "ZOR_VGraph_StraightLine");
  EXPECT_EQ(param.EvaluateFresh(0.5f), 0.0f);  // no points stored
  EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& a) { param.Save(a); }), f.Str());
}

}  // namespace
}  // namespace zor
