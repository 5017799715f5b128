// Stored forms of the control level and of the burst, fountain, splash and
// spray: every version their loads tell apart, read and written back.
#include <gtest/gtest.h>

#include <cmath>

#include "particles/presets/systems/fountain_ptcl_sys.h"
#include "particles/presets/systems/spray_ptcl_sys.h"
#include "tests/particles/presets/control_fixture.h"

namespace zor::test {
namespace {

// A burst level (version 4) ahead of the control level under test.
ByteFixture& PutBurst(ByteFixture& f) {
  // The numbers follow the version 4 order: point, count, stored speed, travel distance, depth
  // spread, angle, half width, focus mode, birth radius. NewestBurst writes the same order, so a
  // change to one must be made in both.
  return f.Level(u"ZOR_BurstPtclSys", 4).F32(10).F32(20).F32(0).U32(5).U32(25).U32(300).I32(0).U32(90).U32(60).I32(0).U32(0);
}

// The old flat control level (version 4) with the settings' defaults. Old
// levels of the systems come with it, so what they move into the settings
// stays: a newer control level would read the whole block over it.
ByteFixture& PutFlatControl(ByteFixture& f) {
  // One sprite link comes first: a count of 1, then path, id and a further number. The last zero
  // is the length of the shape list, which version 4 stores as a counted list.
  f.Level(u"ZOR_ParticleSystemCtrl", 4).U32(1).Wide(u"spark.png").U32(77).U32(0).U32(0);  // no shapes
  // An empty effect link comes first, then frame speed 1, size 0, one white colour, transparency
  // 0, three switches and a speed of 100, which reads as 1.0.
  f.Wide(u"").U32(0).U32(0).U32(1).U32(0).U32(0xFFFFFF).U32(0).I32(0).I32(0).I32(0).U32(100);
  return SceneTail(f);
}

// The control levels 0 to 4: the old flat layout.
TEST(ControlStoredForm, FlatLevelsAndTheShapeIndex) {
  const struct {
    uint32_t version;
    // Below version 3 exactly one value is stored, so those cases need one entry here. Versions 3
    // and 4 may have none or several, and the first decides the name: {4, 0} gives the name for 4,
    // "Bubble".
    std::vector<int32_t> shapes;  // the stored shape values
    std::u16string name;          // the sprite name afterwards
  } cases[] = {
      {0, {1}, u"Particle shape 2"}, {1, {5}, u"Rain dreop"}, {2, {3}, u"Sphere"},
      {2, {6}, u""},                 {2, {-1}, u""},          {3, {}, u""},
      {3, {4, 0}, u"Bubble"},        {4, {0}, u"Particle shape 1"},
  };
  for (const auto& c : cases) {
    // The -99 only labels a case without shapes, so that the message does not index an empty
    // vector.
    SCOPED_TRACE(testing::Message() << "version " << c.version << " first shape "
                                    << (c.shapes.empty() ? -99 : c.shapes[0]));
    ByteFixture f;
    // A derived class's level stands before its base's, so the burst level has to be written
    // before the control level.
    PutBurst(f).Level(u"ZOR_ParticleSystemCtrl", c.version);
    f.U32(2).Wide(u"a.png").U32(1).U32(0).Wide(u"b.png").U32(2).U32(0);
    if (c.version >= 3) {
      f.U32(uint32_t(c.shapes.size()));
      for (int32_t s : c.shapes) f.I32(s);
    } else {
      f.I32(c.shapes[0]);
    }
    f.Wide(u"fx.fxo").U32(3).U32(0).U32(250).U32(32).U32(0x0000FF).U32(50);
    // The three switches exist from version 2 on. Older levels stop at the transparency, and the
    // two switches checked below then read as 0.
    if (c.version >= 2) f.I32(1).I32(0).I32(1);
    // Only version 4 stores the speed, in hundredths: 150 reads as 1.5, while older levels fall
    // back to 1.0.
    if (c.version == 4) f.U32(150);
    SceneTail(f);
    auto burst = ReadAs<ZOR_BurstPtclSys>(f.Str());
    // A failed assertion leaves the whole test, so the null pointer is never dereferenced, but the
    // remaining cases do not run either.
    ASSERT_TRUE(burst);
    const PtclSysSettings& s = burst->settings;
    EXPECT_EQ(s.spriteName.value, c.name);
    ASSERT_EQ(s.spriteLinks.value.links.size(), 2u);
    // The first stored link becomes the main one, with its path and id.
    EXPECT_EQ(s.spriteLinks.value.mainPath, u"a.png");
    EXPECT_EQ(s.spriteLinks.value.mainId, 1);
    EXPECT_EQ(s.effectLink.Key(), (LinkKey{u"fx.fxo", 3}));
    EXPECT_EQ(s.frameSpeed.value, 250u);
    EXPECT_EQ(s.particleSize.value, 32u);
    // The flat form holds a single colour, yet the settings end up with two: the stored one and a
    // zero after it.
    EXPECT_EQ(s.colours.colours.value, (std::vector<uint32_t>{0x0000FF, 0x000000}));
    // Transparency is a percentage: 50 leaves half of 255, cut down to 127.
    EXPECT_EQ(s.colours.transparency.Alpha(), 127);
    EXPECT_EQ(s.framesBackward.value, c.version >= 2 ? 1 : 0);
    EXPECT_EQ(s.mirrorHorizontally.value, c.version >= 2 ? 1 : 0);
    EXPECT_FLOAT_EQ(burst->speed.result, c.version == 4 ? 1.5f : 1.0f);
    EXPECT_EQ(s.orientation.value, 0);  // fields the flat form lacks keep their defaults
    EXPECT_EQ(burst->name, u"sys");
    EXPECT_EQ(burst->guid, kControlGuid);
  }
}

TEST(ControlStoredForm, NewestLevelReadAndWrittenBack) {
  SettingsValues s;
  // Size, glow mode, speed and sprite name are set explicitly, so the byte comparison at the end
  // also covers values passed in by the test.
  s.size = 40;
  s.glowMode = 1;
  ByteFixture f;
  PutBurst(f);
  PutControlLevel(f, s, 250, u"Sphere");
  auto burst = ReadAs<ZOR_BurstPtclSys>(f.Str());
  ASSERT_TRUE(burst);
  EXPECT_EQ(burst->settings.spriteName.value, u"Sphere");
  EXPECT_EQ(burst->settings.particleSize.value, 40u);
  EXPECT_FLOAT_EQ(burst->speed.result, 2.5f);
  // The newest form must survive a load and save byte for byte, burst level included.
  EXPECT_EQ(Saved(*burst), f.Str());
  EXPECT_EQ(burst->GetKind(), 8);
}

// What a burst read from a level holds.
struct BurstWant {
  float x, y, z;
  uint32_t count;
  // This is the computed speed, four times the stored number: 25 in the level gives 100 here.
  float speed;
  uint32_t distance;
  int32_t depth;
  uint32_t angle, width;
  int32_t focus;
  uint32_t radius;
  uint32_t launchSpeed;
  int32_t launchMode;
  bool launchFlag;
  // The envelope points are percentages of the life: growth ends at the first and shrinking starts
  // at the second, and likewise for the fades. 0 and 100 together mean no shaping.
  uint32_t grow, shrink, fadeIn, fadeOut;
};

void ExpectBurst(const ZOR_BurstPtclSys& b, const BurstWant& w) {
  EXPECT_EQ(b.burstPoint.point.value, (Vec3{w.x, w.y, w.z}));
  EXPECT_EQ(b.burstCount.value, w.count);
  EXPECT_FLOAT_EQ(b.particleSpeed.result, w.speed);
  EXPECT_EQ(b.travelDistance.value, w.distance);
  EXPECT_EQ(b.depthSpread.value, w.depth);
  EXPECT_EQ(b.direction.value, w.angle);
  // The y component is the plain sine, so 90 degrees gives +1. The sine here is taken in float,
  // hence the tolerance.
  EXPECT_NEAR(b.direction.direction.y, std::sin(float(w.angle) * 3.1415927f / 180), 1e-6);
  EXPECT_EQ(b.direction.halfWidth.value, w.width);
  EXPECT_EQ(b.focusMode.value, w.focus);
  EXPECT_EQ(b.birthRadius.value, w.radius);
  EXPECT_EQ(b.settings.launchSpeed.value, w.launchSpeed);
  EXPECT_EQ(b.settings.launchMode.value, w.launchMode);
  EXPECT_EQ((b.settings.flags & PtclSysSettings::kVerticalLaunch) != 0, w.launchFlag);
  EXPECT_EQ(b.settings.sizeEnvelope.p1.value, w.grow);
  EXPECT_EQ(b.settings.sizeEnvelope.p2.value, w.shrink);
  EXPECT_EQ(b.settings.opacityEnvelope.p1.value, w.fadeIn);
  EXPECT_EQ(b.settings.opacityEnvelope.p2.value, w.fadeOut);
}

// The newest burst level for `w`, with a control level whose settings carry
// what the burst moved into them.
std::string NewestBurst(const BurstWant& w) {
  ByteFixture f;
  // Dividing by 4 undoes the factor between stored and computed speed: 100 is written as 25. The
  // expected speeds must therefore be multiples of 4.
  f.Level(u"ZOR_BurstPtclSys", 4).F32(w.x).F32(w.y).F32(w.z).U32(w.count).U32(uint32_t(w.speed / 4)).U32(w.distance);
  f.I32(w.depth).U32(w.angle).U32(w.width).I32(w.focus).U32(w.radius);
  SettingsValues s;
  s.launchSpeed = w.launchSpeed;
  s.launchMode = w.launchMode;
  s.flags = w.launchFlag ? 1 : 0;
  s.growEnd = w.grow;
  s.shrinkStart = w.shrink;
  s.fadeInEnd = w.fadeIn;
  s.fadeOutStart = w.fadeOut;
  return PutControlLevel(f, s).Str();
}

// Versions 0 to 3 carry a launch speed of 7 and an up switch, which becomes launch mode 2 when set
// and 1 when clear, with the vertical launch flag on. Versions 0 to 2 also get the opacity points
// 10 and 60, while version 3 keeps 0 and 100. Version 4 moves nothing.
TEST(BurstStoredForm, VersionsMoveTheLaunchAndEnvelopesIntoTheSettings) {
  const struct {
    uint32_t version;
    int32_t up;
    BurstWant want;
  } cases[] = {
      {0, 1, {1, 2, 3, 50, 100, 400, 1, 45, 30, 0, 0, 7, 2, true, 0, 100, 10, 60}},
      {1, 0, {1, 2, 3, 50, 100, 400, 1, 45, 30, 0, 0, 7, 1, true, 0, 100, 10, 60}},
      {2, 1, {1, 2, 3, 50, 100, 400, 1, 45, 30, 1, 80, 7, 2, true, 0, 100, 10, 60}},
      {3, 1, {1, 2, 3, 50, 100, 400, 1, 45, 30, 1, 80, 7, 2, true, 0, 100, 0, 100}},
      {4, 0, {1, 2, 3, 50, 100, 400, 1, 45, 30, 1, 80, 0, 0, false, 0, 100, 0, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version);
    ByteFixture f;
    f.Level(u"ZOR_BurstPtclSys", c.version).F32(1).F32(2).F32(3).U32(50).U32(25).U32(400).I32(1).U32(45).U32(30);
    if (c.version <= 3) f.U32(7).I32(c.up);
    // Focus mode and birth radius came with version 2. For versions 0 and 1 both are expected as
    // 0.
    if (c.version >= 2) f.I32(1).U32(80);
    PutFlatControl(f);
    auto burst = ReadAs<ZOR_BurstPtclSys>(f.Str());
    ASSERT_TRUE(burst);
    ExpectBurst(*burst, c.want);
    // Whatever version was read, saving gives the newest form, with the moved launch and opacity
    // values now in the control level.
    EXPECT_EQ(Saved(*burst), NewestBurst(c.want));
  }
}

TEST(FountainStoredForm, VersionOneHoldsTheBurstInline) {
  // The inline form has no burst count, focus mode or birth radius, so these are 0. The stored
  // speed 10 becomes 40, and the up switch 0 becomes launch mode 1.
  const BurstWant inlineWant{4, 5, 6, 0, 40, 200, 0, 90, 20, 0, 0, 3, 1, true, 0, 100, 10, 60};
  ByteFixture v1;
  v1.Level(u"ZOR_FontainPtclSys", 1).U32(250);
  v1.F32(4).F32(5).F32(6).U32(10).U32(200).I32(0).U32(90).U32(20).U32(3).I32(0);
  PutFlatControl(v1);
  auto fountain = ReadAs<ZOR_FontainPtclSys>(v1.Str());
  ASSERT_TRUE(fountain);
  // The rate is stored in fifths: 250 means 50 births a second.
  EXPECT_FLOAT_EQ(fountain->births.rate.result, 50.0f);
  ExpectBurst(*fountain, inlineWant);
  const std::string rate = ByteFixture().Level(u"ZOR_FontainPtclSys", 2).U32(250).Str();
  EXPECT_EQ(Saved(*fountain), rate + NewestBurst(inlineWant));

  // Version 2: the rate, then a whole burst level.
  const BurstWant levelWant{1, 2, 3, 9, 100, 400, 1, 45, 30, 1, 80, 0, 0, false, 0, 100, 0, 100};
  const std::string v2 = rate + NewestBurst(levelWant);
  auto read = ReadAs<ZOR_FontainPtclSys>(v2);
  ASSERT_TRUE(read);
  ExpectBurst(*read, levelWant);
  EXPECT_EQ(Saved(*read), v2);
}

// The old life model of splash and spray levels 0 and 1.
struct OldLife {
  // The three times run one after another and their sum is the life: 50 + 100 + 50 = 200. The
  // first ends at 50 / 200 = 25 % and the second at 150 / 200 = 75 %, which are the two envelope
  // points.
  uint32_t t1, t2, t3;
  int32_t onSize;
  uint32_t life, grow, shrink, fadeIn, fadeOut;
};

// The last row overflows 32 bits: the sum of 12000000000 is capped to UINT32_MAX as the life, but
// the percentages come from the uncapped sum, so they are 33 and 66. The row of zeros must not
// divide by its sum.
const OldLife kOldLives[] = {
    {50, 100, 50, 0, 200, 0, 100, 25, 75},  // the flag clear: the opacity is shaped
    {50, 100, 50, 1, 200, 25, 75, 0, 100},  // set: the size is
    {0, 0, 0, 0, 0, 0, 100, 0, 100},        // no times: flat, no life
    {4000000000u, 4000000000u, 4000000000u, 0, UINT32_MAX, 0, 100, 33, 66},
};

ByteFixture& PutOldLife(ByteFixture& f, const OldLife& o) {
  // The 12 is the size variance. The -7 has no counterpart in the settings that the spray test
  // expects to be written back.
  return f.U32(12).I32(-7).U32(o.t1).U32(o.t2).U32(o.t3).I32(o.onSize);
}

void ExpectOldLife(const ZOR_SplashPtclSys& s, const OldLife& o) {
  EXPECT_EQ(s.lifeTime.value, o.life);
  EXPECT_EQ(s.settings.sizeVariance.value, 12u);
  EXPECT_EQ(s.settings.sizeEnvelope.p1.value, o.grow);
  EXPECT_EQ(s.settings.sizeEnvelope.p2.value, o.shrink);
  EXPECT_EQ(s.settings.opacityEnvelope.p1.value, o.fadeIn);
  EXPECT_EQ(s.settings.opacityEnvelope.p2.value, o.fadeOut);
  // The old model has no velocity fields, so a load must leave the full 360 degrees and speed 0.
  EXPECT_EQ(s.velocityDirection.halfWidth.value, 360u);
  EXPECT_EQ(s.particleSpeed.value, 0u);
}

ByteFixture& PutArea(ByteFixture& f) {
  // Four corners of three floats each: (0, 0), (0, 50), (80, 0), (80, 50), all at z 0. They do not
  // run round the rectangle, so corner 2 is (80, 0) and corner 3 is (80, 50).
  for (float v : {0.f, 0.f, 0.f, 0.f, 50.f, 0.f, 80.f, 0.f, 0.f, 80.f, 50.f, 0.f}) f.F32(v);
  return f;
}

// The splash fields between area and life: point, radius, sector, source, count.
ByteFixture& PutSplashMiddle(ByteFixture& f) { return f.F32(7).F32(8).F32(0).U32(120).U32(90).U32(45).I32(1).U32(33); }

TEST(SplashStoredForm, OldLifeModelAndNewestLevel) {
  for (const OldLife& o : kOldLives) {
    for (uint32_t version : {0u, 1u}) {
      SCOPED_TRACE(testing::Message() << "version " << version << " times " << o.t1 << " " << o.t2 << " " << o.t3
                                      << " flag " << o.onSize);
      ByteFixture f;
      PutSplashMiddle(PutArea(f.Level(u"ZOR_SplashPtclSys", version)));
      PutOldLife(f, o);
      PutFlatControl(f);
      auto splash = ReadAs<ZOR_SplashPtclSys>(f.Str());
      ASSERT_TRUE(splash);
      ExpectOldLife(*splash, o);
      EXPECT_EQ(splash->sectorEmitter.radius.value, 120u);
      EXPECT_EQ(splash->sectorEmitter.width.value, 45u);
      EXPECT_EQ(splash->emitFromSector.value, 1);
      EXPECT_EQ(splash->splashCount.value, 33u);
    }
  }
  ByteFixture v2;
  // The newest level replaces the old life block with life, velocity angle, half width and speed.
  // Life is in hundredths, 150 giving 1.5, but the speed 300 is taken as it is, without the
  // burst's factor of 4.
  PutSplashMiddle(PutArea(v2.Level(u"ZOR_SplashPtclSys", 2))).U32(150).U32(270).U32(20).U32(300);
  PutControlLevel(v2, SettingsValues{});
  auto splash = ReadAs<ZOR_SplashPtclSys>(v2.Str());
  ASSERT_TRUE(splash);
  EXPECT_EQ(splash->area.rect.corners[3].value, (Vec3{80, 50, 0}));
  EXPECT_EQ(splash->sectorEmitter.point.value, (Vec3{7, 8, 0}));
  EXPECT_EQ(splash->sectorEmitter.direction.value, 90u);
  EXPECT_FLOAT_EQ(splash->lifeTime.result, 1.5f);
  EXPECT_EQ(splash->velocityDirection.value, 270u);
  EXPECT_NEAR(splash->velocityDirection.direction.y, -1.0f, 1e-6);
  EXPECT_EQ(splash->velocityDirection.halfWidth.value, 20u);
  EXPECT_FLOAT_EQ(splash->particleSpeed.result, 300.0f);
  EXPECT_EQ(Saved(*splash), v2.Str());
}

TEST(SprayStoredForm, VersionOneIsFlatAndTwoWrapsTheSplash) {
  const OldLife& o = kOldLives[0];
  ByteFixture v1;
  // The flat spray goes from the rate straight to the area and the old life, skipping the fields
  // of PutSplashMiddle.
  PutArea(v1.Level(u"ZOR_SprayPtclSys", 1).U32(100));
  PutOldLife(v1, o);
  PutFlatControl(v1);
  auto spray = ReadAs<ZOR_SprayPtclSys>(v1.Str());
  ASSERT_TRUE(spray);
  ExpectOldLife(*spray, o);
  EXPECT_FLOAT_EQ(spray->births.rate.result, 20.0f);
  EXPECT_EQ(spray->splashCount.value, 0u);  // not in the flat form
  EXPECT_EQ(spray->area.rect.corners[2].value, (Vec3{80, 0, 0}));

  ByteFixture v2;
  v2.Level(u"ZOR_SprayPtclSys", 2).U32(100);
  // The splash level sits whole between the spray's rate and the control level, so all three
  // levels have to come back unchanged.
  PutSplashMiddle(PutArea(v2.Level(u"ZOR_SplashPtclSys", 2))).U32(200).U32(90).U32(10).U32(60);
  PutControlLevel(v2, SettingsValues{});
  auto read = ReadAs<ZOR_SprayPtclSys>(v2.Str());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->splashCount.value, 33u);
  EXPECT_FLOAT_EQ(read->lifeTime.result, 2.0f);
  EXPECT_EQ(Saved(*read), v2.Str());
  // The flat form is written back in the newest one.
  ByteFixture newest;
  newest.Level(u"ZOR_SprayPtclSys", 2).U32(100).Level(u"ZOR_SplashPtclSys", 2);
  // The fields the flat form lacked are written as zeros, then life 200, angle 0, half width 360
  // and speed 0.
  PutArea(newest).F32(0).F32(0).F32(0).U32(0).U32(0).U32(0).I32(0).U32(0).U32(200).U32(0).U32(360).U32(0);
  SettingsValues moved;
  moved.sizeVariance = 12;
  // These are the 25 % and 75 % worked out from the old times 50, 100 and 50.
  moved.fadeInEnd = 25;
  moved.fadeOutStart = 75;
  PutControlLevel(newest, moved);
  EXPECT_EQ(Saved(*spray), newest.Str());
}

}  // namespace
}  // namespace zor::test
