/*
 * Checks how curve nodes are stored, edited and turned into curves. The first tests build byte
 * records by hand, read them through an archive and compare what is written back with the expected
 * bytes. The path and curve tests then add, insert and remove nodes and look at the handles,
 * samples, notifications and undo states that follow. A null sender marks a change made by code;
 * the undo test passes a real sender and installs a recorder, because history is kept only under
 * those conditions.
 */
#include "geom2d/curve_nodes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/io/stream_error.h"
#include "geom2d/node_curve.h"
#include "geom2d/node_path.h"
#include "tests/support/byte_fixture.h"

namespace zor {
namespace {

using test::ByteFixture;
using test::MemoryArchive;
using test::WriteArchive;

// Appends one 40-byte record: a 4-byte version, then three vectors of three 4-byte floats in the
// order position, forward handle, backward handle. It returns the fixture so that calls can be
// chained.
ByteFixture& NodeRecord(ByteFixture& f, int32_t version, Vec3 p, Vec3 forward, Vec3 backward) {
  f.I32(version);
  for (const Vec3& v : {p, forward, backward}) f.F32(v.x).F32(v.y).F32(v.z);
  return f;
}

TEST(CurveNodes, NodeVectorRecordReadsInOrderAndIgnoresTheVersion) {
  ByteFixture f;
  f.U32(2);
  NodeRecord(f, 7, {1, 2, 3}, {4, 5, 6}, {7, 8, 9});
  NodeRecord(f, 1, {-1, 0, 0.5f}, {0, 0, 0}, {2, 0, 0});
  // The 4-byte count plus two records of 4 + 9 * 4 = 40 bytes each. This checks the fixture itself
  // before the reader is blamed for a wrong layout.
  ASSERT_EQ(f.Size(), 4u + 80u);
  MemoryArchive in(f.Str());
  SafePtrVector<DX_BSplinePnt> nodes;
  // A node already in the vector shows that reading replaces the contents: the size afterwards is
  // 2, not 3.
  nodes.emplace_back(new DX_BSplinePnt(9, 9));
  ReadBSplineNodeVector(in.archive, nodes);
  EXPECT_EQ(in.BytesLeft(), 0u);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0]->value, (Vec3{1, 2, 3}));
  EXPECT_EQ(nodes[0]->forwardHandle.value, (Vec3{4, 5, 6}));
  EXPECT_EQ(nodes[0]->backwardHandle.value, (Vec3{7, 8, 9}));
  EXPECT_EQ(nodes[1]->value, (Vec3{-1, 0, 0.5f}));
  EXPECT_EQ(nodes[1]->backwardHandle.value, (Vec3{2, 0, 0}));
  // Loading sets the position's undo snapshot too.
  EXPECT_EQ(nodes[0]->UndoController().Snapshot(), (Vec3{1, 2, 3}));

  // Saved back, the records are the same bytes with version 1.
  ByteFixture expected;
  // The first record went in with version 7 but is expected back with 1, so the version read is
  // not kept on the node.
  expected.U32(2);
  NodeRecord(expected, 1, {1, 2, 3}, {4, 5, 6}, {7, 8, 9});
  NodeRecord(expected, 1, {-1, 0, 0.5f}, {0, 0, 0}, {2, 0, 0});
  WriteArchive out;
  WriteBSplineNodeVector(nodes, out.archive);
  EXPECT_EQ(out.Bytes(), expected.Str());
}

TEST(CurveNodes, BadNodeVectors) {
  {
    ByteFixture f;
    f.U32(0);
    MemoryArchive in(f.Str());
    SafePtrVector<DX_BSplinePnt> nodes;
    nodes.emplace_back(new DX_BSplinePnt);
    ReadBSplineNodeVector(in.archive, nodes);
    EXPECT_TRUE(nodes.empty());  // a count of 0 clears
  }
  {
    ByteFixture f;
    f.U32(1000000);  // far more records than bytes
    NodeRecord(f, 1, {}, {}, {});
    MemoryArchive in(f.Str());
    SafePtrVector<DX_BSplinePnt> nodes;
    // The count is not believed on its own: with only 40 bytes behind it the reader must throw
    // instead of making a million nodes.
    EXPECT_THROW(ReadBSplineNodeVector(in.archive, nodes), StreamFormatError);
  }
  {
    ByteFixture f;
    // Only 12 of the 40 bytes are there: the version, x and y. The read has to fail inside the
    // record and not fill in the missing floats.
    f.U32(1).I32(1).F32(1).F32(2);  // a record cut short
    MemoryArchive in(f.Str());
    SafePtrVector<DX_BSplinePnt> nodes;
    EXPECT_THROW(ReadBSplineNodeVector(in.archive, nodes), StreamFormatError);
  }
}

TEST(CurveNodes, PlainPointRecordsAndAttachments) {
  ByteFixture f;
  f.U32(1).F32(5).F32(6).F32(7);
  MemoryArchive in(f.Str());
  SafePtrVector<DX_SmartPnt> points;
  in.archive.ReadPointArray(points);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0]->value, (Vec3{5, 6, 7}));
  WriteArchive out;
  out.archive.WritePointArray(points);
  EXPECT_EQ(out.Bytes(), f.Str());

  // A node built from another shares its attachment holder; the handles of
  // a B-spline source are not copied, except into a corner node.
  DX_BSplinePnt source(1, 2);
  source.forwardHandle.value = {3, 0, 0};
  const DX_BSplinePnt copy(source);
  EXPECT_TRUE(copy.attachment.SharesHolderWith(source.attachment));
  EXPECT_EQ(copy.forwardHandle.value, (Vec3{}));
  ZOR_CornerBSplinePnt corner(source);
  EXPECT_EQ(corner.forwardHandle.value, (Vec3{3, 0, 0}));
  // The copied handle sets its undo snapshot along with its value, so the two start out equal.
  EXPECT_EQ(corner.forwardHandle.UndoController().Snapshot(), (Vec3{3, 0, 0}));
}

TEST(NodePaths, HandleRuleOnSplinePath) {
  SplinePath path;
  DX_BSplinePnt withHandles(0, 0);
  withHandles.forwardHandle.value = {50, 50, 0};
  path.AddPoint(withHandles, nullptr);
  EXPECT_EQ(path.GetPoint(0)->forwardHandle.value, (Vec3{}));  // never copied
  // Adding a second node sets the handles on both sides of the new segment. Each is 0.33 of the
  // step towards the neighbour: the step is 10 in x, giving 3.3 forward on node 0 and -3.3
  // backward on node 1.
  path.AddPoint(DX_SmartPnt(10, 0), nullptr);
  EXPECT_FLOAT_EQ(path.GetPoint(0)->forwardHandle.value.x, 3.3f);
  EXPECT_FLOAT_EQ(path.GetPoint(1)->backwardHandle.value.x, -3.3f);
  path.AddPoint(DX_SmartPnt(10, 10), nullptr);
  EXPECT_FLOAT_EQ(path.GetPoint(1)->forwardHandle.value.x, 3.3f);  // mirrors its backward handle
  // The next node lies straight up from node 1, yet the forward handle has no y part. Mirroring
  // keeps the tangent continuous through an inner node, at the price of not pointing at the next
  // one.
  EXPECT_EQ(path.GetPoint(1)->forwardHandle.value.y, 0);
  EXPECT_FLOAT_EQ(path.GetPoint(2)->backwardHandle.value.y, -3.3f);
  EXPECT_EQ(path.GetPoint(2)->forwardHandle.value, (Vec3{}));

  path.Rebuild();
  // Neighbouring segments share their joint sample, so the count is 2 * 20 + 1.
  EXPECT_EQ(path.samples.size(), 41u);  // two segments of 20 steps
  EXPECT_FLOAT_EQ(path.length, path.GetLength());
  // The straight line from (0, 0) to (10, 10) is already about 14.14 long, so no curve between
  // these ends can be shorter than 14.
  EXPECT_GT(path.length, 14.0f);
  // The step count given here replaces the 20 used by Rebuild, giving 2 * 100 + 1 samples, and the
  // flag makes the result run from the last node to the first.
  const CurveSamples back = path.Tessellate(100, true);
  EXPECT_EQ(back.size(), 201u);
  EXPECT_EQ(back.front().position, (Vec3{10, 10, 0}));
}

TEST(NodePaths, EditingAndSharing) {
  SmartPath<DX_SmartPnt> path;
  path.AddPoint(DX_SmartPnt(0, 0), nullptr);
  path.AddPoint(DX_SmartPnt(10, 0), nullptr);
  SmartPath<DX_SmartPnt> copy(path);
  copy.GetPoint(1)->SetValue({20, 0, 0});
  EXPECT_EQ(path.GetPoint(1)->value, (Vec3{20, 0, 0}));  // copies share node objects
  EXPECT_EQ(path.GetPoint(2), nullptr);
  EXPECT_EQ(path.GetPoint(-1), nullptr);
  // Index 0 is refused both here and on the empty path below, so InsertPoint cannot put a node in
  // front of the first one.
  EXPECT_EQ(path.InsertPoint(0, DX_SmartPnt(5, 5), nullptr), nullptr);
  EXPECT_EQ(path.PointCount(), 2);
  // An index past the end is ignored, so only the second call takes a node away.
  path.RemovePoint(7, nullptr);
  path.RemovePoint(0, nullptr);
  EXPECT_EQ(path.PointCount(), 1);
  SplinePath empty;
  EXPECT_EQ(empty.InsertPoint(0, DX_SmartPnt(1, 1), nullptr), nullptr);
}

TEST(NodePaths, ControlPolylineIsSmoothedOnlyWhenAsked) {
  SmartPath<DX_SmartPnt> path;
  for (float x : {0.0f, 10.0f, 20.0f}) path.AddPoint(DX_SmartPnt(x, x == 10 ? 10.0f : 0.0f), nullptr);
  path.Rebuild();
  EXPECT_EQ(path.controlPolyline.size(), 3u);
  path.smoothing.SetValue(1);
  path.Rebuild();
  // The smoothed polyline has 100 points for these three nodes, hence the 99 segments counted
  // below. This kind of path leaves its samples empty, so ForEachSegment has to run on the control
  // polyline.
  EXPECT_EQ(path.controlPolyline.size(), 100u);
  EXPECT_TRUE(path.samples.empty());
  int segments = 0;
  path.ForEachSegment([&](const Vec3&, const Vec3&) { ++segments; });
  EXPECT_EQ(segments, 99);
  // The walker runs on the control polyline.
  path.smoothing.SetValue(0);
  path.Rebuild();
  // The first segment runs from (0, 0) to (10, 10) and is about 14.14 long, so a distance of 12
  // ends inside it, at 12 / sqrt(2) = 8.49 on both axes.
  path.walk.walkDistance = 12;
  Vec3 p;
  path.Walk(p);
  EXPECT_NEAR(p.x, 12 / std::sqrt(2.0f), 1e-4);
  EXPECT_NEAR(p.y, 12 / std::sqrt(2.0f), 1e-4);
}

// Writes its name into a log shared with the other listeners, so one vector shows the order of
// calls across different senders. The log is held by reference and must outlive the listener.
struct CountingListener : MediaControl {
  explicit CountingListener(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  void OnChange(MediaControl*) override { log.push_back(name); }
  std::vector<std::string>& log;
  std::string name;
};

TEST(NodeCurves, ActiveNodeAndNotificationOrder) {
  ZOR_SmartPolyline curve;
  std::vector<std::string> log;
  CountingListener active(log, "active"), list(log, "list"), whole(log, "curve");
  curve.nodes.currentIndex.AddListener(&active);
  curve.nodes.AddListener(&list);
  curve.AddListener(&whole);
  for (float x : {0.0f, 10.0f, 20.0f}) curve.AddPoint(DX_SmartPnt(x, 0), nullptr);
  EXPECT_EQ(curve.ActiveNode(), 2);
  log.clear();
  curve.AddPoint(DX_SmartPnt(30, 0), nullptr);
  EXPECT_EQ(curve.ActiveNode(), 3);
  // The active index is updated before the list and the curve report, so a listener on either of
  // those already sees the new index.
  EXPECT_EQ(log, (std::vector<std::string>{"active", "list", "curve"}));
  log.clear();
  curve.RemovePoint(0, nullptr);
  EXPECT_EQ(curve.ActiveNode(), 3);  // left as it was
  EXPECT_EQ(log, (std::vector<std::string>{"list", "curve"}));
  // Three nodes are left and the index still says 3, so the active node can point past the end.
  // Callers have to expect null from GetPoint.
  EXPECT_EQ(curve.GetPoint(3), nullptr);
  // Insertion: no handle rule, bad indices insert nothing.
  DX_SmartPnt* inserted = curve.InsertPoint(1, DX_SmartPnt(15, 0), nullptr);
  ASSERT_NE(inserted, nullptr);
  EXPECT_EQ(curve.GetPoint(1), inserted);
  EXPECT_EQ(curve.ActiveNode(), 1);
  EXPECT_EQ(curve.InsertPoint(9, DX_SmartPnt(0, 0), nullptr), nullptr);
  // Three nodes were left after the removal and one insertion succeeded, so the refused index 9
  // did not change the count.
  EXPECT_EQ(curve.PointCount(), 4);
  // Corner nodes of a polyline get the handle rule.
  EXPECT_FLOAT_EQ(curve.GetPoint(0)->backwardHandle.value.x, -3.3f);
  // The listeners are declared after the curve and die before it, so they are taken off while both
  // sides still exist.
  curve.nodes.RemoveListener(&list);
  curve.nodes.currentIndex.RemoveListener(&active);
  curve.RemoveListener(&whole);
}

TEST(NodeCurves, TessellationRules) {
  ZOR_SmartPolyline polyline;
  ZOR_SmartCubicSpline spline;
  // The casts give both list elements one type; with two different pointer types the loop's list
  // could not be deduced.
  for (ZOR_Curve* c : {static_cast<ZOR_Curve*>(&polyline), static_cast<ZOR_Curve*>(&spline)})
    for (float x : {0.0f, 10.0f, 20.0f}) c->AddPoint(DX_SmartPnt(x, x == 10 ? 5.0f : 0.0f), nullptr);
  polyline.Rebuild();
  spline.Rebuild();
  EXPECT_EQ(polyline.samples.size(), 3u);
  // The spline yields 20 samples for each of its three nodes plus one, 3 * 20 + 1, while the
  // polyline yields one for each node.
  EXPECT_EQ(spline.samples.size(), 61u);
}

}  // namespace
}  // namespace zor

namespace zor {
namespace {

// Pushes the state before every change made on a user's behalf.
struct PushingRecorder : UndoRecorder {
  void Record(UndoCtrl& controller, MediaControl*) override { controller.PushState(); }
};

// Serves only as a non-null sender, which is what makes a change count as the user's.
struct User : MediaControl {
  void OnChange(MediaControl*) override {}
};

TEST(NodePaths, UndoAndRedoExchangeTheNodeArray) {
  PushingRecorder recorder;
  UndoRecorder::Install(&recorder);
  User user;
  SmartPath<DX_SmartPnt> path;
  path.AddPoint(DX_SmartPnt(1, 0), &user);
  path.AddPoint(DX_SmartPnt(2, 0), &user);
  // The address is kept for comparison after the redo. It stays usable because the history shares
  // ownership of the node while the path does not hold it.
  DX_SmartPnt* second = path.GetPoint(1);
  path.UndoController().Undo();
  EXPECT_EQ(path.PointCount(), 1);
  path.UndoController().Undo();
  EXPECT_EQ(path.PointCount(), 0);
  path.UndoController().Undo();  // past the oldest: nothing changes
  EXPECT_EQ(path.PointCount(), 0);
  path.UndoController().Redo();
  path.UndoController().Redo();
  ASSERT_EQ(path.PointCount(), 2);
  EXPECT_EQ(path.GetPoint(1), second);  // the same shared node comes back
  path.UndoController().Redo();  // at the newest: nothing changes
  EXPECT_EQ(path.PointCount(), 2);
  // The undo snapshot follows the redone array, so the next recorded change starts from the two
  // nodes.
  EXPECT_EQ(path.UndoController().Snapshot().size(), 2u);
  // Changes made by code, with no sender, keep no history.
  SmartPath<DX_SmartPnt> quiet;
  quiet.AddPoint(DX_SmartPnt(1, 0), nullptr);
  quiet.UndoController().Undo();
  EXPECT_EQ(quiet.PointCount(), 1);
  // The recorder is a local object, so it must be uninstalled before it goes out of scope, or
  // later changes would call into a dead one.
  UndoRecorder::Install(nullptr);
}

}  // namespace
}  // namespace zor
