// Stored forms of the flight, Brownian, firefly, vortex, stream, preset,
// single-object, ray and rain kinds: every version their loads tell apart,
// read and written back.
#include <gtest/gtest.h>

#include <cmath>

#include "particles/presets/kinds/firefly.h"
#include "particles/presets/kinds/fountain_presets.h"
#include "particles/presets/kinds/path_object.h"
#include "particles/presets/kinds/rain_on_glass.h"
#include "particles/presets/kinds/ray_of_light.h"
#include "particles/presets/kinds/rising_smoke.h"
#include "particles/presets/kinds/spray_presets.h"
#include "particles/presets/kinds/static_object.h"
#include "particles/presets/kinds/through_space_ctrl.h"
#include "particles/presets/kinds/vortex_ptcl_sys.h"
#include "tests/particles/presets/control_fixture.h"

namespace zor::test {
namespace {

// Writes four corners with z at 0, going down the left side and then the right: (x0, y0), (x0,
// y1), (x1, y0), (x1, y1). Tests that index corners lean on this order: corner 1 is (x0, y1) and
// corner 3 is (x1, y1), so 10, 20, 110, 220 gives (110, 220, 0) at corner 3.
ByteFixture& PutQuad(ByteFixture& f, float x0, float y0, float x1, float y1) {
  return f.F32(x0).F32(y0).F32(0).F32(x0).F32(y1).F32(0).F32(x1).F32(y0).F32(0).F32(x1).F32(y1).F32(0);
}

// Gives the control level as a byte string of its own, so that the level builders below can append
// it by plain concatenation. It comes last because a derived class stores its own fields ahead of
// its base's.
std::string Control(const SettingsValues& s = {}) {
  ByteFixture f;
  return PutControlLevel(f, s).Str();
}

// ---- flight ----

TEST(FlightStoredForm, VersionsTellFlightSpeedAndEnvelopesApart) {
  // Each row pairs what is stored with what the load must make of it. The flight result is a
  // hundredth of the flight speed: 250 gives 2.5. In the version 1 row the stored frame speed 30
  // becomes the flight speed, giving 0.30, and the frame speed itself is then expected at 100. The
  // row with reverse flight expects an opacity envelope of 0 to 90, where the other two old rows
  // expect 10 to 100.
  const struct {
    uint32_t version;
    bool reverse;
    uint32_t frameSpeed;    // the settings' stored frame speed
    uint32_t flight;        // the flight speed afterwards
    float flightResult;
    uint32_t framesAfter;   // the frame speed afterwards
    uint32_t fadeIn, fadeOut;  // the opacity envelope afterwards (flat settings)
  } cases[] = {
      {0, false, 30, 1, 0.01f, 30, 10, 100},   // no flight speed: its default
      {1, true, 30, 30, 0.30f, 100, 0, 90},    // the frame speed taken over
      {2, false, 30, 250, 2.5f, 30, 10, 100},  // stored, older envelopes
      {3, false, 30, 250, 2.5f, 30, 0, 100},   // newest: the settings' own
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version);
    ByteFixture f;
    PutQuad(f.Level(u"ZOR_ThroughSpaceCtrl", c.version).U32(50), 10, 20, 110, 220);
    // Rotation speed, rotation direction, focus point and the reverse flag, in stored order. The
    // raw rotation speed 5 is expected back as 2.0.
    f.U32(5).I32(1).F32(300).F32(200).F32(0).U8(c.reverse ? 1 : 0);
    // The flight speed is in the bytes from version 2 on. Writing it for version 0 or 1 would
    // shift every field of the control level that follows.
    if (c.version >= 2) f.U32(250);
    SettingsValues s;
    // This reaches the bytes through PutControlLevel in the version 3 row alone; the older rows
    // write the frame speed directly into their flat level.
    s.frameSpeed = c.frameSpeed;
    if (c.version <= 2) {
      // A flat control level, so that the envelopes the flight sets stay.
      f.Level(u"ZOR_ParticleSystemCtrl", 4).U32(0).U32(0).Wide(u"").U32(0).U32(0).U32(c.frameSpeed).U32(0).U32(0xFFFFFF);
      f.U32(0).I32(0).I32(0).I32(0).U32(100);
      SceneTail(f);
    } else {
      PutControlLevel(f, s);
    }
    auto flight = ReadAs<ZOR_ThroughSpaceCtrl>(f.Str());
    // A failed read must stop the test here, since the checks below dereference the pointer.
    ASSERT_TRUE(flight);
    EXPECT_FLOAT_EQ(flight->births.rate.result, 10.0f);
    EXPECT_EQ(flight->area.rect.corners[3].value, (Vec3{110, 220, 0}));
    EXPECT_FLOAT_EQ(flight->rotationSpeed.result, 2.0f);
    EXPECT_EQ(flight->rotationDirection.value, 1);
    EXPECT_EQ(flight->focus.value, (Vec3{300, 200, 0}));
    EXPECT_EQ(flight->reverseFlight, c.reverse);
    EXPECT_EQ(flight->flightSpeed.value, c.flight);
    EXPECT_FLOAT_EQ(flight->flightSpeed.result, c.flightResult);
    EXPECT_EQ(flight->settings.frameSpeed.value, c.framesAfter);
    EXPECT_EQ(flight->settings.opacityEnvelope.p1.value, c.fadeIn);
    EXPECT_EQ(flight->settings.opacityEnvelope.p2.value, c.fadeOut);
    // Byte equality is asked of the newest version alone. The version 0 and 1 inputs, for example,
    // hold no flight speed, while the version 3 form does.
    if (c.version == 3) {
      EXPECT_EQ(Saved(*flight), f.Str());
    }
  }
}

// ---- Brownian sprites and fireflies ----

ByteFixture& PutBrownian(ByteFixture& f) {
  // Only this class's own level is written: the count 10, three raw rates and the area. Callers
  // must add the control level after it, and the firefly test puts the firefly's own level in
  // front.
  return PutQuad(f.Level(u"ZOR_BrownAnimation", 1).U32(10).U32(25).U32(5).U32(50), 0, 0, 200, 100);
}

TEST(BrownianStoredForm, ReadAndWrittenBack) {
  ByteFixture f;
  PutBrownian(f);
  PutControlLevel(f, {});
  auto brown = ReadAs<ZOR_BrownAnimation>(f.Str());
  ASSERT_TRUE(brown);
  EXPECT_EQ(brown->count.value, 10u);
  // The raw 25, 5 and 50 are expected as 1.0, 0.2 and 1.02, so a change to the scaling of these
  // settings shows up here even if the bytes still round-trip.
  EXPECT_FLOAT_EQ(brown->speedFactor.result, 1.0f);
  EXPECT_FLOAT_EQ(brown->changeRate.result, 0.2f);
  EXPECT_FLOAT_EQ(brown->turnTime.result, 1.02f);
  EXPECT_EQ(brown->area.rect.corners[3].value, (Vec3{200, 100, 0}));
  EXPECT_EQ(Saved(*brown), f.Str());
}

// A tracer block of `version`; the settings block (when it has one) holds size 9.
ByteFixture& PutTracer(ByteFixture& f, int32_t version) {
  // The tracer carries its own version number, separate from that of the firefly level around it.
  // Version 0 is followed by 100, 50, 9, 20, 100, 77, and version 4 by the settings block and then
  // 100, 50, 20, 100.
  f.I32(version);
  if (version >= 2) {
    SettingsValues s;
    s.size = 9;
    // A fade-in end of 30 differs from the 10 expected for older tracers, so the test can tell a
    // stored envelope that was kept from one the load replaced.
    s.fadeInEnd = 30;
    f.I32(11).Wide(u"trace");
    PutSettings(f, s, 11, 0);
  }
  f.U32(100).U32(50);
  // Without a settings block the particle size is a loose field between the second and third
  // numbers. It is 9 here as in the block, so a single check covers every version.
  if (version < 2) f.U32(9);
  f.U32(20).U32(100);
  // An extra integer ends the block before version 4. It has to be consumed on load, or the
  // Brownian level behind it would be read four bytes too early.
  if (version < 4) f.I32(77);
  return f;
}

// Runs one firefly level version with five tracer versions inside it. Version 2 does store a
// fade-in end of 30 but is expected to load as 10, while version 3 keeps the 30. The vertical
// launch flag is expected on every tracer below version 4.
TEST(FireflyStoredForm, TracerBlocksOfEveryVersion) {
  const struct {
    int32_t version;
    bool launchFlag;
    uint32_t fadeIn, shrink;
  } cases[] = {{0, true, 10, 0}, {1, true, 10, 0}, {2, true, 10, 0}, {3, true, 30, 100}, {4, false, 30, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "tracer version " << c.version);
    ByteFixture f;
    PutTracer(f.Level(u"ZOR_Firefly", 2), c.version);
    // The levels follow from most derived to base: firefly with its tracer, then Brownian, then
    // control.
    PutBrownian(f);
    PutControlLevel(f, {});
    auto firefly = ReadAs<ZOR_Firefly>(f.Str());
    ASSERT_TRUE(firefly);
    const ZOR_ParticleTracer& t = firefly->tracer;
    EXPECT_EQ(t.settings.particleSize.value, 9u);
    // The tracer numbers 100, 50, 20 and 100 come out as 20.0, 0.5, 0.2 and 1.0. They hold for all
    // versions, which also shows that the optional fields around them were skipped correctly.
    EXPECT_FLOAT_EQ(t.births.rate.result, 20.0f);
    EXPECT_FLOAT_EQ(t.traceLife.result, 0.5f);
    EXPECT_FLOAT_EQ(t.birthSpread.result, 0.2f);
    EXPECT_FLOAT_EQ(t.drift.result, 1.0f);
    EXPECT_EQ((t.settings.flags & PtclSysSettings::kVerticalLaunch) != 0, c.launchFlag);
    EXPECT_EQ(t.settings.opacityEnvelope.p1.value, c.fadeIn);
    EXPECT_EQ(t.settings.sizeEnvelope.p2.value, c.shrink);
    EXPECT_EQ(firefly->count.value, 10u);
    if (c.version == 4) {
      EXPECT_EQ(Saved(*firefly), f.Str());
    }
  }
}

// A version 1 firefly keeps its sprites in one list. With two links the load is expected to give
// the first to the tracer and leave the second with the fly, and the tracer also takes the colours
// and the effect link. With a single link nothing is shared out.
TEST(FireflyStoredForm, VersionOneSharesOutItsTwoSprites) {
  const std::vector<uint32_t> colours = {0x0000FF, 0x00FF00};
  for (const std::vector<std::u16string>& links :
       {std::vector<std::u16string>{u"trace.png", u"fly.png"}, std::vector<std::u16string>{u"trace.png"}}) {
    SCOPED_TRACE(testing::Message() << links.size() << " links");
    ZOR_Firefly made;
    for (const auto& path : links)
      made.settings.spriteLinks.value.links.push_back(std::make_unique<TQ_ImageFileLink>(LinkKey{path, 1}));
    made.settings.colours.colours.value = colours;
    made.settings.effectLink.SetKey({u"glow.fx", 5});
    // The same bytes under version 1.
    std::string bytes = Saved(made);
    // The version number directly follows the stored name, so the size of the name alone is the
    // offset of its lowest byte. Overwriting that one byte is enough because the version is small.
    const size_t at = ByteFixture().Wide(ZOR_Firefly::kStoredName).Size();
    bytes[at] = 1;
    auto firefly = ReadAs<ZOR_Firefly>(bytes);
    ASSERT_TRUE(firefly);
    const auto& fly = firefly->settings.spriteLinks.value.links;
    const auto& trace = firefly->tracer.settings.spriteLinks.value.links;
    // One link must remain with the fly in both cases, and the assertion also protects the fly[0]
    // accesses below.
    ASSERT_EQ(fly.size(), 1u);
    if (links.size() == 2) {
      EXPECT_EQ(fly[0]->path, u"fly.png");
      ASSERT_EQ(trace.size(), 1u);
      EXPECT_EQ(trace[0]->path, u"trace.png");
      EXPECT_EQ(firefly->tracer.settings.colours.colours.value, colours);
      EXPECT_EQ(firefly->tracer.settings.effectLink.Key(), (LinkKey{u"glow.fx", 5}));
    } else {
      EXPECT_EQ(fly[0]->path, u"trace.png");  // lists left as read
      EXPECT_TRUE(trace.empty());
      // The tracer must not have received the firefly's two colours when there was no second
      // sprite to share.
      EXPECT_NE(firefly->tracer.settings.colours.colours.value, colours);
    }
  }
}

// ---- vortex, stream and the presets ----

TEST(VortexStoredForm, ReadAndWrittenBack) {
  ByteFixture f;
  // After the rate come the centre, the radial speed 10, the swirl 200 with its direction 1, the
  // angle 90, its half width 30 and three arms. The radial speed is expected as 20.0 and the swirl
  // as 2.0.
  f.Level(u"ZOR_VortexPtclSys", 1).U32(100).F32(50).F32(60).F32(0).U32(10).U32(200).I32(1).U32(90).U32(30).U32(3);
  f.U32(5).I32(0).U32(400);
  PutControlLevel(f, {});
  auto vortex = ReadAs<ZOR_VortexPtclSys>(f.Str());
  ASSERT_TRUE(vortex);
  EXPECT_EQ(vortex->centre.point.value, (Vec3{50, 60, 0}));
  EXPECT_FLOAT_EQ(vortex->radialSpeed.result, 20.0f);
  EXPECT_FLOAT_EQ(vortex->swirl.result, 2.0f);
  EXPECT_EQ(vortex->swirlDirection.value, 1);
  // The stored 90 is an angle in degrees, so the direction's y must be 1. A small tolerance allows
  // for rounding in the computed vector.
  EXPECT_NEAR(vortex->direction.direction.y, 1.0f, 1e-6);
  EXPECT_EQ(vortex->direction.halfWidth.value, 30u);
  EXPECT_EQ(vortex->arms.value, 3u);
  EXPECT_FLOAT_EQ(vortex->turn.result, 10.0f);
  EXPECT_EQ(vortex->travelDistance.value, 400u);
  EXPECT_EQ(Saved(*vortex), f.Str());
}

// Stores speed and spread twice in a row, between the life time 150 and the flow spread 50. The
// caller still has to append the control level.
ByteFixture& PutStream(ByteFixture& f, uint32_t speed1, uint32_t spread1, uint32_t speed2, uint32_t spread2) {
  PutQuad(f.Level(u"TQ_StreamPtclSys", 1).U32(100), 0, 0, 100, 200);
  return f.U32(150).U32(speed1).U32(spread1).U32(speed2).U32(spread2).U32(50);
}

// The two pairs differ on purpose. The first, 10 and 20, must be overridden by the second, 30 and
// 40, which gives a speed of 60.0 and a spread of 0.6.
TEST(StreamStoredForm, TheSecondSpeedPairHolds) {
  ByteFixture f;
  PutStream(f, 10, 20, 30, 40);
  PutControlLevel(f, {});
  auto stream = ReadAs<TQ_StreamPtclSys>(f.Str());
  ASSERT_TRUE(stream);
  EXPECT_FLOAT_EQ(stream->particleSpeed.result, 60.0f);
  EXPECT_FLOAT_EQ(stream->particleSpeed.spread.result, 0.6f);
  EXPECT_FLOAT_EQ(stream->lifeTime.result, 1.5f);
  EXPECT_FLOAT_EQ(stream->flowSpread.result, 0.1f);
  // Saving writes the surviving pair into both places, so the expected bytes hold 30, 40 twice and
  // are not the bytes that were read.
  ByteFixture same;
  PutStream(same, 30, 40, 30, 40);
  PutControlLevel(same, {});
  EXPECT_EQ(Saved(*stream), same.Str());
}

// The complete base part of a fountain preset: fountain level, burst level and control level. A
// preset's header and own fields go in front of it.
std::string FountainLevel() {
  ByteFixture f;
  f.Level(u"ZOR_FontainPtclSys", 2).U32(100);
  f.Level(u"ZOR_BurstPtclSys", 4).F32(10).F32(20).F32(0).U32(5).U32(25).U32(300).I32(0).U32(90).U32(60).I32(0).U32(0);
  return f.Str() + Control();
}

// The spray counterpart of the fountain part: spray level, then splash level with its quad, then
// control. It is also a full object by itself, and is loaded as a plain spray further down.
std::string SprayLevel() {
  ByteFixture f;
  PutQuad(f.Level(u"ZOR_SprayPtclSys", 2).U32(100).Level(u"ZOR_SplashPtclSys", 2), 0, 0, 50, 50);
  f.F32(1).F32(2).F32(0).U32(10).U32(90).U32(30).I32(0).U32(7).U32(150).U32(90).U32(20).U32(100);
  return f.Str() + Control();
}

TEST(PresetStoredForm, EachPresetReadAndWrittenBack) {
  // The spray flag picks which base part follows the preset's own fields. An empty own string
  // means the preset adds a header and nothing more.
  const struct {
    std::u16string name;
    uint32_t version;
    std::string own;  // the preset's fields
    bool spray;
  } cases[] = {
      {u"TQ_PtclFire", 1, ByteFixture().I32(-3).U32(1).U32(2).U32(3).Str(), false},
      {u"TQ_PtclFireStream", 1, ByteFixture().U32(4).Str(), false},
      {u"TQ_WaterJet", 0, "", false},
      {u"TQ_LightBeams", 1, "", false},
      {u"TQ_PtclSmoke", 1, ByteFixture().U32(6).U32(70).Str(), false},
      {u"TQ_PtclFog", 1, ByteFixture().U32(8).Str(), true},
      {u"TQ_BokehLights", 1, ByteFixture().I32(-9).Str(), true},
      {u"TQ_PtclSmoke3", 1, ByteFixture().U32(10).Str(), true},
      {u"TQ_Shimmer", 1, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.name.begin(), c.name.end()));
    const std::string bytes = ByteFixture().Level(c.name, c.version).Str() + c.own + (c.spray ? SprayLevel() : FountainLevel());
    // Loading through the common base type leaves the choice of class to the name stored in the
    // bytes, so this also covers the lookup of each preset by its name.
    auto object = LoadWhole<TQ_ABObj_Constructor>(bytes);
    ASSERT_TRUE(object);
    EXPECT_EQ(Saved(*object), bytes);
  }
  // A water jet of version 0 and light beams of version 1 read alike.
  auto jet = ReadAs<TQ_WaterJet>(ByteFixture().Level(u"TQ_WaterJet", 0).Str() + FountainLevel());
  auto beams = ReadAs<TQ_LightBeams>(ByteFixture().Level(u"TQ_LightBeams", 1).Str() + FountainLevel());
  ASSERT_TRUE(jet && beams);
  // The two headers differ in name, length and version, so each is cut off by its own size before
  // the remaining bytes are compared.
  const size_t jetHeader = ByteFixture().Level(TQ_WaterJet::kStoredName, 0).Size();
  const size_t beamsHeader = ByteFixture().Level(TQ_LightBeams::kStoredName, 1).Size();
  EXPECT_EQ(Saved(*jet).substr(jetHeader), Saved(*beams).substr(beamsHeader));
}

TEST(PresetStoredForm, SmokeWindAndFogScales) {
  auto smoke = ReadAs<TQ_PtclSmoke>(ByteFixture().Level(u"TQ_PtclSmoke", 1).U32(0).U32(70).Str() + FountainLevel());
  ASSERT_TRUE(smoke);
  EXPECT_FLOAT_EQ(smoke->wind.result, 200.0f);
  // The fog reads its rate, speed and spin into hundredths.
  auto fog = ReadAs<TQ_PtclFog>(ByteFixture().Level(u"TQ_PtclFog", 1).U32(0).Str() + SprayLevel());
  ASSERT_TRUE(fog);
  EXPECT_FLOAT_EQ(fog->births.rate.result, 1.0f);
  EXPECT_FLOAT_EQ(fog->particleSpeed.result, 1.0f);
  EXPECT_FLOAT_EQ(fog->settings.spinSpeed.scale, 0.0005f);
  // The same spray bytes give a rate of 20.0 here and 1.0 under the fog, so the difference comes
  // from the fog's own scales and not from the stored numbers.
  auto spray = ReadAs<ZOR_SprayPtclSys>(SprayLevel());
  ASSERT_TRUE(spray);
  EXPECT_FLOAT_EQ(spray->births.rate.result, 20.0f);
  // Asking a clone checks that the copy, too, gives the fog's pre-run time.
  EXPECT_FLOAT_EQ(fog->Clone()->PreRunSeconds(), 8.0f);
}

TEST(PresetStoredForm, RisingSmokeOnAStream) {
  ByteFixture f;
  f.Level(u"TQ_PtclSmoke2", 1).U32(1).U32(2).I32(-3);
  // Both speed pairs are equal here because saving writes one pair twice; with unequal pairs the
  // byte comparison at the end would not hold.
  PutStream(f, 10, 20, 10, 20);
  PutControlLevel(f, {});
  auto smoke = ReadAs<TQ_PtclSmoke2>(f.Str());
  ASSERT_TRUE(smoke);
  EXPECT_EQ(smoke->flowQuad.corners[1].value, (Vec3{0, 200, 0}));
  EXPECT_EQ(Saved(*smoke), f.Str());
}

// ---- single objects, ray and rain ----

TEST(SingleObjectStoredForm, StaticAndPathObjectsWithTheirBaseLevels) {
  ByteFixture s;
  // Spin speed 25 and direction 1 belong to the static object, while the quad belongs to the
  // single-particle level below it. The raw 25 is expected as 10.0.
  PutQuad(s.Level(u"ZOR_StaticObject", 1).U32(25).I32(1).Level(u"ZOR_SingleParticle", 1), 10, 20, 110, 70);
  PutControlLevel(s, {});
  auto still = ReadAs<ZOR_StaticObject>(s.Str());
  ASSERT_TRUE(still);
  EXPECT_FLOAT_EQ(still->spinSpeed.result, 10.0f);
  EXPECT_EQ(still->spinDirection.value, 1);
  EXPECT_EQ(still->placement.corners[1].value, (Vec3{10, 70, 0}));
  EXPECT_EQ(Saved(*still), s.Str());

  // An empty path is a valid stored form: a count of 0 with the control level right behind it.
  // With three points the nodes are (0, 5, 0), (10, 5, 0) and (20, 5, 0).
  for (uint32_t n : {0u, 3u}) {
    SCOPED_TRACE(testing::Message() << n << " points");
    ByteFixture p;
    p.Level(u"ZOR_SigleObjectPath", 1).U32(20).I32(2).Level(u"ZOR_ParticlePathCtrl", 1).U32(n);
    for (uint32_t i = 0; i < n; ++i) p.F32(float(i) * 10).F32(5).F32(0);
    PutControlLevel(p, {});
    auto walker = ReadAs<ZOR_SigleObjectPath>(p.Str());
    ASSERT_TRUE(walker);
    EXPECT_FLOAT_EQ(walker->pathSpeed.result, 2.0f);
    EXPECT_EQ(walker->mode.value, 2);
    EXPECT_EQ(walker->path.nodes.size(), n);
    // The path level written above holds just a count and the points, so the smoothing of 1 is not
    // taken from that level.
    EXPECT_EQ(walker->path.smoothing.value, 1);
    EXPECT_EQ(Saved(*walker), p.Str());
  }
}

TEST(RayStoredForm, ReadAndWrittenBack) {
  ByteFixture f;
  PutQuad(f.Level(u"TQ_RayOfLight", 1), 0, 0, 100, 300);
  // The ray's fields in stored order, starting with the count 10, the life 50 and its spread 40.
  // The life is expected as 5.0 and the spread as 0.6.
  f.U32(10).U32(50).U32(40).U32(20).U32(0).U32(100).U32(50).U32(20).U32(10).U32(30).U32(10).I32(-1);
  PutControlLevel(f, {});
  auto ray = ReadAs<TQ_RayOfLight>(f.Str());
  ASSERT_TRUE(ray);
  EXPECT_EQ(ray->rayCount.value, 10u);
  EXPECT_FLOAT_EQ(ray->rayLife.result, 5.0f);
  EXPECT_FLOAT_EQ(ray->rayLife.spread.result, 0.6f);
  EXPECT_FLOAT_EQ(ray->rayWidth.result, 20.0f);
  EXPECT_FLOAT_EQ(ray->drift.result, 0.02f);
  EXPECT_FLOAT_EQ(ray->widening.result, 2.0f);
  EXPECT_FLOAT_EQ(ray->edgeFade.result, 0.05f);
  // The trailing -1 has to be kept on load, otherwise the saved bytes would differ in the ray's
  // last field.
  EXPECT_EQ(ray->unused.value, -1);
  EXPECT_EQ(Saved(*ray), f.Str());
}

TEST(RainStoredForm, ReadAndWrittenBack) {
  ByteFixture f;
  PutQuad(f.Level(u"TQ_RainOnGlass", 1).U32(50), 0, 0, 640, 480);
  // Slide force and fall angle. The force is expected unscaled as 300.0, and 270 degrees gives a
  // direction whose y is -1.
  f.U32(300).U32(270);
  PutControlLevel(f, {});
  auto rain = ReadAs<TQ_RainOnGlass>(f.Str());
  ASSERT_TRUE(rain);
  EXPECT_FLOAT_EQ(rain->births.rate.result, 10.0f);
  EXPECT_FLOAT_EQ(rain->slideForce.result, 300.0f);
  EXPECT_NEAR(rain->fallDirection.direction.y, -1.0f, 1e-6);
  EXPECT_EQ(Saved(*rain), f.Str());
}

}  // namespace
}  // namespace zor::test
