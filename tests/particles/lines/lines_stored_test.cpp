// Stored forms of the line kinds, the path and trace systems and the field:
// every version their loads tell apart, read from bytes laid out by hand and
// written back in the newest form.
#include <gtest/gtest.h>

#include "particles/presets/lines/field_ptcl_sys.h"
#include "particles/presets/lines/growing_line.h"
#include "particles/presets/lines/particle_path.h"
#include "particles/presets/lines/particle_trace.h"
#include "particles/presets/lines/sliding_line.h"
#include "particles/presets/lines/tears.h"
#include "particles/presets/lines/waving_line.h"
#include "tests/particles/lines/line_fixture.h"

namespace zor::test {
namespace {

// Three nodes, each position first. The last pair of the first node, 3 and 4, comes back as its
// backwardHandle. The third node gives only a position, so a node without handle values is covered
// too. Several tests expect exactly three nodes, and the growing line test checks these numbers.
const std::vector<StoredNode> kNodes = {{10, 20, 1, 2, 3, 4}, {110, 20, 5, 6, 7, 8}, {200, 90}};

// The ribbon's block and the head's block differ in their sprite name and size.
SettingsValues RibbonLook() {
  // Size 40 against the head's 12, with blend set only here and glowMode only in HeadLook, lets
  // ExpectLineLooks tell when a load puts a block on the wrong side.
  SettingsValues s;
  s.size = 40;
  s.colours = {0x00FF00, 0x000000};
  s.blend = 1;
  return s;
}
SettingsValues HeadLook() {
  SettingsValues s;
  s.size = 12;
  s.glowMode = 2;
  return s;
}

// The line level: version 1 holds an extra int and its blocks swapped.
ByteFixture& PutLineLevel(ByteFixture& f, uint32_t version, const SettingsValues& first, const SettingsValues& second) {
  // The version picks the sprite names here, but the caller picks the order of the looks. For
  // version 1 the head's look must be passed as first, or the names and looks will not match.
  f.Level(u"ZOR_LineCtrl", version);
  PutNodes(f, kNodes).I32(1);
  PutBlock(f, first, version <= 1 ? u"head" : u"ribbon").F32(3.5f).F32(-2);
  // This int sits between the two floats and the control level. It has no place in version 2, so a
  // load must step over it to find the next block, and a save drops it.
  if (version <= 1) f.I32(7);
  return PutControlLevel(f, second, 100, version <= 1 ? u"ribbon" : u"head");
}

ByteFixture& PutStaticLevel(ByteFixture& f) {
  // Width 12, then its envelope 10, 90, 20, 30, then the alpha envelope 5, 95, 40, 50. The width
  // envelope is checked as a fraction, so 90 must load as 0.9, while the alpha points are checked
  // as stored.
  return f.Level(u"ZOR_StaticLineCtrl", 1).U32(12).U32(10).U32(90).U32(20).U32(30).U32(5).U32(95).U32(40).U32(50);
}

void ExpectLineLooks(const PtclSysSettings& ribbon, const PtclSysSettings& head) {
  // The name and the look are checked apart, since a load could pair the right name with the other
  // block's size.
  EXPECT_EQ(ribbon.spriteName.value, u"ribbon");
  EXPECT_EQ(ribbon.particleSize.value, 40u);
  EXPECT_EQ(ribbon.blendMode.value, 1);
  EXPECT_EQ(ribbon.colours.colours.value.front(), 0x00FF00u);
  EXPECT_EQ(head.spriteName.value, u"head");
  EXPECT_EQ(head.particleSize.value, 12u);
  EXPECT_EQ(head.glowMode.value, 2);
}

TEST(LineStoredForm, GrowingLineVersionsAndTheSwappedBlocksOfOldLines) {
  const struct {
    // Each level carries its own version, so all four pairings are tried: an old level may sit on
    // a new one and the other way round.
    uint32_t growing, line;
  } cases[] = {{2, 2}, {1, 2}, {2, 1}, {1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "growing v" << c.growing << " line v" << c.line);
    ByteFixture f;
    f.Level(u"ZOR_GrovingLine", c.growing).U32(1).U32(2).U32(3).U32(4).U32(5).U32(6).U32(7).U32(8);
    // Version 1 has no shrink mode. It loads as 0, and the save then writes that 0 out as a
    // version 2 field.
    if (c.growing >= 2) f.I32(1);
    PutStaticLevel(f);
    // Version 1 stored the head's block first.
    if (c.line <= 1) PutLineLevel(f, 1, HeadLook(), RibbonLook());
    else PutLineLevel(f, 2, RibbonLook(), HeadLook());
    auto line = ReadAs<ZOR_GrovingLine>(f.Str());
    // A failed assert leaves the whole test, so the remaining cases are not run after a null read.
    ASSERT_TRUE(line);
    EXPECT_EQ(line->growWidthEnvelope.p1.value, 1u);
    EXPECT_EQ(line->growAlphaEnvelope.p4.value, 8u);
    EXPECT_EQ(line->shrinkMode.value, c.growing >= 2 ? 1 : 0);
    EXPECT_FLOAT_EQ(line->widthParams.width.result, 12);
    EXPECT_FLOAT_EQ(line->widthParams.envelope.p2.result, 0.9f);
    EXPECT_EQ(line->alphaEnvelope.p1.value, 5u);
    EXPECT_EQ(line->alphaEnvelope.p4.value, 50u);
    ASSERT_EQ(line->path.nodes.size(), 3u);
    EXPECT_EQ(line->path.nodes[1]->value, (Vec3{110, 20, 0}));
    EXPECT_EQ(line->path.nodes[0]->backwardHandle.value, (Vec3{3, 4, 0}));
    EXPECT_EQ(line->showHead.value, 1);
    EXPECT_EQ(line->headAcross.value, 3.5f);
    EXPECT_EQ(line->headAlong.value, -2.0f);
    ExpectLineLooks(line->line, line->settings);
    EXPECT_EQ(line->GetKind(), 9);
    // No field was laid out for these two; they are the running state that a fresh load must start
    // from.
    EXPECT_EQ(line->headLength, 0.0f);
    EXPECT_EQ(line->lastState, 1);

    // Written back in the newest form of every level.
    ByteFixture want;
    want.Level(u"ZOR_GrovingLine", 2).U32(1).U32(2).U32(3).U32(4).U32(5).U32(6).U32(7).U32(8);
    want.I32(c.growing >= 2 ? 1 : 0);
    PutStaticLevel(want);
    PutLineLevel(want, 2, RibbonLook(), HeadLook());
    // Comparing whole streams also catches a field written twice, left out or in the wrong order,
    // which the checks on single values could miss.
    EXPECT_EQ(Saved(*line), want.Str());
  }
}

TEST(LineStoredForm, SlidingLine) {
  ByteFixture f;
  f.Level(u"ZOR_SlidingLine", 1).U32(80).I32(1);
  PutStaticLevel(f);
  PutLineLevel(f, 2, RibbonLook(), HeadLook());
  auto line = ReadAs<ZOR_SlidingLine>(f.Str());
  ASSERT_TRUE(line);
  EXPECT_EQ(line->length.value, 80u);
  EXPECT_EQ(line->pingPong.value, 1);
  // Not among the fields laid out above: a line just loaded starts unarmed.
  EXPECT_FALSE(line->armed);
  EXPECT_EQ(line->path.nodes.size(), 3u);
  ExpectLineLooks(line->line, line->settings);
  EXPECT_EQ(Saved(*line), f.Str());
}

// The shooting level's fields after its look; version 1 blocks swapped.
ByteFixture& PutShooting(ByteFixture& f, uint32_t version) {
  f.Level(u"ZOR_ShootingLine", version);
  PutNodes(f, kNodes);
  // Unlike PutLineLevel, the version chooses both look and name here, so callers pass only the
  // version and cannot mismatch them.
  PutBlock(f, version <= 1 ? HeadLook() : RibbonLook(), version <= 1 ? u"head" : u"ribbon");
  // In order: the two intervals, head speed 300, spread 6, tail length 120, width 9 with its
  // envelope 10, 80, 0, 0, then 500 for the wobble and 1 for showing heads. The stored 500 must
  // load as a frequency of 0.1.
  f.F32(0.25f).F32(2.0f).U32(300).U32(6).U32(120).U32(9).U32(10).U32(80).U32(0).U32(0).U32(500).I32(1);
  f.F32(1.5f).F32(2.5f);
  return PutControlLevel(f, version <= 1 ? RibbonLook() : HeadLook(), 100, version <= 1 ? u"ribbon" : u"head");
}

// The expectations take no version, because every stored version must load to the same line. Tears
// are checked through this base reference too, so they must also report kind 8.
void ExpectShooting(const ZOR_ShootingLine& s) {
  EXPECT_EQ(s.path.nodes.size(), 3u);
  EXPECT_EQ(s.counter.minInterval.value, 0.25f);
  EXPECT_EQ(s.counter.maxInterval.value, 2.0f);
  EXPECT_FLOAT_EQ(s.headSpeed.result, 300);
  EXPECT_EQ(s.spread.value, 6u);
  EXPECT_EQ(s.tailLength.value, 120u);
  EXPECT_FLOAT_EQ(s.widthParams.width.result, 9);
  EXPECT_FLOAT_EQ(s.widthParams.envelope.p1.result, 0.1f);
  EXPECT_FLOAT_EQ(s.wobbleFrequency.result, 0.1f);
  EXPECT_EQ(s.showHeads.value, 1);
  EXPECT_EQ(s.storedValue1.value, 1.5f);
  EXPECT_EQ(s.storedValue2.value, 2.5f);
  ExpectLineLooks(s.line, s.settings);
  EXPECT_EQ(s.GetKind(), 8);
}

TEST(LineStoredForm, ShootingLineAndTears) {
  ByteFixture newest;
  PutShooting(newest, 2);
  // Version 0 uses the same layout as version 1: everything up to 1 has the head's block first.
  for (uint32_t version : {0u, 1u, 2u}) {
    SCOPED_TRACE(testing::Message() << "version " << version);
    ByteFixture f;
    PutShooting(f, version);
    auto line = ReadAs<ZOR_ShootingLine>(f.Str());
    ASSERT_TRUE(line);
    ExpectShooting(*line);
    EXPECT_EQ(Saved(*line), newest.Str());

    ByteFixture tears;
    // The tears level adds no fields of its own and stays at version 1 while the shooting level
    // beneath it changes.
    tears.Level(u"ZOR_Tears", 1);
    PutShooting(tears, version);
    auto read = ReadAs<ZOR_Tears>(tears.Str());
    ASSERT_TRUE(read);
    ExpectShooting(*read);
    ByteFixture want;
    want.Level(u"ZOR_Tears", 1);
    PutShooting(want, 2);
    EXPECT_EQ(Saved(*read), want.Str());
    // The copy must still be tears; a Clone inherited from the shooting line would make the cast
    // null.
    EXPECT_TRUE(dynamic_cast<ZOR_Tears*>(read->Clone().get()));
  }
}

TEST(LineStoredForm, WavingLineWithItsStraightLineLevel) {
  ByteFixture f;
  // Width 14 and its envelope 0, 80, 100, 0 are followed directly by the ribbon's block, with no
  // static level between. After that come amplitude 25 and 50, which loads as 0.5.
  f.Level(u"ZOR_WavingLine", 1).U32(14).U32(0).U32(80).U32(100).U32(0);
  PutBlock(f, RibbonLook(), u"ribbon").U32(25).U32(50).I32(1).F32(4).F32(-6);
  // This level stores two end points of three floats each in place of a node list.
  f.Level(u"TQ_StraightLine", 1).F32(10).F32(20).F32(0).F32(310).F32(20).F32(0);
  PutControlLevel(f, HeadLook(), 100, u"head");
  auto line = ReadAs<ZOR_WavingLine>(f.Str());
  ASSERT_TRUE(line);
  EXPECT_FLOAT_EQ(line->widthParams.width.result, 14);
  EXPECT_FLOAT_EQ(line->widthParams.envelope.p2.result, 0.8f);
  EXPECT_FLOAT_EQ(line->widthParams.envelope.p3.result, 1.0f);
  EXPECT_EQ(line->amplitude.value, 25u);
  EXPECT_FLOAT_EQ(line->secondMode.result, 0.5f);
  EXPECT_EQ(line->showHead.value, 1);
  EXPECT_EQ(line->headAcross.value, 4.0f);
  EXPECT_EQ(line->headAlong.value, -6.0f);
  EXPECT_EQ(line->start.value, (Vec3{10, 20, 0}));
  EXPECT_EQ(line->end.value, (Vec3{310, 20, 0}));
  EXPECT_EQ(line->pointCount, 100);
  ExpectLineLooks(line->line, line->settings);
  EXPECT_EQ(line->GetKind(), 8);
  EXPECT_EQ(Saved(*line), f.Str());
}

TEST(LineStoredForm, ParticlePathAndTrace) {
  ByteFixture path;
  path.Level(u"ZOR_ParticlePath", 1);
  PutNodes(path, kNodes).U32(50).U32(120).U32(25).U32(30).I32(1).U32(500).U32(10).U32(20).U32(30).U32(70);
  PutControlLevel(path, HeadLook(), 100, u"head");
  auto p = ReadAs<ZOR_ParticlePath>(path.Str());
  ASSERT_TRUE(p);
  EXPECT_EQ(p->path.nodes.size(), 3u);
  EXPECT_FLOAT_EQ(p->counter.rate.result, 10);  // 50 x 0.2 births a second
  EXPECT_FLOAT_EQ(p->pathSpeed.result, 120);
  // Stored as 25 but loaded as 0.75, so a plain division by 100 would fail here.
  EXPECT_FLOAT_EQ(p->speedSpread.result, 0.75f);
  EXPECT_EQ(p->amplitude.value, 30u);
  EXPECT_EQ(p->noiseWobble.value, 1);
  // The stored 500 gives 0.2 here, twice what the same number gives as the shooting line's wobble
  // frequency.
  EXPECT_FLOAT_EQ(p->frequency.result, 0.2f);
  EXPECT_FLOAT_EQ(p->startAmplitude.result, 0.1f);
  EXPECT_FLOAT_EQ(p->endAmplitude.result, 0.2f);
  EXPECT_FLOAT_EQ(p->rampInEnd.result, 0.3f);
  EXPECT_FLOAT_EQ(p->rampOutStart.result, 0.7f);
  EXPECT_EQ(Saved(*p), path.Str());

  ByteFixture trace;
  trace.Level(u"ZOR_ParticleTrace", 1);
  // Count 12, lifetime 150 read as 1.5, radius 8 and drop speed 40.
  PutNodes(trace, kNodes).U32(12).U32(150).U32(8).U32(40);
  PutControlLevel(trace, HeadLook(), 100, u"head");
  auto t = ReadAs<ZOR_ParticleTrace>(trace.Str());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->count.value, 12u);
  EXPECT_FLOAT_EQ(t->lifetime.result, 1.5f);
  EXPECT_EQ(t->radius.value, 8u);
  EXPECT_FLOAT_EQ(t->dropSpeed.result, 40);
  EXPECT_EQ(t->travelled, 0.0f);
  EXPECT_EQ(t->PreRunSeconds(), 0.0f);
  EXPECT_EQ(Saved(*t), trace.Str());
}

TEST(LineStoredForm, FieldPositionsAllFreeInStoredOrder) {
  ByteFixture f;
  // Lifetime 250 loads as 2.5 and occupancy 50 as 0.5. The 3 is the number of positions that
  // follow, three floats each, and must match them or the drift fields are read from the wrong
  // place.
  f.Level(u"ZOR_FieldPtclSys", 1).U32(250).U32(50).U32(3);
  f.F32(1).F32(2).F32(0).F32(3).F32(4).F32(0).F32(5).F32(6).F32(7);
  f.U32(90).U32(30).U32(15);
  PutControlLevel(f, HeadLook(), 100, u"head");
  auto field = ReadAs<ZOR_FieldPtclSys>(f.Str());
  ASSERT_TRUE(field);
  EXPECT_FLOAT_EQ(field->lifetime.result, 2.5f);
  EXPECT_FLOAT_EQ(field->occupancy.result, 0.5f);
  const PositionSlots& slots = *field->emitter.slots;
  ASSERT_EQ(slots.positions.size(), 3u);
  EXPECT_EQ(slots.positions[2].position, (Vec3{5, 6, 7}));
  // The list holds indexes into positions. After a load none is taken, and the order is that of
  // the stream.
  EXPECT_EQ(slots.free, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(field->drift.value, 90u);
  EXPECT_NEAR(field->drift.direction.y, 1.0f, 1e-6);  // recomputed from the angle
  EXPECT_EQ(field->drift.halfWidth.value, 30u);
  EXPECT_FLOAT_EQ(field->driftSpeed.result, 15);
  EXPECT_EQ(Saved(*field), f.Str());

  // A count the stream cannot hold is refused before anything is made.
  ByteFixture cut;
  // A million positions would need 12,000,000 bytes, but only one float of 4 bytes follows the
  // count.
  cut.Level(u"ZOR_FieldPtclSys", 1).U32(250).U32(50).U32(1000000).F32(1);
  EXPECT_THROW(LoadWhole<TQ_ABObj_Constructor>(cut.Str()), StreamFormatError);
}

}  // namespace
}  // namespace zor::test
