/*
 * Checks groups of parameters that are stored together as one record: their defaults, their change
 * notifications, and their byte layout. LoadFrom feeds a hand-built record to a group and insists
 * that all of it is consumed, so a field read too few shows up at once. The tests then look at raw
 * values and derived results, and often save the group to compare bytes. Some records start with
 * an integer that is read and ignored, others with a version that decides which fields follow.
 */
#include <gtest/gtest.h>

#include "core/groups/jitter_groups.h"
#include "core/groups/scale_groups.h"
#include "tests/support/counting_listener.h"
#include "tests/support/object_fixture.h"

namespace zor {
namespace {

using test::ByteFixture;
using test::CountingListener;

// The member pointer defaults to Load; a caller passes another one when a group has a second
// record form, as with LoadSwarm.
template <class Group>
void LoadFrom(Group& group, const ByteFixture& f, void (Group::*load)(TQ_IOF_Archive&) = &Group::Load) {
  test::MemoryArchive in(f.Str());
  (group.*load)(in.archive);
  EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST(ParamGroups, Defaults) {
  const FourScaleParams plain;
  // The tag argument selects a different set of defaults for the same four fields.
  const FourScaleParams swarm{SwarmDefaults{}};
  EXPECT_FLOAT_EQ(plain.p2.result, 1.0f);
  EXPECT_FLOAT_EQ(swarm.p1.result, 2.0f);
  EXPECT_FLOAT_EQ(swarm.p3.result, 1.1f);
  EXPECT_FLOAT_EQ(swarm.p4.result, 0.42f);
  const GeometryParams geometry;
  EXPECT_FLOAT_EQ(geometry.g4.result, 1.0f);
  EXPECT_FLOAT_EQ(geometry.g7.result, 1.0f);
  const PairedJitterParams paired;
  EXPECT_FLOAT_EQ(paired.firstJitter.base.result, 2.5f);
  // Both spreads come from untouched parameters, yet the first yields a factor of 1 and the second
  // a plain 0, because the two jitters interpret their spread differently.
  EXPECT_FLOAT_EQ(paired.firstJitter.spread.result, 1.0f);
  EXPECT_FLOAT_EQ(paired.secondJitter.spread.result, 0.0f);
  const TrackParams track;
  EXPECT_FLOAT_EQ(track.perspectiveDepth.result, 5.0f);
  const FlowParams flow;
  EXPECT_FLOAT_EQ(flow.jitter.base.result, 100.0f);
  const VelocityFieldParams field;
  EXPECT_FLOAT_EQ(field.second.result, 0.5f);
  const LoopParams loop;
  EXPECT_FLOAT_EQ(loop.jitter.jitter.base.result, 0.01f);
  const SpiralParams spiral;
  // The default is 45 degrees, with the result held in radians.
  EXPECT_FLOAT_EQ(spiral.bandAngle.result, 45 * 0.017453292f);
  EXPECT_EQ(spiral.armCount.value, 3u);
  EXPECT_FLOAT_EQ(spiral.twist.result, 6.2831855e-4f);
  const TimeFuncParams timeFunc;
  EXPECT_FLOAT_EQ(timeFunc.first.result, 2.5f);
  const EmissionParams emission;
  EXPECT_EQ(emission.third.value, 1.0f);
}

TEST(ParamGroups, FourScaleNotifiesOnlyChangedValues) {
  FourScaleParams group;
  CountingListener p1, p2;
  group.p1.AddListener(&p1);
  group.p2.AddListener(&p2);
  ByteFixture same;
  // These are the values a new group already holds, with 100 for p2, so loading them must stay
  // silent. This form has no leading integer.
  same.U32(0).U32(100).U32(0).U32(0);
  LoadFrom(group, same);
  EXPECT_EQ(p1.calls + p2.calls, 0);
  ByteFixture changed;
  // Just the first value differs, 7 against 0, so p1 is told and p2 is not.
  changed.U32(7).U32(100).U32(0).U32(0);
  LoadFrom(group, changed);
  EXPECT_EQ(p1.calls, 1);
  EXPECT_EQ(p2.calls, 0);
  FourScaleParams other;
  // Assigning a fresh group takes p1 from 7 back to 0, which counts as its second change.
  group.Assign(other);
  EXPECT_EQ(p1.calls, 2);
  EXPECT_EQ(group.p1.value, 0u);
  // The listeners were declared after the group and die first, so they are unhooked here.
  group.p1.RemoveListener(&p1);
  group.p2.RemoveListener(&p2);
}

TEST(ParamGroups, MarkersAreNeverCompared) {
  // Whatever the leading integer is, the seven values after it must load the same way; stored 1
  // then gives g1 a result of 0.01.
  for (int32_t marker : {1, 0, -7}) {
    ByteFixture f;
    f.I32(marker).U32(1).U32(2).U32(3).U32(4).U32(5).U32(6).U32(7);
    GeometryParams g;
    LoadFrom(g, f);
    EXPECT_EQ(g.g7.value, 7u);
    EXPECT_FLOAT_EQ(g.g1.result, 0.01f);
  }
}

TEST(ParamGroups, RecordsRoundTrip) {
  ByteFixture swarm, paired, track, flow, spiral;
  // The swarm form puts an integer ahead of the four scales, unlike the plain form, so it needs
  // its own load and save pair.
  swarm.I32(1).U32(1).U32(2).U32(3).U32(4);
  // After the leading integer come two runs of integer, base and spread: 3, 10, 20 and then 4, 30,
  // 40.
  paired.I32(1).I32(3).U32(10).U32(20).I32(4).U32(30).U32(40);
  track.I32(1).U32(9).I32(1).I32(2).I32(3);
  flow.I32(1).U32(50).U32(10).U32(90).U32(25);
  spiral.I32(1).U32(30).U32(60).U32(5).I32(1).U32(200);
  FourScaleParams s;
  LoadFrom(s, swarm, &FourScaleParams::LoadSwarm);
  EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& a) { s.SaveSwarm(a); }), swarm.Str());
  PairedJitterParams p;
  LoadFrom(p, paired);
  EXPECT_EQ(p.secondInt.value, 4);
  EXPECT_FLOAT_EQ(p.secondJitter.spread.result, 40.0f);  // a plain value
  EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& a) { p.Save(a); }), paired.Str());
  TrackParams t;
  LoadFrom(t, track);
  EXPECT_EQ(t.orientationMode.value, 3);
  EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& a) { t.Save(a); }), track.Str());
  FlowParams fl;
  LoadFrom(fl, flow);
  // The third value, 90, is the angle in degrees. Loading must refresh the direction derived from
  // it as well as the number, and a quarter turn gives y = -1.
  EXPECT_NEAR(fl.angle.direction.y, -1.0f, 1e-6);  // the angle recomputed
  EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& a) { fl.Save(a); }), flow.Str());
  SpiralParams sp;
  LoadFrom(sp, spiral);
  EXPECT_EQ(sp.turnDirection.value, 1);
  EXPECT_FLOAT_EQ(sp.bandAngle.result, 60 * 0.017453292f);
  EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& a) { sp.Save(a); }), spiral.Str());
}

TEST(ParamGroups, VersionGates) {
  ByteFixture field1, field2;
  // Version 1 has no spread, and version 2 inserts it (30) just before the angle (45). A wrong
  // gate would therefore also misplace the angle.
  field1.I32(1).U32(1).U32(2).U32(3).U32(4).U32(45);
  field2.I32(2).U32(1).U32(2).U32(3).U32(4).U32(30).U32(45);
  VelocityFieldParams v1, v2;
  // Set beforehand to show that a version 1 load leaves the spread as it was instead of resetting
  // it.
  v1.jitter.spread.SetValue(12);
  LoadFrom(v1, field1);
  EXPECT_EQ(v1.jitter.spread.value, 12u);  // kept
  EXPECT_EQ(v1.angle.value, 45u);
  LoadFrom(v2, field2);
  EXPECT_EQ(v2.jitter.spread.value, 30u);
  EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& a) { v2.Save(a); }), field2.Str());

  for (int32_t version : {1, 2}) {
    ByteFixture loop;
    loop.I32(version).Level(u"ZOR_VGraph_Const", 1).Level(u"ZOR_VGraph", 1).U32(5).U32(6).U32(7);
    // The mode is the last field and exists from version 2 on; without it the mode stays at its
    // default of 0.
    if (version > 1) loop.I32(9);
    LoopParams l;
    LoadFrom(l, loop);
    EXPECT_EQ(l.mode.value, version > 1 ? 9 : 0);
    EXPECT_EQ(l.angle.value, 7u);

    ByteFixture law;
    // Four unsigned values, a vector of three floats and one integer, followed in version 2 by a
    // second integer.
    law.I32(version).U32(1).U32(2).U32(3).U32(4).F32(0.5f).F32(1.5f).F32(2.5f).I32(8);
    if (version > 1) law.I32(9);
    SpiralLawParams s;
    LoadFrom(s, law);
    EXPECT_EQ(s.vector.value, (Vec3{0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(s.firstInt.value, 8);
    EXPECT_EQ(s.secondInt.value, version > 1 ? 9 : 0);
    // Saved bytes are compared for the version 2 records, the ones that carry the trailing
    // integer.
    if (version > 1) {
      EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& a) { l.Save(a); }), loop.Str());
      EXPECT_EQ(test::WrittenBytes([&](TQ_IOF_Archive& a) { s.Save(a); }), law.Str());
    }
  }
}

}  // namespace
}  // namespace zor
