// The stored forms of particle trees, from hand-built bytes: every version a
// reader tells apart, Save writing the newest, and what a reader does with
// objects of the wrong kind and with names of things the player never makes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/io/archive.h"
#include "geom2d/shapes/curve_shapes.h"
#include "particles/physics/const_group.h"
#include "particles/physics/fixed_spots.h"
#include "particles/physics/life_physics.h"
#include "particles/physics/nest_physics.h"
#include "particles/physics/root_point.h"
#include "particles/physics/track_physics.h"
#include "particles/tree/curve_physics.h"
#include "particles/tree/fractal_curve.h"
#include "particles/tree/line_node.h"
#include "particles/tree/perlin_curve.h"
#include "particles/tree/random_curve.h"
#include "particles/tree/root_node.h"
#include "particles/tree/stripe_line_node.h"
#include "particles/tree/trace_node.h"
#include "particles/tree/trace_line.h"
#include "particles/tree/wide_line_segment.h"
#include "particles/tree/blank_node.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/picture_node.h"
#include "particles/tree/track_node.h"
#include "tests/particles/tree/particle_records.h"
#include "tests/support/default_rows.h"
#include "tests/support/shape_records.h"

namespace zor {
namespace {

using test::ByteFixture;

// Loads one whole record as a T and reports a failure when the bytes hold another kind. It uses
// EXPECT because gtest's ASSERT macros can't be used in a function that returns a value. The test
// therefore goes on with a null pointer, and a caller has to ASSERT the result before using it.
template <class T>
std::unique_ptr<T> Read(const ByteFixture& f) {
  std::unique_ptr<T> read = test::ReadAs<T>(f);
  EXPECT_NE(read, nullptr);
  return read;
}

// ---- the picture node ----

struct PictureFields {
  // Apart from mirrorHorizontal, these values differ from what a fresh picture node holds (size 0,
  // white, transparency 0, blend 0, atlas loop 1, children order 0). A reader that skips one of
  // these fields therefore shows up as a mismatch. Keep that property when changing a number here.
  uint32_t size = 32;
  int32_t mirrorVertical = 1, mirrorHorizontal = 0;
  uint32_t colour = 0x00FF8040, transparency = 20;
  int32_t blend = 1;
  uint32_t rotationBase = 30, rotationSpread = 10;
  int32_t atlasLoop = 0, childrenOrder = 1;
};

// A picture level of `version` as stored, with an emitter level (a constant
// group of 2) after it.
ByteFixture PictureBytes(uint32_t version, const PictureFields& v = {}) {
  // Writes the fields in stream order, with the version deciding which are present. The format has
  // no field tags, so moving a line here changes the layout that the readers are tested against.
  ByteFixture f;
  f.Level(u"ZOR_PtclSysNode_Picture", version).Wide(u"common_res.dll").U32(306).U32(0);
  f.Bytes(test::TextureSource(u"sprite.png", 7, 2, 1).Str()).U32(100).I32(0);
  f.U32(v.size).I32(v.mirrorVertical).I32(v.mirrorHorizontal);
  // Version 6 replaced the colour list with one colour and one transparency. The list's colours
  // differ from white, so the test can tell that the node keeps its default colour when it reads
  // an older file.
  if (version >= 6)
    f.U32(v.colour).U32(v.transparency);
  else
    f.I32(1).U32(2).U32(0x112233).U32(0x445566).I32(0).I32(1).U32(5);  // an old colour list
  // The option blocks came in one at a time: glow in version 4, radial glow in 7 and shadow in 9.
  // In versions 4 to 9 the blend mode lies between the glow and whatever follows it.
  if (version >= 4 && version <= 9) test::GlowBlock(f, 1, 2);
  if (version >= 5) f.I32(v.blend);
  if (version >= 7 && version <= 9) test::RadialGlowBlock(f, 1);
  if (version == 9) test::ShadowBlock(f, 1);
  // From version 10 the three blocks lie together after the blend mode, behind two integers of
  // their own. The conditions above stop at version 9 so that no block is written twice.
  if (version >= 10) {
    f.I32(1).I32(1);
    test::GlowBlock(f, 1, 2);
    test::RadialGlowBlock(f, 1);
    test::ShadowBlock(f, 1);
  }
  // The rotation is a nested effect: its own level, then the effect base level at version 3 with
  // empty names. The atlas flag follows that base level, so it belongs to the picture level again.
  if (version >= 11) test::RotationLevels(f, v.rotationBase, v.rotationSpread).I32(v.atlasLoop);
  if (version >= 12) f.I32(v.childrenOrder);
  // Version 1 has no emitter level header, and the physics record follows the picture fields
  // directly. Later versions put the header in between.
  if (version > 1) f.Level(u"ZOR_PtclSysNode_Emitter", 1);
  f.Bytes(test::ConstGroup(2).Str());
  return test::NodeLevel(f, u"picture");
}

// Reads the same values through ten versions. Each conditional expectation pairs the stored value
// with the default that remains when the version has no such field, so the version numbers here
// must match the conditions in PictureBytes.
TEST(ParticleStoredForms, PictureNodeVersions) {
  const PictureFields v;
  for (uint32_t version : {1u, 3u, 4u, 5u, 6u, 7u, 9u, 10u, 11u, 12u}) {
    SCOPED_TRACE(version);
    const auto node = Read<ZOR_PtclSysNode_Picture>(PictureBytes(version, v));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->effectLink.path, u"common_res.dll");
    EXPECT_EQ(node->effectLink.id, 306);
    ASSERT_TRUE(node->texture.value);
    EXPECT_EQ(node->texture.value->columns, 2u);
    EXPECT_EQ(node->size.value, v.size);
    EXPECT_EQ(node->mirrorVertical.value, v.mirrorVertical);
    EXPECT_EQ(node->mirrorHorizontal.value, v.mirrorHorizontal);
    EXPECT_EQ(node->colour.colour.value, version >= 6 ? v.colour : 0xFFFFFFu);
    // A transparency of 20 % leaves 80 % of 255, which is 204. Without the field the picture is
    // opaque at 255.
    EXPECT_EQ(node->colour.transparency.Alpha(), version >= 6 ? 204 : 255);
    EXPECT_EQ(node->options.glow.Enabled(), version >= 4);
    // The stored blend mode is 2 and the default is 3, so this also shows that the block was
    // really read and that more than its enabled flag arrived.
    EXPECT_EQ(node->options.glow.blendMode.value, version >= 4 ? 2 : 3);
    EXPECT_EQ(node->blendMode.value, version >= 5 ? v.blend : 0);
    EXPECT_EQ(node->options.radialGlow.Enabled(), version >= 7);
    EXPECT_EQ(node->options.shadow.Enabled(), version >= 9);
    EXPECT_EQ(node->rotation->angle->base.value, version >= 11 ? v.rotationBase : 0u);
    EXPECT_EQ(node->rotation->angle->spread.value, version >= 11 ? v.rotationSpread : 0u);
    EXPECT_EQ(node->atlasLoop.value, version >= 11 ? v.atlasLoop : 1);
    EXPECT_EQ(node->childrenOrder.value, version >= 12 ? v.childrenOrder : 0);
    // The physics comes after the version-dependent fields. A count of 2 here means that the
    // reader consumed exactly the right number of bytes for this version.
    auto* group = dynamic_cast<ZOR_PtclSysPhys_ConstPntGroup*>(node->physics.Get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->count.value, 2u);
    EXPECT_EQ(node->name, u"picture");
    // Files that hold every block write back as the newest version.
    if (version >= 10) {
      PictureFields newest = v;
      // One condition governs both parts of this statement, joined by the comma. A version 10 file
      // has no rotation and no atlas flag, so the newest form must contain the defaults: 0 and 0
      // for the rotation, 1 for the loop.
      if (version < 11) newest.rotationBase = newest.rotationSpread = 0, newest.atlasLoop = 1;
      // This applies to versions 10 and 11 alike, as the children order first appears in version
      // 12.
      if (version < 12) newest.childrenOrder = 0;
      // Compares the saved bytes, so a wrong field order or a wrong nested version fails here even
      // when the values above were right.
      EXPECT_EQ(test::Saved(*node), PictureBytes(12, newest).Str());
    }
  }
}

// Checks single fields inside the nested blocks, where the test above looks mainly at whether a
// block is enabled. The expected numbers come from GlowBlock, RadialGlowBlock and ShadowBlock and
// must change together with them.
TEST(ParticleStoredForms, OptionBlocksKeepTheirFields) {
  ByteFixture f = PictureBytes(12);
  const auto node = Read<ZOR_PtclSysNode_Picture>(f);
  ASSERT_TRUE(node);
  const PtclSysOptions& o = node->options;
  EXPECT_EQ(o.glow.name, u"Outer Glow");
  EXPECT_EQ(o.glow.colour.value, 0x0000FFFFu);
  // The stored 100 becomes a factor of 2, while the shadow strength further down turns a stored 50
  // into 0.5. The two percentages have different scales.
  EXPECT_FLOAT_EQ(o.glow.brightness.result, 2.0f);
  EXPECT_EQ(o.glow.blur.amount.value, 50u);
  EXPECT_FLOAT_EQ(o.radialGlow.size.result, 0.5f);
  ASSERT_TRUE(o.radialGlow.texture.value);
  // The radial glow carries a texture source of its own inside its block. Its path must not be
  // mixed up with the picture's sprite.png, which is read earlier in the same record.
  EXPECT_EQ(o.radialGlow.texture.value->links[0]->path, u"soft.png");
  EXPECT_FLOAT_EQ(o.shadow.strength.result, 0.5f);
  EXPECT_EQ(o.shadow.distance.jitter.base.value, 10u);
  EXPECT_EQ(o.shadow.angle.value, 315u);
  EXPECT_NEAR(o.shadow.angle.direction.x, 0.7071068f, 1e-6f);
  EXPECT_NEAR(o.shadow.angle.direction.y, 0.7071068f, 1e-6f);  // right and down on the screen
}

// A blank node goes from its own level straight to the emitter level. If it tried to read picture
// fields, the physics and the name after them would come out wrong.
TEST(ParticleStoredForms, BlankNodesStoreNoPictureFields) {
  const ByteFixture physics = test::ConstGroup(3);
  ByteFixture f;
  // Version 4 has the same layout as version 1 here: the reader must accept the higher number
  // without expecting more fields, and Save writes 1 again.
  f.Level(u"ZOR_PtclSysNode_Blank", 4).Level(u"ZOR_PtclSysNode_Emitter", 1).Bytes(physics.Str());
  test::NodeLevel(f, u"blank");
  const auto blank = Read<ZOR_PtclSysNode_Blank>(f);
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->name, u"blank");
  EXPECT_EQ(static_cast<ZOR_PtclSysPhys_ConstPntGroup&>(*blank->physics).count.value, 3u);
  // The size stays at its default of 0, since nothing in the record can set it.
  EXPECT_EQ(blank->size.value, 0u);
  ByteFixture written;
  written.Level(u"ZOR_PtclSysNode_Blank", 1).Level(u"ZOR_PtclSysNode_Emitter", 1).Bytes(physics.Str());
  test::NodeLevel(written, u"blank");
  EXPECT_EQ(test::Saved(*blank), written.Str());
}

// ---- nodes ----

TEST(ParticleStoredForms, NodeLevelsDropWhatTheyCannotUse) {
  const ByteFixture child = test::Emitter(test::ConstGroup(1));
  const ByteFixture physicsAsChild = test::ConstGroup(5);  // known, but no node
  const ByteFixture nodeAsEffect = test::Emitter(test::ConstGroup(1));  // known, but no effect
  // NodeLevel stops after the children for version 1, so the helper name and the effect passed
  // below reach the bytes for version 2 alone. Both versions must end up as the same node.
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    ByteFixture f;
    f.Level(u"ZOR_PtclSysNode_Emitter", 1).Bytes(test::ConstGroup(1).Str());
    test::NodeLevel(f, u"outer", {&child, &physicsAsChild}, {&nodeAsEffect}, version, u"TQ_NodeHelper");
    const auto node = Read<ZOR_PtclSysNode_Emitter>(f);
    ASSERT_TRUE(node);
    // Two children were stored, an emitter and a physics object. Just the emitter is kept.
    ASSERT_EQ(node->children.value.size(), 1u);
    // The parent link isn't in the stored bytes, so loading has to set it.
    EXPECT_EQ(node->children.value[0]->Parent(), node.get());
    EXPECT_TRUE(node->effects.value.empty());
    ByteFixture written;
    written.Level(u"ZOR_PtclSysNode_Emitter", 1).Bytes(test::ConstGroup(1).Str());
    // The expected bytes have one child, an empty helper name and no effects. The helper name from
    // the input is therefore not carried over on saving.
    test::NodeLevel(written, u"outer", {&child});
    EXPECT_EQ(test::Saved(*node), written.Str());
  }
}

TEST(ParticleStoredForms, RootEmitterAndTrackNodes) {
  const ByteFixture inner = test::Emitter(test::ConstGroup(4));
  const ByteFixture root = test::Root(test::RootPhysics({5, 6, 7}), {&inner});
  const auto read = Read<ZOR_PtclSysNode_Root>(root);
  ASSERT_TRUE(read);
  ASSERT_TRUE(read->physics);
  // The root's position is its physics' offset right after loading, before an Update has run.
  EXPECT_EQ(read->physics->RootPosition(), (Vec3{5, 6, 7}));
  ASSERT_EQ(read->children.value.size(), 1u);
  EXPECT_EQ(test::Saved(*read), root.Str());

  // A root physics of another kind leaves the root without one.
  const auto bare = Read<ZOR_PtclSysNode_Root>(test::Root(test::ConstGroup(1)));
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->physics);
  // A root without physics can still be updated: the call returns 0, even with null as its second
  // argument.
  EXPECT_EQ(bare->Update(0.1f, nullptr), 0u);

  ByteFixture track;
  // The level number 9 is read with the same layout as 1, and saving brings it back to 1.
  track.Level(u"ZOR_PtclSysNode_Track", 9).Level(u"ZOR_PtclSysNode_Emitter", 1).Bytes(test::ConstGroup(2).Str());
  test::NodeLevel(track, u"track");
  const auto node = Read<ZOR_PtclSysNode_Track>(track);
  ASSERT_TRUE(node);
  EXPECT_NE(dynamic_cast<ZOR_PtclSysPhys_ConstPntGroup*>(node->physics.Get()), nullptr)
      << "the stored physics replaces the default track";
  ByteFixture written;
  written.Level(u"ZOR_PtclSysNode_Track", 1).Level(u"ZOR_PtclSysNode_Emitter", 1).Bytes(test::ConstGroup(2).Str());
  test::NodeLevel(written, u"track");
  EXPECT_EQ(test::Saved(*node), written.Str());
  // A track node made without loading starts with track physics. This gives the replacement
  // checked above its meaning, because the constant group can only have come from the record.
  EXPECT_NE(dynamic_cast<ZOR_PtclSysPhys_Track*>(ZOR_PtclSysNode_Track().physics.Get()), nullptr);
}

// ---- physics ----

TEST(ParticleStoredForms, PhysicsLevelVersions) {
  const ByteFixture shape = test::CurveRecord(u"ZOR_VGeom2D_LineSegment", {{0, 0}, {50, 0}});
  const struct {
    uint32_t version;
    bool withShape;
  } cases[] = {{1, false}, {2, false}, {3, false}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    // Stored under the group's second name, with an origin-editing object's
    // name (read and dropped) from version 2.
    ByteFixture f;
    f.Level(u"ZOR_PtclSysPhys_PntCloud", 1).U32(6).Level(u"ZOR_PtclSysPhys_Points", 1);
    // PhysicsLevel ignores the name for version 1 and writes it for the others. As the shape flag
    // comes right after it, a reader that dropped the name without consuming it would take its
    // bytes for the flag.
    test::PhysicsLevel(f, c.version, c.withShape ? &shape : nullptr, u"TQ_PtclSys_Origin_UI_Rect");
    const auto group = Read<ZOR_PtclSysPhys_ConstPntGroup>(f);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->count.value, 6u);
    EXPECT_EQ(group->OriginShape() != nullptr, c.withShape);
    // Written under the group's own name, newest level.
    ByteFixture written;
    written.Level(u"ZOR_PtclSysPhys_ConstPntGroup", 1).U32(6);
    // The expected level has an empty editing name, so the name that was read must not come back
    // on saving.
    test::PointsLevel(written, 3, c.withShape ? &shape : nullptr);
    EXPECT_EQ(test::Saved(*group), written.Str());
  }
}

TEST(ParticleStoredForms, RootPhysicsVersions) {
  for (uint32_t version : {1u, 2u, 3u}) {
    // The integer after the offset decides how the angle is understood. Below 2 the angle turns
    // the other way and has to be converted; at 2 it is taken as stored.
    for (int32_t marker : {1, 2}) {
      SCOPED_TRACE(testing::Message() << version << " " << marker);
      ByteFixture f;
      f.Level(u"ZOR_PtclSysPhys_RootPnt", version).F32(1).F32(2).F32(3).I32(marker).I32(1).U32(10).U32(90);
      // Version 2 stores scale and transparency as two bare numbers. Version 3 puts an integer
      // before each and a chrono control after it, which is disabled here and so leaves the values
      // unchanged.
      if (version == 2) f.U32(50).U32(25);
      if (version >= 3) {
        test::ChronoDefault(f.I32(1).U32(50));
        test::ChronoDefault(f.I32(1).U32(25));
      }
      test::PointsLevel(f);
      const auto root = Read<ZOR_PtclSysPhys_RootPnt>(f);
      ASSERT_TRUE(root);
      EXPECT_EQ(root->offset.value, (Vec3{1, 2, 3}));
      EXPECT_EQ(root->spinDirection.value, 1);
      EXPECT_EQ(root->spinRate.value, 10u);
      // With marker 1 the stored 90 becomes 360 - 90 = 270. With marker 2 it stays 90.
      EXPECT_EQ(root->angle.value, marker < 2 ? 270u : 90u);
      EXPECT_FLOAT_EQ(root->scale.effective, version >= 2 ? 0.5f : 1.0f);
      // The stored number is a transparency but the effective value is an opacity: 25 %
      // transparent gives 1 - 0.25 = 0.75.
      EXPECT_FLOAT_EQ(root->transparency.effective, version >= 2 ? 0.75f : 1.0f);
      // Saved bytes can equal the input for this one combination, as the others lack the newest
      // level number or the newest marker.
      if (version == 3 && marker == 2) { EXPECT_EQ(test::Saved(*root), f.Str()); }
    }
  }
  // An old angle past a whole turn turns the same way, within one turn.
  ByteFixture f;
  f.Level(u"ZOR_PtclSysPhys_RootPnt", 1).F32(0).F32(0).F32(0).I32(1).I32(0).U32(0).U32(400);
  test::PointsLevel(f);
  // 400 degrees is 40 past a whole turn, and 360 - 40 = 320. Subtracting without reducing first
  // would give -40, which an unsigned angle can't hold.
  EXPECT_EQ(Read<ZOR_PtclSysPhys_RootPnt>(f)->angle.value, 320u);
}

// Version 2 adds the motion fields between the grid size and the lifetime level. Version 1 must
// leave the motion mode and the loop angle at 0 and still find the lifetime level right after the
// columns.
TEST(ParticleStoredForms, FixedSpotsVersions) {
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    ByteFixture f;
    f.Level(u"ZOR_PtclSysPhys_FixedSpots", version).U32(4).U32(5);
    if (version >= 2) {
      f.I32(1).I32(2);
      test::ConstGraph(f).U32(7).U32(0).U32(45).I32(1);
    }
    f.Level(u"ZOR_PtclSysPhys_LifeEndless", 1);
    test::ConstGraph(f).U32(20).U32(50);
    test::PointsLevel(f);
    const auto spots = Read<ZOR_PtclSysPhys_FixedSpots>(f);
    ASSERT_TRUE(spots);
    EXPECT_EQ(spots->rows.value, 4u);
    EXPECT_EQ(spots->columns.value, 5u);
    EXPECT_EQ(spots->motionMode.value, version >= 2 ? 1 : 0);
    EXPECT_EQ(spots->loop.angle.value, version >= 2 ? 45u : 0u);
    EXPECT_FLOAT_EQ(spots->Lifetime(), 1.0f);
    if (version == 2) { EXPECT_EQ(test::Saved(*spots), f.Str()); }
  }
}

// Appends the track level followed by the constant group and points levels it rests on. It adds to
// the given fixture, so a caller can put a derived level in front, as the perspective case below
// does.
ByteFixture& TrackLevel(ByteFixture& f, uint32_t version) {
  f.Level(u"ZOR_PtclSysPhys_Track", version);
  f.Bytes(test::CurveRecord(u"ZOR_VGeom2D_LineSegment", {{0, 0}, {200, 0}}).Str());
  // Version 2 adds fields on both sides of the version 1 fields: perspective depth 30 and the
  // reverse flag before them, the pauses after them. A reader therefore needs two separate version
  // checks.
  if (version >= 2) f.I32(2).U32(30).I32(1);
  f.I32(1).U32(80).I32(1).I32(3).I32(2);
  // The pauses are stored in hundredths: 150 reads as 1.5 and 25 as 0.25.
  if (version >= 2) f.I32(1).U32(150).U32(25).I32(1).I32(0);
  f.Level(u"ZOR_PtclSysPhys_ConstPntGroup", 1).U32(2);
  return test::PointsLevel(f);
}

TEST(ParticleStoredForms, TrackVersions) {
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    ByteFixture f;
    TrackLevel(f, version);
    const auto track = Read<ZOR_PtclSysPhys_Track>(f);
    ASSERT_TRUE(track);
    ASSERT_TRUE(track->curve.Geom());
    // The curve record holds points, not a length. The points run from (0, 0) to (200, 0), so the
    // measured length must be 200 without a further call.
    EXPECT_NEAR(track->curve.Geom()->GetLength(), 200, 1e-3f) << "measured once read";
    EXPECT_EQ(track->track.speed.value, 80u);
    EXPECT_EQ(track->track.pingPong.value, 1);
    EXPECT_EQ(track->track.easing.value, 3);
    EXPECT_EQ(track->track.orientationMode.value, 2);
    // For version 1 this is the default of 50 and not 0, so an old track keeps the depth that a
    // fresh one has.
    EXPECT_EQ(track->track.perspectiveDepth.value, version >= 2 ? 30u : 50u);
    EXPECT_EQ(track->track.reverse.value, version >= 2 ? 1 : 0);
    EXPECT_FLOAT_EQ(track->pauses.startPause.result, version >= 2 ? 1.5f : 0.0f);
    EXPECT_FLOAT_EQ(track->pauses.endPause.result, version >= 2 ? 0.25f : 0.0f);
    EXPECT_EQ(track->pauses.hideDuringStartPause.value, version >= 2 ? 1 : 0);
    EXPECT_EQ(track->count.value, 2u);
    if (version == 2) { EXPECT_EQ(test::Saved(*track), f.Str()); }
  }
  ByteFixture f;
  // The perspective track adds one level in front of a complete track level and stores no fields
  // in it.
  f.Level(u"ZOR_PtclSysPhys_TrackPerspective", 1);
  TrackLevel(f, 2);
  const auto perspective = Read<ZOR_PtclSysPhys_TrackPerspective>(f);
  ASSERT_TRUE(perspective);
  EXPECT_EQ(perspective->track.perspectiveDepth.value, 30u);
  ASSERT_TRUE(perspective->ownPath);
  // The object's own path is 100 long although the stored line measures 200. The byte comparison
  // below shows that this path isn't written to the record, which holds the 200 line alone.
  EXPECT_NEAR(perspective->ownPath->GetLength(), 100, 1e-3f);
  EXPECT_EQ(test::Saved(*perspective), f.Str());
}

// Defaults matter beyond new objects, since a reader leaves them in place for fields that an old
// version doesn't store. A changed default can change how old files look.
TEST(ParticleStoredForms, FreshLinePhysicsHaveTheirDefaultValuesAndGraphs) {
  // A graphed value as base x graph(x) at the ends and in the middle, and its graph's class.
  struct Shape {
    float start, middle, end;
    // The class is compared as well because values can't tell the graphs apart: "visible from" and
    // "line length" both give 0 at the three points, one through a line graph and the other
    // through a constant one.
    std::string graph;
  };
  // Evaluates base times graph at 0, mid and 1. The middle point can be moved for a graph that has
  // run out before halfway: the trace opacity would already be 0 at 0.5, while at 0.025 it is
  // caught halfway down.
  auto shape = [](const GraphedJitterValue& v, float mid = 0.5f) {
    const float b = v.jitter.base.result;
    return Shape{b * v.graph.EvaluateFresh(0), b * v.graph.EvaluateFresh(mid), b * v.graph.EvaluateFresh(1),
                 test::GraphClass(v.graph)};
  };
  const ZOR_PtclSysPhys_TraceLine trace;
  const ZOR_PtclSysPhys_LineCurv line;
  const ZOR_PtclSysPhys_FractalCurv fractal;
  const ZOR_StraightWidehtLine segment;
  const struct {
    const char* name;
    Shape got, want;
  } cases[] = {
      {"trace lifetime", shape(trace.lifetime), {1, 1, 1, "ZOR_VGraph_Const"}},
      {"trace width", shape(trace.width), {20, 20, 20, "ZOR_VGraph_Const"}},
      // Full at birth, half at 2.5 % of the life, none from 5 %.
      {"trace opacity", shape(trace.opacity, 0.025f), {1, 0.5f, 0, "ZOR_VGraph_QBezier"}},
      {"line length", shape(line.lineLength), {0, 0, 0, "ZOR_VGraph_Const"}},
      {"line width", shape(line.lineWidth), {1, 1, 1, "ZOR_VGraph_Const"}},
      {"line opacity", shape(line.lineOpacity), {0, 0, 0, "ZOR_VGraph_Const"}},
      {"visible from", shape(line.visibleFrom), {0, 0, 0, "ZOR_VGraph_Line"}},
      {"visible to", shape(line.visibleTo), {1, 1, 1, "ZOR_VGraph_Const"}},
      {"generated length", shape(fractal.lineLength), {1, 1, 1, "ZOR_VGraph_Const"}},
      {"generated opacity", shape(fractal.lineOpacity), {1, 1, 1, "ZOR_VGraph_Const"}},
      {"generated visible from", shape(fractal.visibleFrom), {0, 0, 0, "ZOR_VGraph_Line"}},
      {"segment opacity", shape(segment.transparency), {1, 1, 1, "ZOR_VGraph_Const"}},
      {"segment width", shape(segment.width), {25, 25, 25, "ZOR_VGraph_Const"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(c.got.start, c.want.start);
    EXPECT_FLOAT_EQ(c.got.middle, c.want.middle);
    EXPECT_FLOAT_EQ(c.got.end, c.want.end);
    EXPECT_EQ(c.got.graph, c.want.graph);
  }
  EXPECT_EQ(line.segmentCount.value, 10u);
  const ZOR_PtclSysPhys_RandomCurv walk;
  const ZOR_PtclSysPhys_PerlinCurv noise;
  // These rows compare plain numbers. A row may join several fields that should be 0 into one sum,
  // as the clocks do, or multiply a base by its graph's value.
  test::ExpectDefaults({
      {"fractal depth", fractal.depth.value, 5},
      {"fractal amplitude", fractal.amplitude.result, 0.2},
      {"fractal speed", fractal.speed.result, 5},
      {"walk points", walk.walkPoints.value, 20},
      {"walk amplitude", walk.walkAmplitude.result, 0.8},
      {"walk speed", walk.walkSpeed.result, 5},
      {"walk length", walk.lineLength.jitter.base.result, 1},
      {"walk opacity", walk.lineOpacity.jitter.base.result, 1},
      {"perlin detail", noise.detail.value, 5},
      {"perlin amplitude", noise.perlinAmplitude.jitter.base.result, 0.1},
      {"perlin octaves", noise.octaves.value, 2},
      {"perlin frequency", noise.frequency.value, 1},
      {"perlin change speed", noise.changeSpeed.result, 2.5},
      {"perlin scroll speed", noise.scrollSpeed.result, 0},
      {"perlin length", noise.lineLength.jitter.base.result, 1},
      {"perlin opacity", noise.lineOpacity.jitter.base.result, 1},
      {"perlin visible from", noise.visibleFrom.jitter.base.result * noise.visibleFrom.graph.EvaluateFresh(0.5f), 0},
      {"walk visible from", walk.visibleFrom.jitter.base.result * walk.visibleFrom.graph.EvaluateFresh(0.5f), 0},
      {"clocks", fractal.clock.total + walk.clock.total + noise.change.total + noise.scroll.total, 0},
  });
  // A constant base says nothing about the graph behind it, so the graph's class gets a check of
  // its own.
  EXPECT_EQ(test::GraphClass(noise.perlinAmplitude.graph), "ZOR_VGraph_Const");
  const ZOR_PtclSysPhys_Track track;
  EXPECT_EQ(track.track.pingPong.value, 1) << "runs back and forth";
  EXPECT_EQ(track.track.speed.value, 50u);
  // The raw default is 50, as the version 1 track shows, and its result is 5. The depth is thus
  // scaled by a tenth, unlike the pauses with their hundredths.
  EXPECT_FLOAT_EQ(track.track.perspectiveDepth.result, 5.0f);
  EXPECT_EQ(track.track.easing.value, 0);
  test::ExpectDefaults({
      {"track orientation", track.track.orientationMode.value, 0},
      {"track reverse", track.track.reverse.value, 0},
      {"track fixed position", track.track.fixedPositionFlag.value + track.track.fixedPosition.result, 0},
      {"track start pause", track.pauses.startPause.result, 0},
      {"track end pause", track.pauses.endPause.result, 0},
      {"track hides", track.pauses.hideDuringStartPause.value + track.pauses.hideDuringEndPause.value, 0},
      {"track count", track.count.value, 1},
  });
  // A fresh track follows a B-spline. The stored tracks in these tests use line segments, so the
  // curve's class comes from the record once one is loaded.
  EXPECT_TRUE(dynamic_cast<ZOR_VGeom2D_BSpline*>(track.curve.value.Get()));
}

// Nothing is loaded or updated before these checks. The computed members such as result and
// effective must therefore be right as soon as the constructor is done, and the root must already
// have its one particle.
TEST(ParticleStoredForms, FreshPointPhysicsHaveTheirDefaults) {
  const ZOR_PtclSysPhys_RootPnt root;
  const ZOR_PtclSysPhys_ConstPntGroup group;
  const ZOR_PtclSysPhys_LifeEndless endless;
  const ZOR_PtclSysPhys_LifeLimit limited;
  const ZOR_PtclSysPhys_FixedSpots spots;
  const ZOR_PtclSysPhys_Swarm swarm;
  const ZOR_PtclSysPhys_Flow flow;
  test::ExpectDefaults({
      {"root offset", root.offset.value.x + root.offset.value.y + root.offset.value.z, 0},
      {"root angle", root.angle.value, 0},
      {"root spin direction", root.spinDirection.value, 0},
      {"root spin", root.spinRate.result, 0},
      {"root scale", root.scale.result, 1},
      {"root effective scale", root.scale.effective, 1},
      {"root opacity", root.transparency.result, 1},
      {"root effective opacity", root.transparency.effective, 1},
      {"root particles", root.particles.size(), 1},
      {"group count", group.count.value, 1},
      {"endless lifetime", endless.lifetime.jitter.base.result, 1},
      {"endless lifetime spread", endless.lifetime.jitter.spread.result, 1},
      {"limited lifetime", limited.lifetime.jitter.base.result, 1},
      {"spots rows", spots.rows.value, 3},
      {"spots columns", spots.columns.value, 3},
      {"spots motion", spots.motionMode.value, 0},
      // Speed factor 2.0, vertical 1.0, retarget 1.1 a second, steering 0.42 s.
      {"swarm speed", swarm.swarm.p1.result, 2},
      {"swarm vertical", swarm.swarm.p2.result, 1},
      {"swarm retarget", swarm.swarm.p3.result, 1.1},
      {"swarm steering", swarm.swarm.p4.result, 0.42},
      {"swarm count", swarm.count.value, 1},
      {"flow speed", flow.flow.jitter.base.result, 100},
      {"flow spread", flow.flow.jitter.spread.result, 1},
      {"flow direction", flow.flow.angle.value, 0},
      {"flow angle spread", flow.flow.last.result, 0},
  });
  // The table above takes numbers, so the class names are compared separately.
  EXPECT_EQ(test::GraphClass(endless.lifetime.graph), "ZOR_VGraph_Const");
  EXPECT_EQ(test::GraphClass(limited.lifetime.graph), "ZOR_VGraph_Const");
}

// Many of these defaults are the values that PictureNodeVersions expects from old files, such as
// glow blend 3, atlas loop 1 and a white opaque colour. Change the two tests together.
TEST(ParticleStoredForms, FreshNodesAndTheirOptionsHaveTheirDefaults) {
  const ZOR_PtclSysNode_Root root;
  const ZOR_PtclSysNode_Emitter emitter;
  const ZOR_PtclSysNode_Picture picture;
  const ZOR_PtclSysNode_Trace trace;
  const ZOR_PtclSysNode_FractalLine stripes;
  const ZOR_PtclSysNode_Line line;
  const PtclSysOptions& o = picture.options;
  // Pointer and type checks are turned into 1 or 0 to fit the table. An emitter starts without
  // physics and a picture with a constant group, so code that handles a fresh emitter has to
  // expect null.
  test::ExpectDefaults({
      {"root has a root point", dynamic_cast<const ZOR_PtclSysPhys_RootPnt*>(root.physics.Get()) != nullptr, 1},
      {"root children", root.children.value.size(), 0},
      {"emitter physics", emitter.physics.Get() != nullptr, 0},
      {"picture physics is a group",
       dynamic_cast<const ZOR_PtclSysPhys_ConstPntGroup*>(picture.physics.Get()) != nullptr, 1},
      {"picture texture speed", picture.texture.speed.result, 1},
      {"picture size", picture.size.value, 0},
      {"picture mirrors", picture.mirrorVertical.value + picture.mirrorHorizontal.value, 0},
      {"picture colour", picture.colour.colour.value, 0xFFFFFF},
      {"picture alpha", picture.colour.transparency.Alpha(), 255},
      {"picture blend", picture.blendMode.value, 0},
      {"picture atlas loop", picture.atlasLoop.value, 1},
      {"picture children order", picture.childrenOrder.value, 0},
      {"picture axis y", picture.axisY.y, 1},
      {"glow on", o.glow.enabled.value, 0},
      {"glow blend", o.glow.blendMode.value, 3},
      {"glow blur rounds", o.glow.blurIterations.value, 1},
      {"glow colour", o.glow.colour.value, 0x0000FFFF},
      {"glow brightness", o.glow.brightness.result, 2},
      {"glow blur amount", o.glow.blur.amount.value, 50},
      {"radial glow on", o.radialGlow.enabled.value, 0},
      {"radial glow size", o.radialGlow.size.result, 0.5},
      {"radial glow blend", o.radialGlow.blend.value, 0},
      {"radial glow colour", o.radialGlow.colour.colour.value, 0xFFFFFF},
      {"radial glow alpha", o.radialGlow.colour.transparency.Alpha(), 255},
      {"radial glow has a texture source", o.radialGlow.texture.value.Get() != nullptr, 1},
      {"shadow on", o.shadow.enabled.value, 0},
      {"shadow colour", o.shadow.colour.value, 0},
      {"shadow blur rounds", o.shadow.blurIterations.value, 0},
      {"shadow strength", o.shadow.strength.result, 0.5},
      {"shadow blur amount", o.shadow.blur.amount.value, 50},
      {"shadow distance", o.shadow.distance.jitter.base.result, 10},
      // 315 degrees: (cos a, -sin a) points right and down.
      {"shadow angle", o.shadow.angle.value, 315},
      {"shadow right", o.shadow.angle.direction.x, std::sqrt(0.5)},
      {"shadow down", o.shadow.angle.direction.y, std::sqrt(0.5)},
      {"trails on", trace.enabled.value, 0},
      {"trail colour", trace.traceColour.value, 0xFFFFFF},
      {"trail line", trace.traceLine.Get() != nullptr, 1},
      {"stripe grow", stripes.growMode.value, 0},
      {"stripe shape", stripes.shapeMode.value, 0},
      {"stripe curve", stripes.curve.Get() != nullptr, 1},
      {"line pivot", line.pivotPercent.result, 0},
      {"line clip", line.clipMode.value, 0},
      {"line texture repeat", line.textureRepeat.result, 2},
      {"line segments", line.lineSegments.items.size(), 1},
  });
  EXPECT_EQ(test::GraphClass(o.shadow.distance.graph), "ZOR_VGraph_Const");
}

// The area shape moved twice: first it was stored in the swarm's or flow's own level, then in the
// nest level, and at last in the shape field of the physics level. The three layouts follow that
// path.
TEST(ParticleStoredForms, NestSwarmAndFlowVersions) {
  const ByteFixture area = test::CurveRecord(u"ZOR_VGeom2D_LineSegment", {{0, 0}, {10, 0}});
  auto groupLevel = [](ByteFixture& f) {
    f.Level(u"ZOR_PtclSysPhys_ConstPntGroup", 1).U32(3);
    return test::PointsLevel(f);
  };
  for (std::u16string_view kind : {u"ZOR_PtclSysPhys_Swarm", u"ZOR_PtclSysPhys_Flow"}) {
    const bool swarm = kind == u"ZOR_PtclSysPhys_Swarm";
    for (int layout : {1, 2, 3}) {  // own version 1; version 2 over nest 1; version 2 over nest 2
      SCOPED_TRACE(testing::Message() << (swarm ? "swarm " : "flow ") << layout);
      ByteFixture f;
      f.Level(kind, layout == 1 ? 1 : 2);
      // In layout 1 the area comes before the four parameters. In layout 2 it comes after them,
      // inside the nest level. The reader has to look at both level numbers to know where it is.
      if (layout == 1) f.Bytes(area.Str());
      f.I32(1).U32(60).U32(70).U32(80).U32(90);
      if (layout == 1) {
        groupLevel(f);
      } else {
        f.Level(u"ZOR_PtclSysPhys_PntNest", layout == 2 ? 1 : 2);
        if (layout == 2) f.Bytes(area.Str());
        groupLevel(f);
      }
      // Both branches are converted to the base type by hand, since the conditional operator finds
      // no common type for two unique_ptrs to different derived classes.
      std::unique_ptr<ZOR_PtclSysPhys_PntNest> nest =
          swarm ? std::unique_ptr<ZOR_PtclSysPhys_PntNest>(Read<ZOR_PtclSysPhys_Swarm>(f))
                : std::unique_ptr<ZOR_PtclSysPhys_PntNest>(Read<ZOR_PtclSysPhys_Flow>(f));
      ASSERT_TRUE(nest);
      // In the first two layouts the old area becomes the origin shape. Layout 3 has no area and
      // its physics level stores a shape flag of 0, so there is none.
      EXPECT_EQ(nest->OriginShape() != nullptr, layout != 3);
      EXPECT_EQ(nest->count.value, 3u);
      if (swarm) {
        // Swarm and flow store the same four numbers but understand them differently. The swarm
        // takes them as p1 to p4, while the flow has 60 as its base, 80 as its angle and 90 as the
        // last value, scaled to 0.9.
        const FourScaleParams& s = static_cast<ZOR_PtclSysPhys_Swarm&>(*nest).swarm;
        EXPECT_EQ(s.p1.value, 60u);
        EXPECT_EQ(s.p4.value, 90u);
      } else {
        const FlowParams& fl = static_cast<ZOR_PtclSysPhys_Flow&>(*nest).flow;
        EXPECT_EQ(fl.jitter.base.value, 60u);
        EXPECT_EQ(fl.angle.value, 80u);
        EXPECT_FLOAT_EQ(fl.last.result, 0.9f);
      }
      // Layout 3 alone already has the newest level numbers, so its bytes must survive a load and
      // a save unchanged.
      if (layout == 3) { EXPECT_EQ(test::Saved(*nest), f.Str()); }
    }
  }
}

// ---- effects ----

TEST(ParticleStoredForms, EffectBaseVersions) {
  for (uint32_t version : {1u, 2u, 3u}) {
    SCOPED_TRACE(version);
    ByteFixture f;
    f.Level(u"ZOR_PtclSysEffect_Rotation", 1).U32(45).U32(15);
    // EffectLevel gets the same arguments for the three versions but writes the definition from
    // version 2 and the time source from version 3. For older versions the flag must therefore
    // stay false, although true is passed here.
    test::EffectLevel(f, version, u"turn", u"{shared-definition}", true);
    test::MemoryArchive in(f.Str());
    ZOR_PtclSysEffect<ZOR_PtclSysEffect_Rotation> rotation;
    rotation.Load(in.archive, in.archive.ReadLevelHeader());
    // An exact end matters here: a version that consumed too little would leave bytes behind,
    // which the field checks alone might not show.
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_EQ(rotation.name, u"turn");
    EXPECT_EQ(rotation.timeSource, version >= 3);
    // The angle is stored in degrees and its result is in radians: 45 degrees is about 0.7854.
    EXPECT_NEAR(rotation.angle->base.result, 45 * 0.017453292f, 1e-6f);
    // The shared definition's id is dropped: written back empty.
    ByteFixture written;
    written.Level(u"ZOR_PtclSysEffect_Rotation", 1).U32(45).U32(15);
    test::EffectLevel(written, 3, u"turn", u"", version >= 3);
    EXPECT_EQ(test::Saved(rotation), written.Str());
  }
}

// ---- the scene object ----

ByteFixture TreeBytes(uint32_t version, std::u16string_view name = u"ZOR_PtclSys_Constructor", uint32_t speed = 80) {
  const ByteFixture emitter = test::Emitter(test::ConstGroup(2));
  ByteFixture f;
  f.Level(name, version).Bytes(test::Root(test::RootPhysics(), {&emitter}).Str());
  if (version > 1) f.U32(speed);
  return test::SceneTail(f);
}

TEST(ParticleStoredForms, SceneObjectVersionsAndTheBuilder) {
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    // Loads through the scene object base, so the stored name chooses the class. The cast that
    // follows is what proves the right one was made.
    auto object = test::LoadWhole<TQ_ABObj_Constructor>(TreeBytes(version).Str());
    auto* tree = dynamic_cast<ZOR_PtclSys_Constructor*>(object.get());
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->root);
    EXPECT_EQ(tree->root->children.value.size(), 1u);
    // Version 1 has no speed and keeps 100. The stored value is 80 so that it can't be mistaken
    // for this default.
    EXPECT_EQ(tree->speed.value, version > 1 ? 80u : 100u);
    EXPECT_EQ(tree->name, u"tree");
    if (version == 2) { EXPECT_EQ(test::Saved(*tree), TreeBytes(2).Str()); }
  }
  ByteFixture builder;
  // A builder is one extra level in front of a complete constructor record. Its number 7 is
  // accepted and becomes 1 again on saving, while the inner levels keep theirs.
  builder.Level(u"ZOR_PtclSys_Builder", 7).Bytes(TreeBytes(2).Str());
  auto object = test::LoadWhole<TQ_ABObj_Constructor>(builder.Str());
  auto* read = dynamic_cast<ZOR_PtclSys_Builder*>(object.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->speed.value, 80u);
  ByteFixture written;
  written.Level(u"ZOR_PtclSys_Builder", 1).Bytes(TreeBytes(2).Str());
  EXPECT_EQ(test::Saved(*read), written.Str());
  // Clone must return a builder and not just its constructor base. The temporary clone lives until
  // the end of this statement, long enough for the cast result to be compared.
  EXPECT_NE(dynamic_cast<ZOR_PtclSys_Builder*>(read->Clone().get()), nullptr);
}

// An emitter is stored where the root belongs. It is a known class, so the load goes on and the
// object ends up with a null root, which code using the tree has to expect.
TEST(ParticleStoredForms, ARootOfTheWrongKindLeavesTheObjectWithoutATree) {
  ByteFixture f;
  f.Level(u"ZOR_PtclSys_Constructor", 2).Bytes(test::Emitter(test::ConstGroup(1)).Str()).U32(100);
  // The emitter has to be read to its end, because the speed and these scene levels follow it.
  // Stopping early would misread them.
  test::SceneTail(f);
  auto object = test::LoadWhole<TQ_ABObj_Constructor>(f.Str());
  auto* tree = dynamic_cast<ZOR_PtclSys_Constructor*>(object.get());
  ASSERT_NE(tree, nullptr);
  EXPECT_FALSE(tree->root);
}

// Sets the limit of the tolerance shown above: a known object of the wrong kind is dropped, but an
// unknown class name or a stream that ends too soon throws. With an unknown name the reader can't
// tell how long the object is, so it has no way to skip it.
TEST(ParticleStoredForms, UnknownNamesAndCutStreamsAreRefused) {
  const std::string whole = TreeBytes(2).Str();
  std::string unknown = whole;
  const std::u16string emitter = u"ZOR_PtclSysNode_Emitter";
  // The stored text uses two bytes per character, so the 23 characters of the name make a needle
  // of 46 bytes. The search runs over raw bytes because the stream is kept in a plain string.
  const std::string needle(reinterpret_cast<const char*>(emitter.data()), emitter.size() * 2);
  const size_t at = unknown.find(needle);
  ASSERT_NE(at, std::string::npos);
  // Overwrites the low byte of the last character, two bytes before the end of the match. The name
  // keeps its length and the stream its size, so the unknown name is the one thing that can cause
  // the failure.
  unknown[at + needle.size() - 2] = 'X';  // "ZOR_PtclSysNode_EmitteX"
  EXPECT_THROW(test::LoadWhole<TQ_ABObj_Constructor>(unknown), StreamFormatError);
  // Cuts within the first bytes, at a third, at half, and one byte before the end. The last cut
  // leaves three of the four bytes of the final integer, so even a nearly complete record must be
  // refused.
  for (size_t keep : {size_t(10), whole.size() / 3, whole.size() / 2, whole.size() - 1})
    EXPECT_THROW(test::LoadWhole<TQ_ABObj_Constructor>(whole.substr(0, keep)), StreamFormatError) << keep;
}

}  // namespace
}  // namespace zor
