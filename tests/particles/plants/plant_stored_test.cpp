// Plant trees' stored forms: every version of every level read field by
// field and written back in the newest form, and the reading rules for
// objects of the wrong kind and unknown names.
#include <gtest/gtest.h>

#include "core/io/stream_error.h"
#include "particles/presets/plants/party_balloon.h"
#include "particles/presets/plants/plant_curve.h"
#include "particles/presets/plants/plant_root.h"
#include "particles/presets/plants/plant_stem.h"
#include "particles/presets/plants/plant_trace.h"
#include "particles/tree/curve_physics.h"
#include "particles/tree/fractal_curve.h"
#include "tests/particles/plants/plant_fixtures.h"

namespace zor::test {
namespace {

// Base is the type the loader is asked for: roots are read as TQ_ABObj_Constructor, nodes as
// ZOR_IOF_Item. A result of another class fails the expectation and comes back as null, so callers
// assert the pointer before using it.
template <class T, class Base = ZOR_IOF_Item>
std::unique_ptr<T> Read(const ByteFixture& f) {
  auto object = LoadWhole<Base>(f.Str());
  T* wanted = dynamic_cast<T*>(object.get());
  EXPECT_TRUE(wanted);
  // Lets go of the object before the T pointer takes it over; two owners would delete it twice.
  object.release();
  return std::unique_ptr<T>(wanted);
}

// A root level of `version` holding one stem, with distinct values in the
// fields the version has.
ByteFixture Root(uint32_t version, bool preset = false) {
  ByteFixture f;
  // A derived class's level stands before its base's, so the preset's fields precede the root
  // level. They are the value 7, a count of 2 with its floats, and a count of 1 with the parameter
  // 9.
  if (preset) f.Level(u"ZOR_PtclSysPreset", 3).U32(7).U32(2).F32(0.5f).F32(1.5f).U32(1).U32(9);
  Link(f.Level(u"ZOR_PSTree_Root", version), u"common_res.dll", 185);
  f.F32(320).F32(240).F32(0).I32(-3);
  // Fields are only ever added behind the older ones: restart from version 2, size and
  // transparency from 3, speed from 4. Restart is written as 0 because a missing one reads as 1,
  // so the two cannot be confused.
  if (version >= 2) f.I32(0);
  if (version >= 3) f.U32(50).U32(25);
  if (version >= 4) f.U32(200);
  Stem(f.U32(1), u"trunk");
  return SceneTail(f);
}

TEST(PlantStoredForm, RootEveryVersionReadAndWrittenNewest) {
  // version, restart, size, transparency, speed read
  struct Case {
    uint32_t version;
    int32_t restart;
    uint32_t size, transparency, speed;
  };
  // Versions 0 and 1 carry the same fields here and so expect the same defaults. Version 3 brings
  // its own 50 and 25 but still gets the default speed of 100.
  for (const Case& c : {Case{0, 1, 100, 0, 100}, Case{1, 1, 100, 0, 100}, Case{2, 0, 100, 0, 100},
                        Case{3, 0, 50, 25, 100}, Case{4, 0, 50, 25, 200}}) {
    SCOPED_TRACE(c.version);
    const auto root = Read<ZOR_PSTree_Root, TQ_ABObj_Constructor>(Root(c.version));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->effectLink.id, 185);
    EXPECT_EQ(root->position.value.x, 320);
    EXPECT_EQ(root->storedValue, -3);
    EXPECT_EQ(root->restart.value, c.restart);
    EXPECT_FLOAT_EQ(root->size.result, c.size * 0.01f);
    // The result holds opacity, not transparency: a stored 25 gives 1 - 0.25 = 0.75, and the
    // default 0 gives 1.
    EXPECT_FLOAT_EQ(root->transparency.result, 1 - c.transparency * 0.01f);
    EXPECT_FLOAT_EQ(root->speed.result, c.speed * 0.01f);
    ASSERT_EQ(root->nodes.value.size(), 1u);
    EXPECT_EQ(root->nodes.value[0]->name, u"trunk");
    EXPECT_EQ(root->nodes.value[0]->parent, root.get());
    // Written back: the newest version with the defaults of what was missing.
    ByteFixture newest;
    Link(newest.Level(u"ZOR_PSTree_Root", 4), u"common_res.dll", 185);
    newest.F32(320).F32(240).F32(0).I32(-3).I32(c.restart).U32(c.size).U32(c.transparency).U32(c.speed);
    Stem(newest.U32(1), u"trunk");
    EXPECT_EQ(Saved(*root), SceneTail(newest).Str());
  }
}

TEST(PlantStoredForm, PresetVersionsAndItsPlainCopy) {
  const auto preset = Read<ZOR_PtclSysPreset, TQ_ABObj_Constructor>(Root(4, true));
  ASSERT_TRUE(preset);
  EXPECT_EQ(preset->presetValue, 7u);
  EXPECT_EQ(preset->presetFloats, (std::vector<float>{0.5f, 1.5f}));
  ASSERT_EQ(preset->presetParams.size(), 1u);
  EXPECT_EQ(preset->presetParams[0]->value, 9u);
  EXPECT_EQ(Saved(*preset), Root(4, true).Str());
  EXPECT_EQ(preset->GetKind(), 3);
  EXPECT_EQ(preset->CreateRenderObject()->GetKind(), 8);  // built on a plain tree
  // Older presets: no float list (v1), no parameter list (v1, v2).
  for (uint32_t version : {1u, 2u}) {
    ByteFixture f;
    f.Level(u"ZOR_PtclSysPreset", version).U32(7);
    if (version >= 2) f.U32(1).F32(0.25f);
    const ByteFixture root = Root(4);
    // The root level is the newest one whatever the preset's version, since each level carries a
    // version of its own.
    f.Bytes(root.Str());
    const auto old = Read<ZOR_PtclSysPreset, TQ_ABObj_Constructor>(f);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->presetFloats.size(), version >= 2 ? 1u : 0u);
    EXPECT_TRUE(old->presetParams.empty());
    EXPECT_EQ(old->nodes.value.size(), 1u);
  }
}

TEST(PlantStoredForm, StemWithChildrenHangsThemOnItself) {
  ByteFixture f;
  // The 2 is the child count, so the twig and the leaf written next belong to this stem.
  Stem(f, u"branch", 2);
  Stem(f, u"twig");
  LeafLevel(f, 5);
  NodeLevel(f, u"leaf", PointSource());
  const auto stem = Read<ZOR_PSTree_Stem>(f);
  ASSERT_TRUE(stem);
  ASSERT_TRUE(stem->geometry);
  ASSERT_EQ(stem->children.value.size(), 2u);
  ZOR_PSTree_Root root;
  stem->SetParent(&root);
  // A stem directly under the root has level 0 and its children level 1.
  EXPECT_EQ(stem->geometry->level, 0);
  for (const auto& child : stem->children.value) {
    EXPECT_EQ(child->parent, stem.get());
    EXPECT_EQ(child->geometry->level, 1);  // one node above the parent
  }
  // The parent set above is not part of the stored form, so the bytes still match the input.
  EXPECT_EQ(Saved(*stem), f.Str());
}

TEST(PlantStoredForm, LeafEveryVersion) {
  for (uint32_t version = 1; version <= 5; ++version) {
    SCOPED_TRACE(version);
    ByteFixture f;
    NodeLevel(LeafLevel(f, version), u"leaf", PointSource());
    const auto leaf = Read<ZOR_PSTree_Leaf>(f);
    ASSERT_TRUE(leaf);
    const ZOR_TextureSRC* source = leaf->texture.value.Get();
    ASSERT_TRUE(source);
    EXPECT_TRUE(dynamic_cast<const ZOR_ResIDTex*>(source));
    ASSERT_EQ(source->links.size(), 1u);
    EXPECT_EQ(source->links[0]->id, 500);
    EXPECT_EQ(leaf->texture.speed.value, 150u);
    EXPECT_EQ(leaf->texture.direction.value, 1);
    EXPECT_EQ(leaf->flipVertical.value, 1);
    EXPECT_EQ(leaf->spriteSize.value, 24u);
    EXPECT_EQ(leaf->colours.colours.value, (std::vector<uint32_t>{0x0000FF}));
    EXPECT_EQ(leaf->blendMode.value, 1);
    EXPECT_EQ(leaf->glowMode.value, 2);
    EXPECT_EQ(leaf->glowBlurAmount.value, 30u);
    EXPECT_EQ(leaf->glowColour.value, 0x00FF00u);
    EXPECT_FLOAT_EQ(leaf->glowBrightness.result, 1.5f);
    EXPECT_EQ(leaf->glowPasses.value, 2);
    // The jitter and the direction are stored from version 3, the pivots from version 5. Below
    // that they read as 1.0, 0 and 0, values the fixture avoids so that a skipped field shows.
    EXPECT_FLOAT_EQ(leaf->growth.jitter.base.result, version >= 3 ? 0.8f : 1.0f);
    EXPECT_FLOAT_EQ(leaf->growth.jitter.spread.result, version >= 3 ? 0.8f : 1.0f);
    EXPECT_EQ(leaf->direction.value, version >= 3 ? 45u : 0u);
    EXPECT_FLOAT_EQ(leaf->pivotX.result, version >= 5 ? -0.5f : 0.0f);
    EXPECT_FLOAT_EQ(leaf->pivotY.result, version >= 5 ? 0.5f : 0.0f);
    // Only the newest input can match its saved bytes directly. Older ones grow when written, so
    // for them the check is that saving, loading and saving again changes nothing.
    if (version == 5) {
      EXPECT_EQ(Saved(*leaf), f.Str());
    }
    // Written back and read again, the newest form keeps every value.
    const auto again = LoadWhole<ZOR_IOF_Item>(Saved(*leaf));
    EXPECT_EQ(Saved(*again), Saved(*leaf));
  }
}

TEST(PlantStoredForm, BalloonAndTrace) {
  ByteFixture balloon;
  // Three nested levels, outermost class first: balloon, leaf, node. The light maps are stored in
  // hundredths, so 40 and 60 read as 0.4 and 0.6.
  balloon.Level(u"ZOR_PartyBalloon", 1).U32(40).U32(60);
  NodeLevel(LeafLevel(balloon, 5), u"balloon", PointSource());
  const auto b = Read<ZOR_PartyBalloon>(balloon);
  ASSERT_TRUE(b);
  EXPECT_FLOAT_EQ(b->lightMap1.result, 0.4f);
  EXPECT_FLOAT_EQ(b->lightMap2.result, 0.6f);
  EXPECT_EQ(b->ExtraPassCount(), 0);  // glow mode 2, but a balloon switches no pass
  EXPECT_EQ(Saved(*b), balloon.Str());

  // Written by GeometryParams' own Save, so the fixture needs no copy of its layout. The trace
  // stores two envelopes one after the other, hence the same bytes twice.
  const std::string envelope = Written([](TQ_IOF_Archive& a) {
    GeometryParams g;
    g.g1.SetValue(10);
    g.Save(a);
  });
  ByteFixture trace;
  trace.Level(u"ZOR_PSTree_Trace", 1).F32(2.5f).Bytes(envelope).Bytes(envelope);
  NodeLevel(LeafLevel(trace, 5), u"trace", PointSource());
  const auto t = Read<ZOR_PSTree_Trace>(trace);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->lifetime.value, 2.5f);
  EXPECT_EQ(t->scaleEnvelope.g1.value, 10u);
  EXPECT_EQ(Saved(*t), trace.Str());
}

// A curve level of `version` over the given physics bytes.
ByteFixture Curve(uint32_t version, const std::string& physics, int32_t key = 3) {
  ByteFixture f;
  f.Level(u"ZOR_PSTree_Curve", version);
  // Version 1 stores no key, so `key` has no effect there and the reader chooses one by the kind
  // of physics.
  if (version >= 2) f.I32(key);
  f.Bytes(physics).U32(90).U32(15).U32(25);
  for (int i = 0; i < 6; ++i) f.Bytes(ConstGraph());
  // Stored from version 2; for version 1 the width comes out of the physics instead.
  if (version >= 2) f.U32(12);
  if (version >= 3) f.I32(0);
  if (version >= 4) f.U32(40).U32(0x112233).U32(50);
  NodeLevel(LeafLevel(f, 5), u"curve", PointSource());
  return f;
}

TEST(PlantStoredForm, CurveEveryVersion) {
  const std::string fractal = Saved(ZOR_PtclSysPhys_FractalCurv());
  // Starts at 2 because version 1 gets its key and width in another way and has its own test
  // below.
  for (uint32_t version = 2; version <= 4; ++version) {
    SCOPED_TRACE(version);
    const auto curve = Read<ZOR_PSTree_Curve>(Curve(version, fractal));
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->selector.key.value, 3);
    EXPECT_EQ(curve->selector.items.size(), 2u);  // the default under 1, the read one under 3
    // `physics` points at the selector's item under the current key, not at a copy, so a change
    // through either is seen by both.
    EXPECT_EQ(curve->physics, curve->selector.items.at(3).Get());
    EXPECT_EQ(curve->bodyLength.value, 90u);
    EXPECT_EQ(curve->startLength.value, 25u);
    EXPECT_EQ(curve->width.value, 12u);
    // The fixture writes 0 and a missing field reads as 1, which tells a stored value from the
    // default.
    EXPECT_EQ(curve->stretch.value, version >= 3 ? 0 : 1);
    EXPECT_EQ(curve->innerGlowAmount.value, version >= 4 ? 40u : 0u);
    // A transparency of 50 leaves half of 255, 127.5, cut to 127. Without the field the colour is
    // opaque, 255.
    EXPECT_EQ(curve->innerGlowColour.transparency.Alpha(), version >= 4 ? 127 : 255);
    if (version == 4) {
      EXPECT_EQ(Saved(*curve), Curve(4, fractal).Str());
    }
  }
}

TEST(PlantStoredForm, CurveVersionOneTakesItsWidthFromThePhysicsAndKeysByKind) {
  struct Case {
    bool fractal;
    int32_t key;
  };
  // With no stored key, fractal physics goes under 1 and line physics under 2.
  for (const Case& c : {Case{true, 1}, Case{false, 2}}) {
    std::unique_ptr<ZOR_PtclSysPhys_Curves> physics;
    if (c.fractal)
      physics = std::make_unique<ZOR_PtclSysPhys_FractalCurv>();
    else
      physics = std::make_unique<ZOR_PtclSysPhys_LineCurv>();
    physics->lineLength.jitter.base.SetValue(33);
    const auto curve = Read<ZOR_PSTree_Curve>(Curve(1, Saved(*physics)));
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->selector.key.value, c.key);
    ASSERT_TRUE(curve->physics);
    EXPECT_EQ(curve->physics == curve->selector.items.at(c.key).Get(), true);
    // The width is moved, not copied: the 33 set in the physics' line length ends up here, and the
    // physics is left with 1.
    EXPECT_EQ(curve->width.value, 33u);
    EXPECT_EQ(curve->physics->lineLength.jitter.base.value, 1u);
  }
}

TEST(PlantStoredForm, ObjectsOfTheWrongKindAreDroppedAndTheFilePlays) {
  // A complete object of a known class, only in the wrong place. The loader has to read past all
  // of it to find the child count and the leaf behind it.
  const std::string notASource = Saved(ZOR_PtclSysPhys_LineCurv());
  // A node whose source is a physics: no source, nothing spawned or drawn.
  ByteFixture node;
  NodeLevel(node.Level(u"ZOR_PSTree_Stem", 1), u"odd", notASource, 1);
  LeafLevel(node, 5);
  NodeLevel(node, u"leaf", notASource);
  const auto stem = Read<ZOR_PSTree_Stem>(node);
  ASSERT_TRUE(stem);
  EXPECT_FALSE(stem->geometry);
  EXPECT_TRUE(stem->Particles().empty());
  // With no source there is nothing to spawn into, and both this call and the update must cope
  // with the null geometry.
  stem->SpawnAt(TQ_SafePtr<PtclSysParticle>(new PtclSysParticle(Vec3{})));
  EXPECT_EQ(stem->Update(0.1f, {}), 1u);
  // Written back, it reads the same way again.
  const auto again = LoadWhole<ZOR_IOF_Item>(Saved(*stem));
  EXPECT_FALSE(dynamic_cast<ZOR_PSTree_Stem&>(*again).geometry);

  // A child entry that is no node is dropped.
  ByteFixture child;
  // Two entries are announced, a point source and a stem. The first is dropped and the second
  // still read, leaving one child, "kept".
  Stem(child, u"stem", 2).Bytes(PointSource());
  Stem(child, u"kept");
  const auto parent = Read<ZOR_PSTree_Stem>(child);
  ASSERT_TRUE(parent);
  ASSERT_EQ(parent->children.value.size(), 1u);
  EXPECT_EQ(parent->children.value[0]->name, u"kept");

  // A curve whose physics is no curve physics keeps its fractal one.
  const auto curve = Read<ZOR_PSTree_Curve>(Curve(4, PointSource(), 2));
  ASSERT_TRUE(curve);
  EXPECT_TRUE(dynamic_cast<ZOR_PtclSysPhys_FractalCurv*>(curve->physics));
  // The stored key was 2, but the curve goes back to 1, the key of its default fractal physics, so
  // that key and physics still agree.
  EXPECT_EQ(curve->selector.key.value, 1);
}

TEST(PlantStoredForm, UnknownNodeNameOrCutStreamRefusesTheProject) {
  ByteFixture unknown;
  Link(unknown.Level(u"ZOR_PSTree_Root", 4), u"common_res.dll", 185);
  // Everything around the one node is well formed, so only its class name can cause the error.
  // Unlike a known class in the wrong place, an unknown name is not dropped but ends the whole
  // load.
  unknown.F32(0).F32(0).F32(0).I32(0).I32(1).U32(100).U32(0).U32(100).U32(1);
  NodeLevel(unknown.Level(u"ZOR_PSTree_Bush", 1), u"bush", PointSource());
  SceneTail(unknown);
  EXPECT_THROW(LoadWhole<TQ_ABObj_Constructor>(unknown.Str()), StreamFormatError);
  // "ZOR_PSTree_Node" is a level only.
  ByteFixture level;
  NodeLevel(level, u"bare", PointSource());
  // A node level with no stem or leaf level before it names no class that can be created, so it
  // fails like an unknown name.
  EXPECT_THROW(LoadWhole<ZOR_IOF_Item>(level.Str()), StreamFormatError);
  const std::string whole = Root(4).Str();
  // Cuts near the start, in the middle and one byte short of the end; the last shows that the
  // scene tail is read to its final byte. The type of the exception is left open.
  for (size_t cut : {size_t(10), whole.size() / 2, whole.size() - 1})
    EXPECT_ANY_THROW(LoadWhole<TQ_ABObj_Constructor>(whole.substr(0, cut))) << cut;
}

}  // namespace
}  // namespace zor::test
