// Stored forms of the sprite fields, the explosion and the discharge bolt:
// every version a reader tells apart, read from bytes written by hand and
// written back in the newest form.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/io/stream_error.h"
#include "core/timing/random_timeline.h"
#include "player/document/doc_res_manager.h"
#include "scene/sprites/bird.h"
#include "scene/sprites/discharge_bolt.h"
#include "scene/sprites/discharge_sprite.h"
#include "scene/sprites/explosion.h"
#include "scene/sprites/flower.h"
#include "scene/sprites/fog.h"
#include "scene/sprites/ghost.h"
#include "scene/sprites/god_rays.h"
#include "scene/sprites/grass.h"
#include "scene/sprites/lighting.h"
#include "scene/sprites/rain.h"
#include "scene/sprites/sparkles.h"
#include "scene/sprites/sprite_values.h"
#include "tests/scene/sprites/sprite_fixture.h"

namespace zor {
namespace {

using test::ByteFixture;
using test::PropsLevel;
using test::PropValues;
using test::ReadAs;

// The six stored values of the object's timeline, which must be the current
// random one; none otherwise.
std::vector<uint32_t> RandomTimelineValues(const TQ_ABObj_Constructor& object) {
  // Both tests are needed, since the timing setting and the timeline object are separate state and
  // a conversion has to change the two together. An empty result makes the caller's comparison
  // fail and print the difference.
  const auto* random = dynamic_cast<const ZOR_RandomTimeLine*>(object.Timeline());
  if (object.timing.value != ZOR_SmartTiming::kRandom || !random) return {};
  const RandomTimeLineParams& p = random->params;
  // The expected lists in the tests below rely on this order: first phase minimum and maximum,
  // second phase minimum and maximum, then fade-in and fade-out.
  return {p.first.min.value, p.first.max.value, p.second.min.value, p.second.max.value, p.fadeIn.value,
          p.fadeOut.value};
}

// Bytes of a whole god-ray object. The tests use it both for input and for the expected output, so
// the two differ only in the properties version and the values passed.
std::string GodRay(uint32_t propsVersion, const PropValues& v = {}) {
  ByteFixture f;
  f.Level(u"TQ_GodRayConstructor", 1).U32(75);
  return PropsLevel(f, propsVersion, v).Str();
}

// Only the version of the view level changes here. The bytes before and after it are the same in
// the input and in the expected output, so a mismatch points at the view level or at the place
// where its reader stops.
TEST(SpriteStream, ViewLevelsOneAndTwo) {
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    ByteFixture f;
    f.Level(u"TQ_GodRayConstructor", 1).U32(75).Level(u"TQ_BaseSpriteProp", 7);
    test::ViewLevel(f, version, 60);
    ByteFixture rest;
    // The remaining fields of a version 7 properties level, in stored order: it begins with count
    // 3 and size 40, and the two empty strings, each followed by two zeros, are the picture links.
    rest.U32(3).U32(40).U32(0).I32(0).U32(0x00FFFFFF).F32(0).F32(0).F32(1).F32(1).F32(1);
    rest.Wide(u"").U32(0).U32(0).Wide(u"").U32(0).U32(0).U32(1).F32(0).U32(1).F32(0).U8(0);
    rest.I32(0).I32(0).I32(0).I32(0).U32(100);
    const auto rays = ReadAs<TQ_GodRayConstructor>(f.Str() + rest.Str());
    ASSERT_TRUE(rays);
    EXPECT_EQ(rays->rayAngle.value, 75u);
    EXPECT_EQ(rays->viewRect.left.value, 10);
    EXPECT_EQ(rays->viewRect.bottom.value, 70);
    EXPECT_EQ(rays->viewRect.anchorX.value, -3);
    EXPECT_FLOAT_EQ(rays->rightFraction, 0.9f);
    EXPECT_EQ(rays->viewFlag, 1);
    // A version 1 view ends with speed 50 although the helper is given 60. Version 2 keeps the 60.
    EXPECT_EQ(rays->speed.value, version == 1 ? 50u : 60u);
    EXPECT_EQ(rays->name, u"field");
    EXPECT_EQ(rays->guid, test::kSpriteGuid);
    ByteFixture written;
    written.Level(u"TQ_GodRayConstructor", 1).U32(75).Level(u"TQ_BaseSpriteProp", 7);
    // The view is written as version 2 in both passes, so the 50 that version 1 ends with becomes
    // a stored value from here on.
    test::ViewLevel(written, 2, version == 1 ? 50 : 60);
    EXPECT_EQ(test::Saved(*rays), written.Str() + rest.Str());
  }
}

// Versions 2 to 7 of the sprite properties: what a version lacks keeps its
// default; versions 1 and 2 set the view's speed after the count.
TEST(SpriteStream, SpritePropertiesTwoToSeven) {
  // Mode 2 and refill 1 differ from the defaults, so a version that lacks these fields can be told
  // from one that reads them.
  PropValues v;
  v.imageMode = 2;
  v.refill = 1;
  for (uint32_t version = 2; version <= 7; ++version) {
    SCOPED_TRACE(version);
    const auto rays = ReadAs<TQ_GodRayConstructor>(GodRay(version, v));
    ASSERT_TRUE(rays);
    EXPECT_EQ(rays->count.value, 3u);
    EXPECT_EQ(rays->size.value, 40u);
    EXPECT_EQ(rays->transparency.Alpha(), 204);  // 255 - 2.55 x 20
    EXPECT_EQ(rays->blendMode.value, 1);
    EXPECT_EQ(rays->colour.value, 0x00336699u);
    EXPECT_FLOAT_EQ(rays->pulseMax, 0.9f);
    EXPECT_FLOAT_EQ(rays->sizeFactorMax, 1.5f);
    EXPECT_EQ(rays->image.Key(), (LinkKey{u"spark.png", 7}));
    EXPECT_EQ(rays->secondImage.Key(), (LinkKey{u"halo.png", 8}));
    EXPECT_EQ(rays->atlasFrameCount, 4u);
    EXPECT_EQ(rays->atlasOn, 1);
    // Each condition names the version that brought the field in: 4 the image mode, 5 the vertical
    // flip, 6 the refill, 7 the sprite speed. Version 5, for example, must give 2, 1, 0 and 1.0,
    // the last two being defaults.
    EXPECT_EQ(rays->imageMode, version >= 4 ? 2 : 0);
    EXPECT_EQ(rays->flipVertical.value, version >= 5 ? 1 : 0);
    EXPECT_EQ(rays->refillOnFrameChange.value, version >= 6 ? 1 : 0);
    EXPECT_FLOAT_EQ(rays->spriteSpeed.result, version >= 7 ? 1.5f : 1.0f);
    // The view level already holds 60 when the second speed is read, so 77 shows that the later
    // value wins in version 2.
    EXPECT_EQ(rays->speed.value, version <= 2 ? 77u : 60u);
    // AsWritten reduces the values to what is left after reading the given version, so fields that
    // version lacks are expected in the version 7 bytes with their defaults.
    EXPECT_EQ(test::Saved(*rays), GodRay(7, test::AsWritten(v, version)));
  }
}

// Version 1 carries its pictures as embedded files with frame delays, which
// become links into the document when the render object is made.
TEST(SpriteStream, SpritePropertiesOneCarryPictures) {
  ByteFixture f;
  f.Level(u"TQ_SparkleConstructor", 1).Level(u"TQ_BaseSpriteProp", 1);
  test::ViewLevel(f, 2, 60);
  // Speed 45 stands between count 5 and size 30, a place the newest form no longer has. It
  // replaces the 60 from the view level.
  f.U32(5).U32(45).U32(30).U32(40).I32(0).U32(0x00FF00FF);
  f.F32(1).F32(0).F32(1).F32(1).F32(1);
  // The frames are led by their number, 2. The second picture, on the next line, has no number
  // before it and holds no data, just a library name and the id 5.
  f.U32(2).IdNamedData(0, u"", "frame-one", u"C:\\a.png").IdNamedData(0, u"", "frame-two", u"C:\\b.png");
  f.IdNamedData(5, u"common_res.dll", "", u"");
  f.U32(1).F32(0).U32(2).F32(4).U8(1);
  // The delays have a count of their own, one delay for each of the two frames.
  f.U32(2).F32(0.25f).F32(0.5f);
  const auto sparkles = ReadAs<TQ_SparkleConstructor>(f.Str());
  ASSERT_TRUE(sparkles);
  EXPECT_EQ(sparkles->count.value, 5u);
  EXPECT_EQ(sparkles->speed.value, 45u);
  EXPECT_EQ(sparkles->size.value, 30u);
  EXPECT_EQ(sparkles->imageMode, 0);
  EXPECT_FLOAT_EQ(sparkles->spriteSpeed.result, 1.0f);
  // Reading alone converts nothing: the pictures wait in legacyImages, and the image link stays
  // empty until RefreshTextures is called.
  ASSERT_TRUE(sparkles->legacyImages);
  ASSERT_EQ(sparkles->legacyImages->frames.size(), 2u);
  EXPECT_EQ(sparkles->legacyImages->frames[1].path, u"C:\\b.png");
  EXPECT_EQ(sparkles->legacyImages->second.id, 5u);
  EXPECT_EQ(sparkles->legacyImages->delays, (std::vector<float>{0.25f, 0.5f}));
  EXPECT_TRUE(sparkles->image.path.empty());

  // The document has to be current before RefreshTextures runs, because the new links are looked
  // up in it below.
  TQ_DocResManager document;
  document.MakeCurrent();
  // The conversion is run on a clone, as for a render object, so that the stored object can be
  // checked for changes afterwards.
  std::unique_ptr<TQ_ParticleSystemCtrl> clone = sparkles->Clone();
  clone->RefreshTextures();
  // The path of the first frame becomes the link, and both frame files are registered under that
  // one key. The second picture becomes a link made of its library name and id 5.
  EXPECT_EQ(clone->image.path, u"C:\\a.png");
  EXPECT_EQ(clone->secondImage.Key(), (LinkKey{u"common_res.dll", 5}));
  EXPECT_FALSE(clone->legacyImages);
  EXPECT_EQ(document.GetLinkFiles(clone->image.Key()).size(), 2u);
  EXPECT_TRUE(sparkles->legacyImages);  // the stored object keeps its own

  // Written back in the newest form, speed in the view level.
  ByteFixture written;
  // Both picture links are expected empty, since the conversion touched only the clone. The last
  // five numbers are fields that version 1 lacks, written with their defaults; the final 100 is a
  // sprite speed of 1.0.
  written.Level(u"TQ_SparkleConstructor", 1).Level(u"TQ_BaseSpriteProp", 7);
  test::ViewLevel(written, 2, 45);
  written.U32(5).U32(30).U32(40).I32(0).U32(0x00FF00FF).F32(1).F32(0).F32(1).F32(1).F32(1);
  written.Wide(u"").U32(0).U32(0).Wide(u"").U32(0).U32(0);
  written.U32(1).F32(0).U32(2).F32(4).U8(1).I32(0).I32(0).I32(0).I32(0).U32(100);
  EXPECT_EQ(test::Saved(*sparkles), written.Str());
}

// The levels run from the most derived class down to the sprite properties, and each class reads
// its own part before handing on to its base. A field read in the wrong level would shift
// everything after it.
TEST(SpriteStream, EffectLevels) {
  // The discharge: its own level, then glow, effect and sprite levels.
  ByteFixture bolt;
  bolt.Level(u"TQ_DischargeFXConstructor", 1).F32(10).F32(20).F32(0).F32(300).F32(220).F32(0);
  // These are stored as whole numbers and scaled on reading: 30 becomes a jitter of 0.3, 40 a
  // flicker of 0.06 and 70 a bolt rate of 7.0.
  bolt.U32(30).I32(0).U32(40).U32(70);
  bolt.Level(u"TQ_GlowEffectCtrl", 1).U32(0x000080FF).U32(60);
  bolt.Level(u"TQ_FXParticleSystemCtrl", 1).Wide(u"common_res.dll").U32(97).U32(0);
  PropsLevel(bolt, 7);
  const auto discharge = ReadAs<TQ_DischargeFXConstructor>(bolt.Str());
  ASSERT_TRUE(discharge);
  EXPECT_EQ(discharge->end.value, (Vec3{300, 220, 0}));
  EXPECT_FLOAT_EQ(discharge->jitter.result, 0.3f);
  EXPECT_EQ(discharge->pictureChoice.value, 0);
  EXPECT_FLOAT_EQ(discharge->flicker.result, 0.06f);
  EXPECT_FLOAT_EQ(discharge->boltRate.result, 7.0f);
  EXPECT_EQ(discharge->glowColour.value, 0x000080FFu);
  EXPECT_FLOAT_EQ(discharge->glowStrength.result, 0.6f);
  EXPECT_EQ(discharge->effectLink.Key(), (LinkKey{u"common_res.dll", 97}));
  EXPECT_EQ(test::Saved(*discharge), bolt.Str());

  // The explosion: own level, then the static level (version 2 with the text
  // values, version 1 without), the empty level and the effect level.
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    // Appends the whole explosion to the given stream. Only the static level's version varies, and
    // the two text values are added from version 2 on.
    auto stat = [&](ByteFixture& f, uint32_t v) -> ByteFixture& {
      f.Level(u"TQ_ExplosionConstructor", 3).U32(10).U32(20).U32(30).U32(90).U32(100).U32(7).I32(1).U32(0x0000FF);
      f.Level(u"TQ_StatBaseFXCtrl", v).F32(12).F32(34).F32(0);
      if (v >= 2) f.U32(5).U32(6);
      f.Level(u"TQ_BaseFXCtrl", 1).Level(u"TQ_FXParticleSystemCtrl", 1).Wide(u"fire.fx").U32(3).U32(0);
      return PropsLevel(f, 7);
    };
    // Filled by the call on the next line and kept, because the version 2 case compares the saved
    // bytes with it.
    ByteFixture f;
    const auto burst = ReadAs<TQ_ExplosionConstructor>(stat(f, version).Str());
    ASSERT_TRUE(burst);
    EXPECT_EQ(burst->position.value, (Vec3{12, 34, 0}));
    EXPECT_EQ(burst->textValue1.value, version >= 2 ? 5u : 0u);
    EXPECT_EQ(burst->effectLink.Key(), (LinkKey{u"fire.fx", 3}));
    const std::string saved = test::Saved(*burst);
    // Only version 2 input is expected back byte for byte. For version 1 the check is that reading
    // the saved bytes and saving again changes nothing.
    if (version == 2) {
      EXPECT_EQ(saved, f.Str());
    }
    EXPECT_EQ(test::Saved(*ReadAs<TQ_ExplosionConstructor>(saved)), saved);
  }
}

// Each class with the level (or levels) it stores before the sprite properties.
struct ClassCase {
  const char* name;
  // Must stop before the sprite properties, which the test loop appends itself.
  std::function<void(ByteFixture&)> own;
  std::function<bool(TQ_ABObj_Constructor&)> check;
};

// The cast also succeeds for classes derived from T, so it does not pin down the exact class. The
// comparison of the saved bytes does that, as they begin with the class name.
template <class T>
std::function<bool(TQ_ABObj_Constructor&)> Is() {
  return [](TQ_ABObj_Constructor& o) { return dynamic_cast<T*>(&o) != nullptr; };
}

TEST(SpriteStream, EveryConstructorReadsAndWritesItsLevels) {
  // Shared by three cases: the flower and the discharge put a level of their own in front of this
  // one.
  auto placed = [](ByteFixture& f) { f.Level(u"TQ_StatObjConstructor", 2).I32(5).I32(95).I32(8).I32(88).I32(50).I32(48).U32(30); };
  const ClassCase cases[] = {
      {"god rays", [](ByteFixture& f) { f.Level(u"TQ_GodRayConstructor", 1).U32(120); }, Is<TQ_GodRayConstructor>()},
      {"sparkles", [](ByteFixture& f) { f.Level(u"TQ_SparkleConstructor", 1); }, Is<TQ_SparkleConstructor>()},
      {"fish", [](ByteFixture& f) { f.Level(u"TQ_FishConstructor", 1).F32(12).F32(3); }, Is<TQ_FishConstructor>()},
      {"ghost",
       [](ByteFixture& f) { f.Level(u"TQ_GhostConstructor", 2).Level(u"TQ_FishConstructor", 1).F32(9).F32(8); },
       Is<TQ_GhostConstructor>()},
      {"bird",
       [](ByteFixture& f) { f.Level(u"TQ_BirdConstructor", 1).Level(u"TQ_FishConstructor", 1).F32(90).F32(40); },
       Is<TQ_BirdConstructor>()},
      {"fog", [](ByteFixture& f) { f.Level(u"TQ_FogConstructor", 1).F32(25).F32(15); }, Is<TQ_FogConstructor>()},
      {"grass", [](ByteFixture& f) { f.Level(u"TQ_GrassConstructor", 1).F32(7.5f); }, Is<TQ_GrassConstructor>()},
      {"placed", placed, Is<TQ_StatObjConstructor>()},
      {"flower",
       [&](ByteFixture& f) {
         f.Level(u"TQ_FlowerConstructor", 1).F32(2.5f);
         placed(f);
       },
       Is<TQ_FlowerConstructor>()},
      {"discharge",
       [&](ByteFixture& f) {
         f.Level(u"TQ_DischargeConstructor", 1);
         placed(f);
       },
       Is<TQ_DischargeConstructor>()},
      {"rain",
       [](ByteFixture& f) {
         // A version 4 flow level must be followed by four edge rules, one for each side, before
         // the sprite properties begin.
         f.Level(u"TQ_RainConstructor", 1).Level(u"TQ_FlowConstructor", 4).U32(250).U32(2).U32(8).F32(900).I32(1);
         for (int i = 0; i < 4; ++i) f.Level(u"TQ_BoundControl", 1).I32(0).U32(200).U32(300).U32(0).U32(100);
       },
       Is<TQ_RainConstructor>()},
  };
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(c.name);
    ByteFixture f;
    c.own(f);
    PropsLevel(f, 7);
    // Loaded through the common base type, so the reader is picked by the class name in the first
    // level and not by the test.
    const auto object = test::LoadWhole<TQ_ABObj_Constructor>(f.Str());
    ASSERT_TRUE(object);
    EXPECT_TRUE(c.check(*object));
    EXPECT_EQ(test::Saved(*object), f.Str());
    // A cut anywhere refuses the object.
    for (size_t cut : {size_t(0), f.Size() / 3, f.Size() - 1})
      EXPECT_THROW(test::LoadWhole<TQ_ABObj_Constructor>(f.Str().substr(0, cut)), StreamFormatError) << cut;
  }
}

// Flow versions: 1 has no orientation, 2 a turned flag, 3 the orientation,
// 4 the four edge rules.
TEST(SpriteStream, FlowVersionsOneToFour) {
  for (uint32_t version = 1; version <= 4; ++version) {
    SCOPED_TRACE(version);
    ByteFixture f;
    f.Level(u"TQ_FlowConstructor", version).U32(90).U32(4).U32(8).F32(120);
    // The flag is 5 and not 1 to show that it is turned into orientation 1 and not taken over as a
    // number.
    if (version == 2) f.I32(5);
    if (version >= 3) f.I32(3);
    // The modes run 0, 1, 2, 0 and the other numbers differ from side to side, so edges read in
    // the wrong order would show. The level name is arbitrary, yet the proper one is expected when
    // written back.
    if (version >= 4)
      for (int i = 0; i < 4; ++i)
        f.Level(u"AnyName", 1).I32(i % 3).U32(100 + i).U32(200 + i).U32(300 + i).U32(400 + i);
    PropsLevel(f, 7);
    const auto flow = ReadAs<TQ_FlowConstructor>(f.Str());
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->angle.value, 90u);
    EXPECT_FLOAT_EQ(flow->wobbleAmplitude.result, 12.0f);
    EXPECT_FLOAT_EQ(flow->wobbleRate.result, 2.0f);
    EXPECT_FLOAT_EQ(flow->flowSpeed, 120.0f);
    EXPECT_EQ(flow->orientation.value, version == 1 ? 0 : version == 2 ? 1 : 3);
    for (int i = 0; i < 4; ++i) {
      const TQ_BoundControl& rule = flow->bounds[size_t(i)];
      // The stream holds no side, so it must follow from the position in the array, also in
      // versions that carry no edge rules.
      EXPECT_EQ(rule.GetSide(), i);
      EXPECT_EQ(rule.mode.value, version >= 4 ? i % 3 : 0);
      // The last of the five stored values: side 2 holds 402.
      EXPECT_EQ(rule.maxWait.value, version >= 4 ? 400u + uint32_t(i) : 0u);
    }
    ByteFixture written;
    // Taking the orientation from the object is not circular, as it was checked against fixed
    // values above.
    written.Level(u"TQ_FlowConstructor", 4).U32(90).U32(4).U32(8).F32(120).I32(flow->orientation.value);
    for (int i = 0; i < 4; ++i) {
      // Older versions gain four rules of zeros here, since the version 4 form always has them.
      written.Level(u"TQ_BoundControl", 1);
      if (version >= 4)
        written.I32(i % 3).U32(100 + i).U32(200 + i).U32(300 + i).U32(400 + i);
      else
        written.I32(0).U32(0).U32(0).U32(0).U32(0);
    }
    PropsLevel(written, 7);
    EXPECT_EQ(test::Saved(*flow), written.Str());
  }
}

// Conversions made after reading: a version-1 ghost's random timeline, and
// the lightning's random timing; placed sprites of version 1 carry flips.
TEST(SpriteStream, ConversionsOfOlderVersions) {
  ByteFixture ghost;
  ghost.Level(u"TQ_GhostConstructor", 1).Level(u"TQ_FishConstructor", 1).F32(9).F32(8);
  PropsLevel(ghost, 7);
  const auto ghosts = ReadAs<TQ_GhostConstructor>(ghost.Str());
  ASSERT_TRUE(ghosts);
  // Version 1 stores no timeline values; the conversion supplies them, with both phases at zero
  // and both fades at 150.
  EXPECT_EQ(RandomTimelineValues(*ghosts), (std::vector<uint32_t>{0, 0, 0, 0, 150, 150}));
  const std::string saved = test::Saved(*ghosts);
  // The header must say version 2. Left at 1, the saved object would go through the conversion
  // again on the next read. Only the header is compared here; the rest is covered by saving a
  // second time below.
  EXPECT_EQ(saved.substr(0, ByteFixture().Level(u"TQ_GhostConstructor", 2).Size()),
            ByteFixture().Level(u"TQ_GhostConstructor", 2).Str());
  EXPECT_EQ(test::Saved(*ReadAs<TQ_GhostConstructor>(saved)), saved);

  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    ByteFixture f;
    f.Level(u"TQ_LightingConstructor", version);
    // Without the two stored times, version 1 must end with the defaults 100 and 500. The stored
    // pair 300 and 100 shows that reading does not sort them.
    if (version >= 2) f.U32(300).U32(100);
    PropValues v;
    v.flags = 0x5;
    PropsLevel(f, 7, v);
    const auto lightning = ReadAs<TQ_LightingConstructor>(f.Str());
    ASSERT_TRUE(lightning);
    EXPECT_EQ(lightning->minDarkTime.value, version >= 2 ? 300u : 100u);
    EXPECT_EQ(lightning->maxDarkTime.value, version >= 2 ? 100u : 500u);
    // 0x5 becomes 0x4: the conversion clears the lowest bit and keeps the other one that was set.
    EXPECT_EQ(lightning->timing.flags, 0x4u);
    EXPECT_EQ(lightning->timing.value, ZOR_SmartTiming::kRandom);
    EXPECT_NE(dynamic_cast<const ZOR_RandomTimeLine*>(lightning->Timeline()), nullptr);
    // The conversion changes flags and timeline, so the saved bytes are not compared with the
    // input but with a second round of reading and saving.
    const std::string written = test::Saved(*lightning);
    EXPECT_EQ(test::Saved(*ReadAs<TQ_LightingConstructor>(written)), written);
  }

  ByteFixture placed;
  // The last two values are the flips, which the version 2 level no longer has.
  placed.Level(u"TQ_StatObjConstructor", 1).I32(5).I32(95).I32(8).I32(88).I32(50).I32(48).U32(30).I32(1).I32(1);
  PropValues old;
  // Properties of version 4 are older than the flip field, so the 1 expected below for the
  // vertical flip can only come from the placed level.
  PropsLevel(placed, 4, old);
  const auto sprite = ReadAs<TQ_StatObjConstructor>(placed.Str());
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->flipVertical.value, 1);
  EXPECT_EQ(sprite->flipHorizontal.value, 1);
  EXPECT_EQ(sprite->placement.anchorY.value, 48);
  EXPECT_EQ(sprite->rotationAngle.value, 30u);
  ByteFixture written;
  written.Level(u"TQ_StatObjConstructor", 2).I32(5).I32(95).I32(8).I32(88).I32(50).I32(48).U32(30);
  old.flipV = old.flipH = 1;
  // The flips have moved into the sprite properties. Version 5 is passed, not the 4 that was read,
  // because at 4 the helper would drop the flips again; fields newer than 5 still take their
  // defaults.
  PropsLevel(written, 7, test::AsWritten(old, 5));
  EXPECT_EQ(test::Saved(*sprite), written.Str());
}

// Version 1 of the explosion carries five legacy timing values a to e: it
// becomes a random timeline hidden for (d + e) / 10, visible for b / 10,
// appearing in a / 10 and disappearing in c / 10.
TEST(SpriteStream, ExplosionVersionOneTimeline) {
  ByteFixture f;
  f.Level(u"TQ_ExplosionConstructor", 1).U32(21).U32(15).U32(42).U32(90).U32(50);
  // These are a to e, placed between the first five values and the seed. The seed check below
  // fails if the reader takes more or fewer than five.
  f.U32(100).U32(200).U32(300).U32(40).U32(60);
  f.U32(7).I32(0).U32(0);
  f.Level(u"TQ_StatBaseFXCtrl", 2).F32(1).F32(2).F32(0).U32(0).U32(0);
  f.Level(u"TQ_BaseFXCtrl", 1).Level(u"TQ_FXParticleSystemCtrl", 1).Wide(u"").U32(0).U32(0);
  PropsLevel(f, 7);
  const auto burst = ReadAs<TQ_ExplosionConstructor>(f.Str());
  ASSERT_TRUE(burst);
  // The stored 21 gives 0.79, which is 1 - 21 / 100.
  EXPECT_FLOAT_EQ(burst->noiseParam1.result, 0.79f);
  EXPECT_FLOAT_EQ(burst->burstSpeed.result, 0.25f);
  EXPECT_FLOAT_EQ(burst->direction.direction.y, 1.0f);
  EXPECT_EQ(burst->seed.value, 7u);
  // With a to e at 100, 200, 300, 40 and 60, hidden is (40 + 60) / 10 = 10, visible 200 / 10 = 20,
  // appearing 100 / 10 = 10 and disappearing 300 / 10 = 30. Minimum and maximum are equal, so
  // nothing is left to chance.
  EXPECT_EQ(RandomTimelineValues(*burst), (std::vector<uint32_t>{10, 10, 20, 20, 10, 30}));
  EXPECT_FLOAT_EQ(static_cast<const ZOR_RandomTimeLine*>(burst->Timeline())->params.fadeOut.result, 0.3f);
}

// Level names inside an object are read, not compared; the class name that
// picks the reader must be one the registry holds.
TEST(SpriteStream, LevelNamesAreNotComparedButClassNamesAre) {
  ByteFixture props, view, renamed;
  PropsLevel(props, 7);
  test::ViewLevel(view, 2);
  // Size of the level header alone. Together with the size of the view level it tells where the
  // plain property fields begin in props.
  const size_t header = ByteFixture().Level(u"TQ_BaseSpriteProp", 7).Size();
  // Rebuilds the start of the properties level under another name. The fields after the view are
  // then cut from props, so the name is the one thing that differs from a normal object.
  renamed.Level(u"TQ_FogConstructor", 1).F32(25).F32(15).Level(u"Whatever", 7);
  test::ViewLevel(renamed, 2);
  EXPECT_TRUE(ReadAs<TQ_FogConstructor>(renamed.Str() + props.Str().substr(header + view.Size())));
  ByteFixture unknown;
  // The body is complete and well formed, so the exception can only come from the name of the
  // first level.
  unknown.Level(u"TQ_FogConstructorX", 1).F32(25).F32(15);
  PropsLevel(unknown, 7);
  EXPECT_THROW(test::LoadWhole<TQ_ABObj_Constructor>(unknown.Str()), StreamFormatError);
}

// A count with no bytes behind it is kept and written back; a field makes
// at most 1 048 576 sprites of it.
TEST(SpriteStream, HugeCountsAreKeptButBoundedWhenLive) {
  PropValues v;
  // The largest 32-bit value, so an allocation or a loop driven by the stored count would show at
  // once.
  v.count = 0xFFFFFFFF;
  const std::string bytes = GodRay(7, v);
  const auto rays = ReadAs<TQ_GodRayConstructor>(bytes);
  ASSERT_TRUE(rays);
  EXPECT_EQ(rays->count.value, 0xFFFFFFFFu);
  // The bound applies to the number of live sprites and leaves the stored count alone; clamping
  // the field itself would break the byte comparison below.
  EXPECT_EQ(rays->LiveSpriteCount(), sprites::kMaxLiveSprites);
  EXPECT_EQ(test::Saved(*rays), bytes);
}

}  // namespace
}  // namespace zor
