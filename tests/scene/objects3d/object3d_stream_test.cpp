// Stored forms of the 3D objects, read from bytes as a project holds them and
// written back byte for byte in the newest form.
#include <gtest/gtest.h>

#include <string>

#include "scene/objects3d/butterfly.h"
#include "scene/objects3d/clock.h"
#include "scene/objects3d/falling_objects.h"
#include "tests/scene/sprites/sprite_fixture.h"

namespace zor {
namespace {

using test::ByteFixture;
using test::ReadAs;

// Returns the fixture so that calls can be chained. The path goes before the id, and a zero word
// closes the link.
ByteFixture& Link(ByteFixture& f, std::u16string_view path, uint32_t id) { return f.Wide(path).U32(id).U32(0); }

// The 3D base with its view level.
ByteFixture& BaseLevel(ByteFixture& f) {
  // The two numbers come back as `count` 7 and `size` 120. The wing picture has to precede the
  // mesh, as links carry no tag saying which is which.
  f.Level(u"TQ_3D_Obj_Ctrl", 1).U32(7).U32(120);
  Link(f, u"wing.png", 3);
  Link(f, u"common_res.dll", 69);
  return test::ViewLevel(f, 2, 40);
}

// A derived type's level comes first and the shared base levels follow it, so a field added to the
// derived level shifts everything after it.
std::string Butterfly(uint32_t version) {
  ByteFixture f;
  f.Level(u"TQ_ButterflyConstructor", version);
  Link(f, u"body.png", 5);
  Link(f, u"common_res.dll", 68);
  f.U32(30).U32(70);
  // Version 1 lacks these four bytes. A reader that took them regardless of version would eat into
  // the header of the base level.
  if (version >= 2) f.F32(1.5f);
  return BaseLevel(f).Str();
}

TEST(Object3dStream, ButterflyVersionsOneAndTwo) {
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    const auto butterfly = ReadAs<TQ_ButterflyConstructor>(Butterfly(version));
    // A failed assert leaves the whole test, so version 2 is not tried if version 1 fails to load.
    ASSERT_NE(butterfly, nullptr);
    EXPECT_EQ(butterfly->bodyPicture.Key(), (LinkKey{u"body.png", 5}));
    EXPECT_EQ(butterfly->bodyMesh.Key(), (LinkKey{u"common_res.dll", 68}));
    EXPECT_EQ(butterfly->flightValue1.value, 30u);
    EXPECT_FLOAT_EQ(butterfly->flightValue2.result, 70.0f);
    EXPECT_EQ(butterfly->wingScale, version >= 2 ? 1.5f : 1.0f);
    EXPECT_EQ(butterfly->count.value, 7u);
    EXPECT_EQ(butterfly->size.value, 120u);
    EXPECT_EQ(butterfly->picture.Key(), (LinkKey{u"wing.png", 3}));
    EXPECT_EQ(butterfly->mesh.Key(), (LinkKey{u"common_res.dll", 69}));
    EXPECT_EQ(butterfly->speed.value, 40u);
    EXPECT_FLOAT_EQ(butterfly->bottomFraction, 0.7f);
    std::string written = Butterfly(2);
    // The first match for the bytes of 1.5 is the wing scale itself. Both floats take four bytes,
    // so the swap moves nothing behind it.
    if (version == 1) {  // the wing scale written as its default
      ByteFixture scale;
      scale.F32(1.0f);
      const size_t at = written.find(ByteFixture().F32(1.5f).Str());
      written.replace(at, 4, scale.Str());
    }
    EXPECT_EQ(test::Saved(*butterfly), written);
  }
}

TEST(Object3dStream, ClockReadsItsPlacementAndHands) {
  ByteFixture f;
  f.Level(u"TQ_ClockConstructor", 1).I32(300).I32(700).I32(100).I32(500).I32(500).I32(300);
  Link(f, u"hand.png", 9);
  BaseLevel(f);
  const auto clock = ReadAs<TQ_ClockConstructor>(f.Str());
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock->placement.left.value, 300);
  EXPECT_EQ(clock->placement.anchorY.value, 300);
  EXPECT_EQ(clock->handPicture.Key(), (LinkKey{u"hand.png", 9}));
  EXPECT_EQ(clock->size.value, 120u);
  EXPECT_TRUE(clock->IsSingleObject());
  EXPECT_EQ(test::Saved(*clock), f.Str());
}

TEST(Object3dStream, FallingObjectsCarryTheirFiles) {
  ByteFixture f;
  f.Level(u"TQ_3D_in_2D_array_Constructor", 1).Wide(u"field").U32(25);
  // The payload's 14 characters are the `size` expected below.
  f.IdNamedData(0, u"", "xof mesh bytes", u"leaf.x");
  f.IdNamedData(71, u"common_res.dll", "picture", u"leaf.png");
  // The first value is the size, the fifth the spin speed and the last the direction in degrees.
  f.U32(30).U32(60).U32(20).U32(5).U32(150).U32(270);
  test::SceneTail(f);
  const auto leaves = ReadAs<TQ_3D_in_2D_array_Constructor>(f.Str());
  ASSERT_NE(leaves, nullptr);
  EXPECT_EQ(leaves->count.value, 25u);
  EXPECT_EQ(leaves->meshFile.path, u"leaf.x");
  EXPECT_EQ(leaves->meshFile.size, 14u);
  EXPECT_EQ(leaves->pictureFile.id, 71u);
  EXPECT_EQ(leaves->pictureFile.module, u"common_res.dll");
  EXPECT_EQ(leaves->params.size.value, 30u);
  EXPECT_EQ(leaves->params.spinSpeed.value, 150u);
  EXPECT_EQ(leaves->params.direction.angle, 270u);
  // At 270 degrees the sine is -1, yet `motion.y` is +1, so y runs opposite to the usual
  // mathematical axis. The tolerance absorbs float rounding.
  EXPECT_NEAR(leaves->params.direction.motion.y, 1.0f, 1e-6f);
  EXPECT_NEAR(leaves->params.direction.drift.x, 1.0f, 1e-6f);
  EXPECT_EQ(test::Saved(*leaves), f.Str());
}

// A cut stream refuses the object instead of reading past the end.
TEST(Object3dStream, CutStreamsAreRefused) {
  const std::string whole = Butterfly(2);
  // Ten bytes end within the first level's name, while the last cut drops just the final byte, so
  // nearly everything parses before the refusal.
  for (size_t cut : {size_t(10), whole.size() / 2, whole.size() - 1}) {
    SCOPED_TRACE(cut);
    EXPECT_ANY_THROW(test::LoadWhole<TQ_ABObj_Constructor>(whole.substr(0, cut)));
  }
}

}  // namespace
}  // namespace zor
