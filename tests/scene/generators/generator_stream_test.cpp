// Stored forms of the generator objects: every version a level tells apart,
// read from bytes written value by value, and written back in the newest form.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/io/stream_error.h"
#include "core/timing/random_timeline.h"
#include "scene/generators/aurora.h"
#include "scene/generators/bling.h"
#include "scene/generators/brown_animation.h"
#include "scene/generators/custom_airbrush.h"
#include "scene/generators/falling_stars.h"
#include "scene/generators/firework.h"
#include "scene/generators/lightning.h"
#include "scene/generators/path_animation.h"
#include "scene/generators/plant.h"
#include "scene/generators/radial_rays.h"
#include "scene/generators/smoke.h"
#include "scene/generators/static_animation.h"
#include "scene/generators/twinkling_stars.h"
#include "tests/scene/generators/generator_fixtures.h"

namespace zor::test {
namespace {

// Appends the level holding the position, here (320, 240, 0), and returns the same fixture. The
// builders nest because of that: an outer call's arguments finish writing before the outer level
// is appended, so the call order is the byte order of the stream.
ByteFixture& StaticLevel(ByteFixture& f) { return f.Level(u"TQ_StaticGenerator", 1).F32(320).F32(240).F32(0); }

// Writes the rays' own numbers, then two more, 100 and 50, that still precede the static level.
// They are passed through StaticLevel's argument so that they land before its header; moving them
// after the call would shift every later read.
ByteFixture& RaysLevel(ByteFixture& f) {
  f.Level(u"TQ_RadialRays", 1).U32(200).U32(24).U32(9).I32(1).I32(1).U32(77).U32(30).U32(50).I32(2);
  return StaticLevel(f.U32(100).U32(50));
}

TEST(GeneratorStream, GeneratorAndTexturedLevelsOfEveryVersion) {
  // The first three rows move both levels up together. The mixed rows {1, 3} and {3, 1} prove that
  // each level is read by its own version number, so a reader that applied one number to both
  // would fail there.
  const struct {
    uint32_t textured, generator;
  } cases[] = {{1, 1}, {2, 2}, {3, 3}, {1, 3}, {3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "textured v" << c.textured << ", generator v" << c.generator);
    ByteFixture f;
    // Levels run from the most derived kind down to its base: rays, static position, then the
    // textured and generator levels that TexturedLevel appends. The other fixtures follow the same
    // order.
    TexturedLevel(RaysLevel(f), c.textured, c.generator);
    const auto rays = ReadAs<TQ_RadialRays>(f);
    ASSERT_TRUE(rays);
    // Stops the test on a wrong size, because the next two lines index both links.
    ASSERT_EQ(rays->imageLinks.size(), 2u);
    EXPECT_EQ(rays->imageLinks[0]->path, u"star.png");
    EXPECT_EQ(rays->imageLinks[1]->id, 40);
    EXPECT_EQ(rays->effectLink.id, 300);
    EXPECT_EQ(rays->colour1.colour.value, 0x112233u);
    EXPECT_EQ(rays->colour1.transparency.Alpha(), 153);
    EXPECT_EQ(rays->colour2.colour.value, 0x445566u);
    EXPECT_EQ(rays->blendMode.value, 1);
    // The vertical mirror is stored from textured version 2 on; a version 1 stream leaves it at 0.
    // The generator version has no say in it, which the {1, 3} row shows.
    EXPECT_EQ(rays->verticalMirror.value, c.textured >= 2 ? 1 : 0);
    // Emission points arrive with generator version 2, so a version 1 stream yields an empty list.
    // The second point is therefore inspected only inside the branch below.
    EXPECT_EQ(rays->emissionPoints.size(), c.generator >= 2 ? 2u : 0u);
    if (c.generator >= 2) {
      EXPECT_EQ(rays->emissionPoints[1].position, (Vec3{4, 5, 6}));
      EXPECT_EQ(rays->emissionPoints[1].previousPosition, Vec3{});
    }
    // Lifetime, rate and switch are taken from the stream at generator version 3. Versions 1 and 2
    // both end with 20, 30 and off, so an older project keeps those values instead of the
    // fixture's 150, 20 and on.
    EXPECT_EQ(rays->lifetime.value, c.generator == 3 ? 150u : 20u);
    EXPECT_EQ(rays->emissionRate.value, c.generator == 3 ? 20u : 30u);
    EXPECT_EQ(rays->emissionSwitch.value, c.generator == 3 ? 1 : 0);
    EXPECT_EQ(rays->rayCount.value, 9u);
    EXPECT_EQ(rays->seed.value, 77u);
    EXPECT_FLOAT_EQ(rays->shortestRay.result, 0.7f);
    EXPECT_FLOAT_EQ(rays->clock.result, 1.0f);
    EXPECT_EQ(rays->rotationMode.value, 2);
    EXPECT_FLOAT_EQ(rays->fadeFloor.result, 0.0f);
    EXPECT_FLOAT_EQ(rays->swingAmplitude.result, 1.0f);
    EXPECT_EQ(rays->position.value, (Vec3{320, 240, 0}));
    ByteFixture written;
    // The expected bytes still depend on the source versions, although the output is in the newest
    // form: values an old stream lacked are saved as what the reader filled in, for example a
    // vertical mirror of 0 after textured version 1.
    TexturedLevelWritten(RaysLevel(written), c.textured, c.generator);
    EXPECT_EQ(Saved(*rays), written.Str());
  }
}

TEST(GeneratorStream, SingleRectangleVersionOneDropsTwoFloats) {
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    // The lambda takes its own version parameter so that one builder produces both the input and
    // the expected output, which is built with version 2 whatever was read.
    auto level = [&](ByteFixture& f, uint32_t v) -> ByteFixture& {
      f.Level(u"TQ_StaticAnimation", 1).U32(150).I32(1);
      f.Level(u"TQ_SingleRectGN", v);
      for (int i = 0; i < 12; ++i) f.F32(float(i));
      // Version 1 carries two extra floats after the twelve corner values. The reader must consume
      // them, or the static level's header would be looked for eight bytes too early. They have no
      // place in the saved form.
      if (v == 1) f.F32(99).F32(98);
      return StaticLevel(f);
    };
    ByteFixture f;
    TexturedLevel(level(f, version));
    const auto animation = ReadAs<TQ_StaticAnimation>(f);
    ASSERT_TRUE(animation);
    // The floats are 0 to 11, three per corner, so corner 3 holds 9, 10 and 11. A reader off by
    // one float would show here.
    EXPECT_EQ(animation->rectangle.corners[3].value, (Vec3{9, 10, 11}));
    EXPECT_EQ(animation->reverse.value, 1);
    EXPECT_FLOAT_EQ(animation->frameClock.result, 1.5f);
    EXPECT_EQ(animation->effectLink.id, 300);  // the stored link replaces the module's 116
    ByteFixture written;
    TexturedLevel(level(written, 2));
    EXPECT_EQ(Saved(*animation), written.Str());
  }
  // A freshly constructed object already has a link to the module's own effect, which makes the
  // check for 300 above meaningful: reading has to overwrite a non-empty default.
  EXPECT_EQ(TQ_StaticAnimation().effectLink.Key(), (LinkKey{u"common_res.dll", 116}));
}

TEST(GeneratorStream, OriginVersionOneKeepsHalfWidthZero) {
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    auto level = [&](ByteFixture& f, uint32_t v, uint32_t half) -> ByteFixture& {
      f.Level(u"TQ_Smoke", 1).U32(60);
      f.Level(u"TQ_ParticleOriginGenerator", v).U32(250).U32(4).U32(64).U32(90);
      // The half width sits between the direction and the 50 that follows. Version 1 goes straight
      // from 90 to 50, so reading a half width there would swallow the next value; the builder
      // ignores its half argument in that case.
      if (v >= 2) f.U32(half);
      return StaticLevel(f.U32(50));
    };
    ByteFixture f;
    TexturedLevel(level(f, version, 30));
    const auto smoke = ReadAs<TQ_Smoke>(f);
    ASSERT_TRUE(smoke);
    EXPECT_FLOAT_EQ(smoke->wind.result, 20.0f);
    EXPECT_FLOAT_EQ(smoke->originLifetime.result, 10.0f);
    EXPECT_EQ(smoke->originRate.value, 4u);
    EXPECT_EQ(smoke->originParameter.value, 64u);
    EXPECT_EQ(smoke->direction.value, 90u);
    EXPECT_EQ(smoke->direction.halfWidth.value, version == 2 ? 30u : 0u);
    EXPECT_FLOAT_EQ(smoke->originTimeScale.result, 1.0f);
    ByteFixture written;
    // A version 1 object is saved with an explicit 0 in the new slot, so reading it again as
    // version 2 gives the same direction spread.
    TexturedLevel(level(written, 2, version == 2 ? 30 : 0));
    EXPECT_EQ(Saved(*smoke), written.Str());
  }
}

// Stops before the airbrush level, which each caller appends with the version and points it needs.
// These eleven numbers get no check of their own; the byte comparison in the stroke test covers
// them.
ByteFixture& AuroraLevel(ByteFixture& f) {
  return f.Level(u"TQ_Aurora", 1).U32(80).U32(10).U32(20).U32(30).U32(11).U32(21).U32(31).U32(12).U32(22).U32(32).U32(45);
}

TEST(GeneratorStream, StrokePointsOfEveryVersionAndEntryCount) {
  // Here k is the number of entries stored with each point. 3 is below the five that are kept and
  // 7 above it, so both the filling in and the dropping of entries are covered. Version 1 stores
  // no count, so its k goes unused.
  const struct {
    uint32_t version, k;
  } cases[] = {{1, 0}, {2, 3}, {2, 7}, {3, 3}, {3, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "v" << c.version << " k " << c.k);
    ByteFixture f;
    AuroraLevel(f).Level(u"TQ_AirBrush", c.version).U32(12).U32(2);
    for (int point = 0; point < 2; ++point) {
      f.F32(10.0f * float(point + 1)).F32(20).F32(0);
      // A version 1 point is just its position: neither a count nor entries follow.
      if (c.version == 1) continue;
      f.U32(c.k);
      for (uint32_t i = 0; i < c.k; ++i) {
        f.F32(0.1f * float(i + 1));
        // Version 2 stores one float per entry, version 3 a pair. All k entries must be read even
        // when k is 7, since the second point starts right after them.
        if (c.version == 3) f.F32(10.0f + float(i));
      }
    }
    TexturedLevel(f);
    const auto aurora = ReadAs<TQ_Aurora>(f);
    ASSERT_TRUE(aurora);
    ASSERT_EQ(aurora->strokes.size(), 2u);
    EXPECT_EQ(aurora->brushSize.value, 12u);
    EXPECT_EQ(aurora->strokes[1].position, (Vec3{20, 20, 0}));
    // Expected channels start from the defaults and are overwritten entry by entry: the first
    // float goes to channel i, the second to i + 5. With version 3 and k = 3, channels 0 to 2
    // become 0.1, 0.2, 0.3 and 5 to 7 become 10, 11, 12, while 3, 4, 8 and 9 keep their defaults.
    std::array<float, kChannelCount> expected = Particle::kDefaultChannels;
    if (c.version >= 2) {
      for (uint32_t i = 0; i < std::min(c.k, 5u); ++i) {
        expected[i] = 0.1f * float(i + 1);
        if (c.version == 3) expected[i + 5] = 10.0f + float(i);
      }
      // Version 2 has no second floats, yet channel 9 does not keep its default: it ends at 0 for
      // either entry count, while 5 to 8 stay as they were.
      if (c.version == 2) expected[9] = 0.0f;
    }
    // Exact comparison works because the expected values are computed with the same float
    // expressions that wrote the stream.
    EXPECT_EQ(aurora->strokes[1].channels, expected);
    // Written back as version 3 with five pairs per point.
    ByteFixture written;
    AuroraLevel(written).Level(u"TQ_AirBrush", 3).U32(12).U32(2);
    for (int point = 0; point < 2; ++point) {
      written.F32(10.0f * float(point + 1)).F32(20).F32(0).U32(5);
      for (int i = 0; i < 5; ++i) written.F32(expected[i]).F32(expected[i + 5]);
    }
    TexturedLevel(written);
    EXPECT_EQ(Saved(*aurora), written.Str());
  }
}

TEST(GeneratorStream, BlingVersionOneKeepsTurnSpeedAndMinimumSize) {
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    auto level = [](ByteFixture& f, uint32_t v, uint32_t turn, uint32_t least) -> ByteFixture& {
      f.Level(u"TQ_Bling", v).U32(50).U32(30).U32(20);
      // Version 1 ends after three numbers. The two added later fall back to a turn speed of 1 and
      // a minimum size of 0, and the expected output below stores exactly these.
      if (v >= 2) f.U32(turn).U32(least);
      return f.Level(u"TQ_AirBrush", 3).U32(16).U32(0);
    };
    ByteFixture f;
    TexturedLevel(level(f, version, 75, 40));
    const auto bling = ReadAs<TQ_Bling>(f);
    ASSERT_TRUE(bling);
    EXPECT_FLOAT_EQ(bling->glintSpeed.result, 1.0f);
    EXPECT_FLOAT_EQ(bling->fallTime.result, 0.3f);
    EXPECT_FLOAT_EQ(bling->riseTime.result, 0.2f);
    EXPECT_EQ(bling->turnSpeed.value, version == 2 ? 75u : 1u);
    EXPECT_FLOAT_EQ(bling->minimumSize.result, version == 2 ? 0.4f : 0.0f);
    ByteFixture written;
    TexturedLevel(level(written, 2, version == 2 ? 75 : 1, version == 2 ? 40 : 0));
    EXPECT_EQ(Saved(*bling), written.Str());
  }
}

TEST(GeneratorStream, FallingStarsHoldTheirRegionWithoutAHeader) {
  ByteFixture f;
  f.Level(u"TQ_FallingStars", 1).U32(25).U32(100).U32(270).U32(16).U32(50).U32(150).U32(30).U32(40);
  // The four corners follow the numbers directly, with no Level call of their own, unlike the
  // rectangle and region levels in the other tests. Adding a header here would break the layout.
  for (float v : {10.f, 20.f, 0.f, 10.f, 220.f, 0.f, 410.f, 20.f, 0.f, 410.f, 220.f, 0.f}) f.F32(v);
  TexturedLevel(f);
  const auto stars = ReadAs<TQ_FallingStars>(f);
  ASSERT_TRUE(stars);
  EXPECT_FLOAT_EQ(stars->starSpeed.result, 200.0f);
  EXPECT_FLOAT_EQ(stars->starRate.result, 2.0f);
  // The stored 270 degrees become the unit vector (0, -1). Its x comes out of floating-point
  // trigonometry as a tiny non-zero number, hence the absolute tolerance in place of a relative
  // comparison.
  EXPECT_NEAR(stars->direction.direction.x, 0.0f, 1e-6f);
  EXPECT_NEAR(stars->direction.direction.y, -1.0f, 1e-6f);
  EXPECT_EQ(stars->starSize.value, 16u);
  EXPECT_FLOAT_EQ(stars->glowScale.result, 3.0f);
  EXPECT_FLOAT_EQ(stars->steadyTime.result, 1.5f);
  EXPECT_FLOAT_EQ(stars->fadeInTime.result, 0.3f);
  EXPECT_FLOAT_EQ(stars->fadeOutTime.result, 0.4f);
  EXPECT_EQ(stars->region.corners[3].value, (Vec3{410, 220, 0}));
  // The base settings are in the falling stars' own units.
  EXPECT_FLOAT_EQ(stars->lifetime.result, 1.5f);
  // The same shared block gives 41 for the firework further down, so the conversion of the base
  // rate belongs to the concrete kind and not to the generator level.
  EXPECT_FLOAT_EQ(stars->emissionRate.result, 40.0f);
  EXPECT_FLOAT_EQ(stars->sizeFactor.result, 0.3f);
  EXPECT_EQ(Saved(*stars), f.Str());
}

ByteFixture& LightningLevel(ByteFixture& f, uint32_t version) {
  f.Level(u"TQ_LightningGN", version).U32(6).U32(4).U32(50).U32(1234).U32(60).U32(40).U32(30).U32(3).U32(2).U32(5);
  // Version 1 has seven timing numbers in the middle of the level, before the flicker, glow width
  // and one more value. Skipping too few or too many would corrupt everything after them.
  if (version == 1) f.U32(250).U32(500).U32(1000).U32(2000).U32(3000).U32(7).U32(8);
  f.U32(20).U32(18).I32(0);
  return f.Level(u"TQ_StringGenerator", 1).F32(100).F32(50).F32(0).F32(300).F32(400).F32(0);
}

TEST(GeneratorStream, LightningVersionOneBecomesARandomTimeline) {
  ByteFixture v2;
  TexturedLevel(LightningLevel(v2, 2));
  const auto current = ReadAs<TQ_LightningGN>(v2);
  ASSERT_TRUE(current);
  EXPECT_EQ(current->coreWidth.value, 6u);
  EXPECT_EQ(current->passes.value, 4u);
  EXPECT_FLOAT_EQ(current->jaggedness.result, 0.2f);
  EXPECT_EQ(current->seed.value, 1234u);
  EXPECT_FLOAT_EQ(current->branchAngle.result, 40 * 0.015707964f);
  EXPECT_FLOAT_EQ(current->endWidth.result, 0.7f);
  EXPECT_EQ(current->twigs.value, 5u);
  EXPECT_FLOAT_EQ(current->flicker.result, 0.2f);
  EXPECT_EQ(current->glowWidth.value, 18u);
  EXPECT_EQ(current->endPoint.value, (Vec3{300, 400, 0}));
  EXPECT_EQ(current->timing.value, ZOR_SmartTiming::kContinuous);
  EXPECT_EQ(Saved(*current), v2.Str());

  ByteFixture v1;
  TexturedLevel(LightningLevel(v1, 1));
  const auto old = ReadAs<TQ_LightningGN>(v1);
  ASSERT_TRUE(old);
  EXPECT_EQ(old->timing.value, ZOR_SmartTiming::kRandom);
  // The timeline is reached through a base pointer, so the cast proves which kind was created. A
  // null result ends the test before the parameters are read.
  const auto* random = dynamic_cast<const ZOR_RandomTimeLine*>(old->Timeline());
  ASSERT_NE(random, nullptr);
  // Both routes must lead to the same object, not to two equal ones; otherwise a change made
  // through one would be missed by the other.
  EXPECT_EQ(old->timing.KindHolder(ZOR_SmartTiming::kRandom).Get(), random);
  // The old numbers are divided by ten: 250 and 500 become fades of 25 and 50, the single 1000
  // becomes both ends of the second range (100 to 100), and 2000 and 3000 become the first range,
  // 200 to 300.
  EXPECT_EQ(random->params.fadeIn.value, 25u);
  EXPECT_EQ(random->params.fadeOut.value, 50u);
  EXPECT_EQ(random->params.second.min.value, 100u);
  EXPECT_EQ(random->params.second.max.value, 100u);
  EXPECT_EQ(random->params.first.min.value, 200u);
  EXPECT_EQ(random->params.first.max.value, 300u);
  // The flicker is stored right behind the seven old numbers, so a correct value shows that all of
  // them were consumed.
  EXPECT_FLOAT_EQ(old->flicker.result, 0.2f);
  // Written as version 2, without the old timing numbers.
  ByteFixture written;
  LightningLevel(written, 2);
  // Compares just the lightning and string levels, since the expected fixture stops there. The
  // textured part that follows in the saved bytes is not checked here.
  EXPECT_EQ(Saved(*old).substr(0, written.Size()), written.Str());
}

TEST(GeneratorStream, WanderersAndPathVersionOneKeepTheirFrameClock) {
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    auto brown = [](ByteFixture& f, uint32_t v, uint32_t frames) -> ByteFixture& {
      f.Level(u"TQ_BrownAnimation", v).U32(5).U32(50).U32(25).U32(10).U32(20);
      // The frame speed was added last in the level. Without it the clock runs at 1.0, which is
      // saved as 100; the stored 80 reads as 0.8.
      if (v >= 2) f.U32(frames);
      f.Level(u"TQ_ParticleRctRgnGenerator", 1);
      for (int i = 0; i < 12; ++i) f.F32(float(i * 10));
      return f;
    };
    ByteFixture f;
    TexturedLevel(brown(f, version, 80));
    const auto wanderers = ReadAs<TQ_BrownAnimation>(f);
    ASSERT_TRUE(wanderers);
    EXPECT_EQ(wanderers->count.value, 5u);
    EXPECT_FLOAT_EQ(wanderers->size.result, 0.5f);
    EXPECT_FLOAT_EQ(wanderers->motionScale.result, 1.0f);
    EXPECT_FLOAT_EQ(wanderers->changePeriod.result, 1.05f);
    EXPECT_FLOAT_EQ(wanderers->steeringTime.result, 0.42f);
    EXPECT_FLOAT_EQ(wanderers->frameClock.result, version == 2 ? 0.8f : 1.0f);
    EXPECT_EQ(wanderers->region.corners[3].value, (Vec3{90, 100, 110}));
    ByteFixture brownWritten;
    TexturedLevel(brown(brownWritten, 2, version == 2 ? 80 : 100));
    EXPECT_EQ(Saved(*wanderers), brownWritten.Str());

    auto path = [](ByteFixture& f, uint32_t v, uint32_t frames) -> ByteFixture& {
      f.Level(u"TQ_PathAnimtion", v).U32(10).U32(100).I32(2).I32(1).I32(0);
      if (v >= 2) f.U32(frames);
      // The path level gives its point count first and then three floats per point, so the count
      // of 3 must match the nine floats.
      return f.Level(u"TQ_PathGenerator", 1).U32(3).F32(0).F32(0).F32(0).F32(30).F32(0).F32(0).F32(30).F32(40).F32(0);
    };
    ByteFixture p;
    TexturedLevel(path(p, version, 150));
    const auto walker = ReadAs<TQ_PathAnimtion>(p);
    ASSERT_TRUE(walker);
    EXPECT_FLOAT_EQ(walker->moveClock.result, 30.0f);
    EXPECT_FLOAT_EQ(walker->size.result, 1.0f);
    EXPECT_EQ(walker->orientation.value, 2);
    EXPECT_EQ(walker->flipVertical.value, 1);
    EXPECT_FLOAT_EQ(walker->frameClock.result, version == 2 ? 1.5f : 1.0f);
    ASSERT_EQ(walker->path.size(), 3u);
    EXPECT_EQ(walker->path[2]->value, (Vec3{30, 40, 0}));
    ByteFixture pathWritten;
    TexturedLevel(path(pathWritten, 2, version == 2 ? 150 : 100));
    EXPECT_EQ(Saved(*walker), pathWritten.Str());
  }
}

// The remaining kinds, each read once and written back byte for byte.
TEST(GeneratorStream, OtherKindsReadAndWriteBack) {
  // Each case writes just its own levels; the loop adds the textured part. All of them use the
  // newest level versions, because the saved bytes are compared with the input itself. The checks
  // cast by reference, so an object of the wrong kind throws std::bad_cast.
  const struct {
    const char* name;
    std::function<void(ByteFixture&)> level;
    std::function<void(const TQ_ABObj_Constructor&)> check;
  } cases[] = {
      {"twinkling stars",
       [](ByteFixture& f) { f.Level(u"TQ_TwinklingStars", 1).U32(50).Level(u"TQ_AirBrush", 3).U32(9).U32(0); },
       [](const TQ_ABObj_Constructor& o) {
         EXPECT_FLOAT_EQ(dynamic_cast<const TQ_TwinklingStars&>(o).twinkleSpeed.result, 1.5f);
       }},
      {"custom airbrush",
       [](ByteFixture& f) {
         f.Level(u"TQ_CustomAirBrush", 1).Wide(u"brush.gif").U32(5).U32(1).U32(200);
         f.Level(u"TQ_AirBrush", 3).U32(9).U32(0);
       },
       [](const TQ_ABObj_Constructor& o) {
         const auto& brush = dynamic_cast<const TQ_CustomAirBrush&>(o);
         // The two stored halves, 5 and then 1, form one 64-bit id with the low half first: 1 x
         // 2^32 + 5 = 4294967301. The cast to int64_t must come before the shift, as shifting a
         // 32-bit int by 32 is undefined.
         EXPECT_EQ(brush.imageLink.Key(), (LinkKey{u"brush.gif", (int64_t(1) << 32) | 5}));
         EXPECT_FLOAT_EQ(brush.frameSpeed.result, 2.0f);
       }},
      {"firework",
       [](ByteFixture& f) {
         f.Level(u"TQ_FireworkSimple", 1).U32(12).U32(8).U32(50).U32(25);
         f.Level(u"TQ_ParticleOriginGenerator", 2).U32(0).U32(0).U32(0).U32(0).U32(0).U32(50);
         StaticLevel(f);
       },
       [](const TQ_ABObj_Constructor& o) {
         const auto& fw = dynamic_cast<const TQ_FireworkSimple&>(o);
         EXPECT_EQ(fw.starCount.value, 12u);
         EXPECT_EQ(fw.spriteSize.value, 8u);
         EXPECT_FLOAT_EQ(fw.starSpeed.result, 200.0f);
         EXPECT_FLOAT_EQ(fw.glowScale.result, 2.0f);
         EXPECT_FLOAT_EQ(fw.gravity.result, 0.0f);
         EXPECT_FLOAT_EQ(fw.emissionRate.result, 41.0f);  // 20 x 2 + 1
         EXPECT_FLOAT_EQ(fw.lifetime.result, 1.5f);
       }},
      {"plant",
       [](ByteFixture& f) {
         f.Level(u"TQ_Plant", 1).U32(50).U32(20).U32(10).U32(5).Level(u"TQ_SingleRectGN", 2);
         for (int i = 0; i < 12; ++i) f.F32(float(i));
         StaticLevel(f);
       },
       [](const TQ_ABObj_Constructor& o) {
         const auto& plant = dynamic_cast<const TQ_Plant&>(o);
         EXPECT_FLOAT_EQ(plant.clock.result, 1.0f);
         EXPECT_FLOAT_EQ(plant.frequency.result, 2.0f);
         EXPECT_FLOAT_EQ(plant.windMagnitude.result, 0.02f);
         EXPECT_FLOAT_EQ(plant.bendMagnitude.result, 0.01f);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteFixture f;
    c.level(f);
    TexturedLevel(f);
    // Loads through the base type, so the concrete class has to be chosen from the stream and not
    // by the test.
    const auto object = LoadWhole<TQ_ABObj_Constructor>(f.Str());
    ASSERT_TRUE(object);
    c.check(*object);
    EXPECT_EQ(Saved(*object), f.Str());
  }
}

// Counts that claim more than the stream holds refuse the project.
TEST(GeneratorStream, CountsBeyondTheStreamRefuseIt) {
  // Each fixture ends right behind the oversized count, with no data for even one element.
  // 0x40000000 points of at least 12 bytes each also make a total that wraps to 0 in 32 bits, so a
  // size check in that width would let it pass.
  const struct {
    const char* name;
    std::function<void(ByteFixture&)> level;
  } cases[] = {
      {"stroke points", [](ByteFixture& f) { AuroraLevel(f).Level(u"TQ_AirBrush", 3).U32(9).U32(0x40000000); }},
      {"entries of a point",
       [](ByteFixture& f) { AuroraLevel(f).Level(u"TQ_AirBrush", 3).U32(9).U32(1).F32(0).F32(0).F32(0).U32(0x7FFFFFFF); }},
      {"path points",
       [](ByteFixture& f) {
         f.Level(u"TQ_PathAnimtion", 2).U32(1).U32(1).I32(0).I32(0).I32(0).U32(1);
         f.Level(u"TQ_PathGenerator", 1).U32(0xFFFFFFFF);
       }},
      {"emission points",
       [](ByteFixture& f) {
         f.Level(u"TQ_Smoke", 1).U32(0).Level(u"TQ_ParticleOriginGenerator", 2).U32(0).U32(0).U32(0).U32(0).U32(0).U32(1);
         // The textured level is written by hand because TexturedLevel would supply a valid point
         // count. The generator level's count comes directly after its header, so everything
         // before it must be well formed for the reader to get that far.
         StaticLevel(f).Level(u"TQ_TexParticleGenerator", 3).U32(0).Wide(u"").U32(0).U32(0);
         f.U32(0).U32(0).U32(0).U32(0).I32(0).I32(0).I32(0).I32(0);
         f.Level(u"TQ_ParticleGenerator", 3).U32(0x10000000);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteFixture f;
    c.level(f);
    // The exception type matters: a failed allocation caused by trusting the count would throw
    // something else and fail the test.
    EXPECT_THROW(LoadWhole<TQ_ABObj_Constructor>(f.Str()), StreamFormatError);
  }
}

}  // namespace
}  // namespace zor::test
