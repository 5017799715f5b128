// The stored forms of the effect kinds, motion laws, emitting, text and
// exploding-picture physics and the explode and 2D-text nodes, from
// hand-built bytes: each version a reader tells apart, and Save writing the
// newest. Run with ZOR_WRITE_SEEDS=<folder> to write the newest records as
// fuzz seeds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/io/archive.h"
#include "core/timing/random_timeline.h"
#include "particles/physics/centred_laws.h"
#include "particles/physics/explode_node.h"
#include "particles/physics/exploding_picture.h"
#include "particles/physics/lattice_physics.h"
#include "particles/physics/motion_laws.h"
#include "particles/physics/text_node.h"
#include "particles/physics/text_physics.h"
#include "particles/tree/angle_effects.h"
#include "particles/tree/colour_effects.h"
#include "particles/tree/force_effects.h"
#include "particles/tree/multiplicator_effects.h"
#include "particles/tree/orientation_effects.h"
#include "particles/tree/time_func_effects.h"
#include "tests/particles/kinds/kind_records.h"
#include "geom2d/shapes/figure_shapes.h"
#include "tests/support/default_rows.h"
#include "tests/support/seed_play.h"

namespace zor {
namespace {

using test::ByteFixture;

// Loads a whole record through the class name stored in it, then narrows the result to T. A record
// of another class fails the test and gives null, so callers assert on the result before using it.
template <class T>
std::unique_ptr<T> Read(const ByteFixture& f) {
  std::unique_ptr<ZOR_IOF_Item> item = test::LoadWhole<ZOR_IOF_Item>(f.Str());
  T* wanted = dynamic_cast<T*>(item.get());
  EXPECT_NE(wanted, nullptr);
  if (!wanted) return nullptr;
  // Ownership passes over only once the cast has succeeded. On the null path above, item still
  // owns the object and frees it.
  item.release();
  return std::unique_ptr<T>(wanted);
}

// The prefix puts these records under the same ptree_ names as the whole-project seeds.
void WriteSeed(const std::string& name, const ByteFixture& f) { test::WriteSeedIfAsked("ptree_" + name, f.Str()); }

// A record in its newest form: read whole, then written back byte for byte.
struct NewestCase {
  // Serves both as the trace shown on a failure and as the seed's name after the ptree_ prefix.
  std::string seed;
  ByteFixture bytes;
  // Looks at fields after reading. It may be null where the byte comparison alone is enough. It
  // must leave the item unchanged, because the item is saved afterwards.
  std::function<void(ZOR_IOF_Item&)> check;
};

// Reads the bytes, checks the fields, then saves and compares. The field check matters beside the
// comparison: two fields swapped in both the reader and the writer would still give equal bytes.
void ExpectNewest(const NewestCase& c) {
  SCOPED_TRACE(c.seed);
  const auto item = Read<ZOR_IOF_Item>(c.bytes);
  ASSERT_TRUE(item);
  if (c.check) c.check(*item);
  EXPECT_EQ(test::Saved(*item), c.bytes.Str());
  WriteSeed(c.seed, c.bytes);
}

// Throws on a wrong class, since a gtest ASSERT cannot be used in a function that returns a value.
// The exception fails the running test.
template <class T>
T& As(ZOR_IOF_Item& item) {
  T* t = dynamic_cast<T*>(&item);
  if (!t) throw std::runtime_error("wrong class");
  return *t;
}

// ---- effects ----

TEST(ParticleStoredForms, EveryEffectKindWritesBackItsNewestForm) {
  // Records are built from the most derived class down to its base: a class's level with its
  // fields, then the next level, ending for effects in EffectLevel. Checks use values other than
  // the defaults where they can, so a field that was never read shows up.
  std::vector<NewestCase> cases;
  {
    ByteFixture f;
    // Target 2, then a time function of version 2 with frequency 60, amplitude 40, phase mode 1
    // and phase 25.
    test::TimeFuncLevel(f.Level(u"ZOR_PtclSysEffect_Pulsation", 1).U32(2), 2, 60, 40, 1, 25);
    cases.push_back({"pulsation", f, [](ZOR_IOF_Item& i) {
                       auto& e = As<ZOR_PtclSysEffect_Pulsation>(i);
                       EXPECT_EQ(e.target, 2u);
                       // The stored frequency is scaled by a twentieth: 60 / 20 = 3.0. Amplitude
                       // is a percentage for this kind: 40 gives 0.4.
                       EXPECT_FLOAT_EQ(e.function->first.result, 3.0f);
                       EXPECT_FLOAT_EQ(e.Amplitude(), 0.4f);
                       EXPECT_EQ(e.phaseMode->value, 1);
                       // The 7 is not passed above; TimeFuncLevel writes it as the first number of
                       // its level.
                       EXPECT_EQ(e.jitter->base.value, 7u);
                     }});
  }
  {
    ByteFixture f;
    // Direction 45 and direction mode 1 precede the time function. The mode belongs to version 2
    // of this level.
    test::TimeFuncLevel(f.Level(u"ZOR_PtclSysEffect_Vibration", 2).U32(45).I32(1), 2, 50, 30);
    cases.push_back({"vibration", f, [](ZOR_IOF_Item& i) {
                       auto& e = As<ZOR_PtclSysEffect_Vibration>(i);
                       EXPECT_EQ(e.directionMode.value, 1);
                       EXPECT_FLOAT_EQ(e.Amplitude(), 30.0f);  // in offset units
                     }});
  }
  {
    ByteFixture f;
    // A deformation adds no fields of its own, and a complete vibration level follows its own.
    // What differs is the unit: the same stored amplitude of 30 means 30.0 in a vibration and 0.3
    // here.
    f.Level(u"ZOR_PtclSysEffect_Deformation", 1).Level(u"ZOR_PtclSysEffect_Vibration", 2).U32(0).I32(0);
    test::TimeFuncLevel(f, 2, 50, 30);
    cases.push_back({"deformation", f, [](ZOR_IOF_Item& i) {
                       EXPECT_FLOAT_EQ(As<ZOR_PtclSysEffect_Deformation>(i).Amplitude(), 0.3f);
                     }});
  }
  {
    ByteFixture f;
    test::TimeFuncLevel(f.Level(u"ZOR_PtclSysEffect_Swinging", 1), 2, 50, 100);
    cases.push_back({"swinging", f, [](ZOR_IOF_Item& i) {
                       // The unit is half a turn: a stored 100 percent gives 180 degrees, and the
                       // default of 90 is half of that.
                       EXPECT_FLOAT_EQ(As<ZOR_PtclSysEffect_Swinging>(i).Amplitude(), 180.0f);
                     }});
  }
  {
    ByteFixture f;
    test::EffectLevel(f.Level(u"ZOR_OrientationInMotion", 1).I32(2));
    cases.push_back({"orientation", f, [](ZOR_IOF_Item& i) { EXPECT_EQ(As<ZOR_OrientationInMotion>(i).mode->value, 2); }});
  }
  {
    ByteFixture f;
    test::EffectLevel(f.Level(u"ZOR_PtclSysEffect_AlignToSource", 1));
    // No fields of its own, so there is nothing to check beyond the round trip. The background
    // case below is alike.
    cases.push_back({"align", f, nullptr});
  }
  {
    ByteFixture f;
    // Table mode 0 with two colours; the check counts them, as a fresh table holds one.
    test::EffectLevel(test::ColourTable(f.Level(u"ZOR_PtclSysEffect_ColorD", 1), 0, {0x112233, 0x445566}));
    cases.push_back({"colour_age", f, [](ZOR_IOF_Item& i) {
                       EXPECT_EQ(As<ZOR_PtclSysEffect_ColorD>(i).colours->colours.value.second.size(), 2u);
                     }});
  }
  {
    ByteFixture f;
    // The random colour is stored as an empty level over the one for colour by age. The table
    // inside that level tells them apart by its mode, here 1.
    f.Level(u"ZOR_PtclSysEffect_ColorV", 1).Level(u"ZOR_PtclSysEffect_ColorD", 1);
    test::EffectLevel(test::ColourTable(f, 1, {0xFFFFFF}));
    cases.push_back({"colour_random", f, [](ZOR_IOF_Item& i) {
                       EXPECT_EQ(As<ZOR_PtclSysEffect_ColorV>(i).colours->mode.value, 1);
                     }});
  }
  {
    ByteFixture f;
    test::ColourTable(f.Level(u"ZOR_PtclSysEff_ColorGradient", 1), 1, {0xFFFFFF});
    // The gradient follows the colour table, and the effect level comes last. A reader taking the
    // two in the other order would fail on the level name.
    test::EffectLevel(test::LinearGradient(f, 10, 90));
    cases.push_back({"colour_gradient", f, [](ZOR_IOF_Item& i) {
                       ASSERT_TRUE(As<ZOR_PtclSysEff_ColorGradient>(i).gradient.Gradient());
                     }});
  }
  {
    ByteFixture f;
    test::EffectLevel(f.Level(u"ZOR_PtclSysEffect_BgTex", 1));
    cases.push_back({"background", f, nullptr});
  }
  {
    ByteFixture f;
    test::EffectLevel(f.Level(u"ZOR_PtclSysEffect_ScrollTex", 1).U32(200).I32(3));
    cases.push_back({"scroll", f, [](ZOR_IOF_Item& i) {
                       auto& e = As<ZOR_PtclSysEffect_ScrollTex>(i);
                       // Stored speed is scaled by 1/200, so 200 gives 1.0 and the default result
                       // of 0.5 is half that.
                       EXPECT_FLOAT_EQ(e.speed->result, 1.0f);
                       EXPECT_EQ(e.directionMode->value, 3);
                       EXPECT_TRUE(e.ChangesTexCoords());
                     }});
  }
  {
    ByteFixture f;
    f.Level(u"ZOR_PtclSysEffect_AngleBase", 1).U32(30).U32(10).Level(u"ZOR_PtclSysEffect_Angle", 1);
    // Unlike the other effects in this test, this one passes further arguments to EffectLevel, and
    // the check below expects a time source to have been read.
    test::EffectLevel(f, 3, u"", u"", true);
    cases.push_back({"angle_base", f, [](ZOR_IOF_Item& i) {
                       auto& e = As<ZOR_PtclSysEffect_AngleBase>(i);
                       EXPECT_EQ(e.angle->base.value, 30u);
                       EXPECT_TRUE(e.timeSource);
                     }});
  }
  {
    ByteFixture f;
    // The graph comes before the sign mode, here 2, and the shared angle level follows with no
    // fields of its own.
    test::ConstGraph(f.Level(u"ZOR_PtclSysEffect_AngleDyn", 1)).I32(2).Level(u"ZOR_PtclSysEffect_Angle", 1);
    test::EffectLevel(f);
    cases.push_back({"angle_graph", f, [](ZOR_IOF_Item& i) {
                       EXPECT_EQ(As<ZOR_PtclSysEffect_AngleDyn>(i).direction.mode->value, 2);
                     }});
  }
  {
    ByteFixture f;
    f.Level(u"ZOR_PtclSysEffect_Spin", 1).U32(90).U32(50).I32(1).Level(u"ZOR_PtclSysEffect_Angle", 1);
    test::EffectLevel(f);
    cases.push_back({"spin", f, [](ZOR_IOF_Item& i) {
                       auto& e = As<ZOR_PtclSysEffect_Spin>(i);
                       EXPECT_FLOAT_EQ(e.speed->base.result, 90.0f);
                       // A stored spread becomes the factor 1 - spread / 100: 50 gives 0.5, 0
                       // gives 1, and 100 gives 0. Fresh objects therefore show a spread result of
                       // 1 when the stored spread is 0.
                       EXPECT_FLOAT_EQ(e.speed->spread.result, 0.5f);
                     }});
  }
  {
    ByteFixture f;
    f.Level(u"ZOR_PtclSysEff_VariatorMF", 1).U32(150).U32(0);
    // In version 2 the multiplicator level holds target 6, mode 1 and three blends. The blends
    // 0.5, 0.25 and 1 all differ, so a mix-up among them would show.
    test::EffectLevel(f.Level(u"ZOR_PtclSysEff_Multiplicator", 2).U32(6).U32(1).F32(0.5f).F32(0.25f).F32(1));
    cases.push_back({"variator", f, [](ZOR_IOF_Item& i) {
                       auto& e = As<ZOR_PtclSysEff_VariatorMF>(i);
                       // The factor is a percentage, so a stored 150 multiplies by 1.5.
                       EXPECT_FLOAT_EQ(e.factor->base.result, 1.5f);
                       EXPECT_EQ(e.target, 6u);
                       EXPECT_EQ(e.mode, 1u);
                       EXPECT_FLOAT_EQ(e.blendB, 0.25f);
                     }});
  }
  {
    ByteFixture f;
    test::ConstGraph(f.Level(u"ZOR_PtclSysEff_Graph", 1));
    // The three multiplicator kinds share this level; what comes before it is two numbers for the
    // variator, a graph here and a gradient in the next case.
    test::EffectLevel(f.Level(u"ZOR_PtclSysEff_Multiplicator", 2).U32(2).U32(0).F32(0).F32(0).F32(0));
    cases.push_back({"graph", f, nullptr});
  }
  {
    ByteFixture f;
    test::LinearGradient(f.Level(u"ZOR_PtclSysEff_Gradient", 1));
    test::EffectLevel(f.Level(u"ZOR_PtclSysEff_Multiplicator", 2).U32(1).U32(0).F32(0).F32(0).F32(0));
    cases.push_back({"gradient", f, nullptr});
  }
  {
    ByteFixture f;
    test::EffectLevel(f.Level(u"ZOR_PtclSysEffect_ForceGravitation", 1).U32(180).U32(40));
    cases.push_back({"gravitation", f, [](ZOR_IOF_Item& i) {
                       auto& e = As<ZOR_PtclSysEffect_ForceGravitation>(i);
                       EXPECT_FLOAT_EQ(e.strength->result, 40.0f);
                       // The direction is (cos a, -sin a), so 180 degrees gives x = -1. The
                       // tolerance covers rounding in the cosine.
                       EXPECT_NEAR(e.direction->direction.x, -1.0f, 1e-6f);
                     }});
  }
  {
    ByteFixture f;
    test::EffectLevel(f.Level(u"ZOR_PtclSysEffect_ForceDrag", 1).U32(20));
    cases.push_back({"drag", f, [](ZOR_IOF_Item& i) {
                       // The sign is turned and the number divided by 10000 on reading: 20 becomes
                       // -0.002, a coefficient that works against the motion.
                       EXPECT_FLOAT_EQ(As<ZOR_PtclSysEffect_ForceDrag>(i).coefficient->result, -0.002f);
                     }});
  }
  {
    ByteFixture f;
    // The law is a complete record nested in the effect's own fields, ahead of the effect level,
    // and its class is found by its stored name.
    test::EffectLevel(f.Level(u"ZOR_PtclSysEffect_MotionLaw", 1).Bytes(test::VectorLaw(90, 20).Str()));
    cases.push_back({"motion_law", f, [](ZOR_IOF_Item& i) {
                       auto* law = dynamic_cast<ZOR_PtclSysMLaw_Vector*>(As<ZOR_PtclSysEffect_MotionLaw>(i).law.Get());
                       // Stops this check before the pointer is used. An ASSERT in a lambda leaves
                       // the lambda only, so ExpectNewest still goes on to the byte comparison.
                       ASSERT_NE(law, nullptr);
                       EXPECT_EQ(law->direction.value, 90u);
                       EXPECT_EQ(law->range.value, 20u);
                     }});
  }
  for (const NewestCase& c : cases) ExpectNewest(c);
}

// Levels carry their own version numbers, so an old level can sit among new ones. What the old
// level lacks must come out as the default, and saving must bring it up to the newest version.
TEST(ParticleStoredForms, OlderEffectLevelsTakeTheirDefaults) {
  // Time function 1: no phase mode, no phase.
  {
    ByteFixture f;
    // With version 1 TimeFuncLevel leaves out the phase mode and phase altogether, so a reader
    // that expected them would run into the effect level.
    test::TimeFuncLevel(f.Level(u"ZOR_PtclSysEffect_Pulsation", 1).U32(2), 1, 60, 40);
    const auto e = Read<ZOR_PtclSysEffect_Pulsation>(f);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->phaseMode->value, 0);
    EXPECT_EQ(e->phase->value, 0u);
    ByteFixture newest;
    // The expected result is the same effect at version 2 with both missing values written as 0.
    test::TimeFuncLevel(newest.Level(u"ZOR_PtclSysEffect_Pulsation", 1).U32(2), 2, 60, 40, 0, 0);
    EXPECT_EQ(test::Saved(*e), newest.Str());
  }
  // Vibration 1: direction mode 0.
  {
    ByteFixture f;
    // Here the vibration level is the old one while the time function inside is already version 2.
    test::TimeFuncLevel(f.Level(u"ZOR_PtclSysEffect_Vibration", 1).U32(45), 2);
    const auto e = Read<ZOR_PtclSysEffect_Vibration>(f);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->directionMode.value, 0);
    EXPECT_EQ(e->direction->value, 45u);
  }
  // Multiplicator 1: the target only, mode 0 and no blends.
  {
    ByteFixture f;
    f.Level(u"ZOR_PtclSysEff_VariatorMF", 1).U32(100).U32(0);
    // One number after the level name, where version 2 has two numbers and three floats.
    test::EffectLevel(f.Level(u"ZOR_PtclSysEff_Multiplicator", 1).U32(2));
    const auto e = Read<ZOR_PtclSysEff_VariatorMF>(f);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->target, 2u);
    EXPECT_EQ(e->mode, 0u);
    EXPECT_EQ(e->blendA, 0.0f);
  }
}

TEST(ParticleStoredForms, AMotionLawEffectHoldingAnotherFamilyHasNoLaw) {
  ByteFixture f;
  // The constant group is a valid record but a physics, not a motion law. Reading must consume it
  // and leave the law empty rather than throw, so that the effect level after it is still found.
  test::EffectLevel(f.Level(u"ZOR_PtclSysEffect_MotionLaw", 1).Bytes(test::ConstGroup(1).Str()));
  const auto e = Read<ZOR_PtclSysEffect_MotionLaw>(f);
  ASSERT_TRUE(e);
  EXPECT_FALSE(e->law);
  // A particle handed to it is left alone.
  PtclSysParticle p({3, 4, 0});
  // Without a law the call still returns true, adds no transform and leaves the velocity at zero.
  EXPECT_TRUE(e->InitForParticle(p));
  EXPECT_EQ(p.transforms.size(), 0u);
  EXPECT_EQ(p.velocity, Vec3{});
}

// ---- motion laws ----

TEST(ParticleStoredForms, MotionLawVersions) {
  // As with the effects, levels run from the derived class to the base, and for motion laws the
  // last one is the law level with its detach value.
  std::vector<NewestCase> cases;
  cases.push_back({"law_vector", test::VectorLaw(30, 10, 80), [](ZOR_IOF_Item& i) {
                     auto& l = As<ZOR_PtclSysMLaw_Vector>(i);
                     EXPECT_EQ(l.speed.jitter.base.value, 80u);
                   }});
  {
    ByteFixture f;
    test::KinematicLevel(f, 120, 5);
    cases.push_back({"law_kinematic", f, nullptr});
  }
  {
    ByteFixture f;
    // VectorLaw begins with its own level, so the same bytes that form a nested record in the
    // motion-law effect serve here as the base levels of the normal law.
    f.Level(u"ZOR_PtclSysMLaw_Normal", 1).Bytes(test::VectorLaw(0, 40).Str());
    cases.push_back({"law_normal", f, nullptr});
  }
  {
    ByteFixture f;
    // After the leading 2 come three field numbers, 50, 60 and 70, then the drift's base 8 and
    // spread 9, and its angle 45. The check takes the first number and the spread, so a slip of
    // one place in between is caught.
    f.Level(u"ZOR_PtclSysMLaw_VelocityField", 2).I32(2).U32(50).U32(60).U32(70).U32(8).U32(9).U32(45);
    test::KinematicLevel(f);
    cases.push_back({"law_field", f, [](ZOR_IOF_Item& i) {
                       auto& l = As<ZOR_PtclSysMLaw_VelocityField>(i);
                       EXPECT_EQ(l.field.first.value, 50u);
                       EXPECT_EQ(l.field.jitter.spread.value, 9u);
                     }});
  }
  {
    ByteFixture f;
    // The last of the two trailing ones is the loop mode, which version 1 lacks. Its default is 2,
    // so reading a 1 shows that it came from the record.
    test::ConstGraph(f.Level(u"ZOR_PtclSysMLaw_Loop", 2).I32(2)).U32(100).U32(0).U32(90).I32(1).I32(1);
    // Detach is set to 1 here, while the other laws in this test leave it at the default 0.
    test::LawLevel(f, 2, 1);
    cases.push_back({"law_loop", f, [](ZOR_IOF_Item& i) {
                       auto& l = As<ZOR_PtclSysMLaw_Loop>(i);
                       EXPECT_EQ(l.mode.value, 1);
                       EXPECT_EQ(l.detach.value, 1);
                     }});
  }
  {
    ByteFixture f;
    // Way 2 comes first, then the shared centred level with speed 70 and an offset whose three
    // parts differ.
    test::CentredLevel(f.Level(u"ZOR_PtclSysMLaw_Radial", 3).I32(2), 70, {5, 6, 7});
    cases.push_back({"law_radial", f, [](ZOR_IOF_Item& i) {
                       auto& l = As<ZOR_PtclSysMLaw_Radial>(i);
                       EXPECT_EQ(l.way.value, 2);
                       EXPECT_EQ(l.centreOffset.value, (Vec3{5, 6, 7}));
                     }});
  }
  {
    ByteFixture f;
    // The final 1 is the second integer of the spiral group. Version 2 added it, along with the
    // centred level that follows.
    f.Level(u"ZOR_PtclSysMLaw_Spiral", 2).I32(2).U32(90).U32(0).U32(10).U32(0).F32(1).F32(2).F32(3).I32(1).I32(1);
    test::CentredLevel(f);
    cases.push_back({"law_spiral", f, [](ZOR_IOF_Item& i) {
                       EXPECT_EQ(As<ZOR_PtclSysMLaw_Spiral>(i).spiral.secondInt.value, 1);
                     }});
  }
  {
    ByteFixture f;
    // Depth 300, then the two integers, then 50, which reads as a softness of 6.0. The centred
    // level holds speed 40, and the tunnel's doubled scale turns that into 80.
    test::CentredLevel(f.Level(u"ZOR_PtclSysMLCentred_Tunel", 1).U32(300).I32(2).I32(1).U32(50), 40);
    cases.push_back({"law_tunnel", f, [](ZOR_IOF_Item& i) {
                       auto& l = As<ZOR_PtclSysMLCentred_Tunel>(i);
                       EXPECT_FLOAT_EQ(l.depth.result, 300.0f);
                       EXPECT_FLOAT_EQ(l.softness.result, 6.0f);
                       EXPECT_FLOAT_EQ(l.speed.jitter.base.result, 80.0f);  // its speed counts double
                       EXPECT_TRUE(l.NeedsDepthSort());
                     }});
  }
  for (const NewestCase& c : cases) ExpectNewest(c);
}

TEST(ParticleStoredForms, OlderMotionLawsReadWhatTheyHold) {
  // Law level 1: no detach.
  {
    ByteFixture f;
    // All three levels are at version 1. The vector level has a direction but no range, and the
    // law level is a bare name and version with no number after it.
    f.Level(u"ZOR_PtclSysMLaw_Vector", 1).U32(30);
    test::ConstGraph(f.Level(u"ZOR_PtclSysMLaw_Kinematic", 1)).U32(100).U32(0);
    test::LawLevel(f, 1);
    const auto l = Read<ZOR_PtclSysMLaw_Vector>(f);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->direction.value, 30u);
    EXPECT_EQ(l->range.value, 0u);
    EXPECT_EQ(l->detach.value, 0);
    // Saving gives the version 2 form with range 0 and detach 0. The speed of 100 matches because
    // it is also the default argument of VectorLaw.
    EXPECT_EQ(test::Saved(*l), test::VectorLaw(30, 0).Str());
  }
  // Velocity field 1: no field group.
  {
    ByteFixture f;
    // The kinematic level follows at once, so the field group must keep the values set when the
    // object was made, such as the amplitude of 100.
    test::KinematicLevel(f.Level(u"ZOR_PtclSysMLaw_VelocityField", 1));
    const auto l = Read<ZOR_PtclSysMLaw_VelocityField>(f);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->field.first.value, 100u);
  }
  // Loop 1: no mode (2).
  {
    ByteFixture f;
    // Same fields as version 2 without the last integer, which must then stay at its default of 2.
    test::ConstGraph(f.Level(u"ZOR_PtclSysMLaw_Loop", 1).I32(2)).U32(100).U32(0).U32(90).I32(1);
    test::LawLevel(f);
    const auto l = Read<ZOR_PtclSysMLaw_Loop>(f);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->mode.value, 2);
  }
  // Radial 1 and 2: a speed level without an offset; 1 has no way.
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    ByteFixture f;
    f.Level(u"ZOR_PtclSysMLaw_Radial", version);
    if (version >= 2) f.I32(1);
    // The centred level is marked version 1 here and also in the newest radial record, which does
    // have an offset. Its own version cannot tell the two apart, so the radial level's version, 1
    // or 2 against 3, has to decide whether three floats follow.
    test::LawLevel(test::GraphedJitter(f.Level(u"ZOR_PtclSysMLaw_Centred", 1), 60, 0));
    const auto l = Read<ZOR_PtclSysMLaw_Radial>(f);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->way.value, version >= 2 ? 1 : 0);
    EXPECT_EQ(l->speed.jitter.base.value, 60u);
    EXPECT_EQ(l->centreOffset.value, Vec3{});
  }
  // Spiral 1: the law level follows the spiral group.
  {
    ByteFixture f;
    // No second integer and no centred level in this form. The speed is not stored at all, so it
    // stays at the 50 that a fresh centred law has.
    f.Level(u"ZOR_PtclSysMLaw_Spiral", 1).I32(1).U32(90).U32(0).U32(10).U32(0).F32(0).F32(0).F32(0).I32(1);
    test::LawLevel(f);
    const auto l = Read<ZOR_PtclSysMLaw_Spiral>(f);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->spiral.firstInt.value, 1);
    EXPECT_EQ(l->speed.jitter.base.value, 50u);
  }
}

// ---- emitting physics ----

ByteFixture RectBytes() {
  // Saves a fresh rectangle through its own class, which gives a nested record for the places
  // where old levels hold the origin directly.
  test::WriteArchive w;
  ZOR_VGeom2D_Rect().Save(w.archive);
  ByteFixture f;
  f.Bytes(w.Bytes());
  return f;
}

// The figure level and the source level below it are versioned separately, so either can be old.
// In figure version 1 the origin figure stands before the law; in version 2 it is left to the
// point level further down, which holds no shape here.
ByteFixture FigureSource(uint32_t version, uint32_t sourceVersion) {
  ByteFixture f;
  f.Level(u"ZOR_PtclSysPhys_SourceFig", version);
  if (version < 2) f.Bytes(RectBytes().Str());
  f.Bytes(test::VectorLaw(0, 0).Str());
  f.Level(u"ZOR_PtclSysPhys_Source", sourceVersion);
  switch (sourceVersion) {
    case 4:
      // The newest form: the count of 4 goes before the chrono part, then come two integers, of
      // which the 3 is the emission mode, and the emitting, pause and delay times 2, 1 and 0.5.
      test::ChronoDefault(f.I32(1).U32(4)).I32(2).I32(3).F32(2).F32(1).F32(0.5f);
      break;
    case 3:
      // The count is stored as a graph with base 4 and spread 50. The newest form has no place for
      // that spread, so it is lost when the record is saved again.
      test::GraphedJitter(f, 4, 50).I32(2).I32(3).F32(2).F32(1).F32(0.5f);
      break;
    case 2:
      // The order differs from version 3: the two times come first and the mode after them, and
      // there is no delay.
      test::GraphedJitter(f, 4, 50).F32(2).F32(1).I32(3);
      break;
    default:
      // The emitting time is the only timing value; pause, delay and mode take 0.
      test::GraphedJitter(f, 4, 50).F32(2);
      break;
  }
  test::LifeLimitLevel(f);
  return f;
}

TEST(ParticleStoredForms, SourceVersions) {
  for (uint32_t version : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(version);
    const auto s = Read<ZOR_PtclSysPhys_SourceFig>(FigureSource(2, version));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->count.value, 4u);
    EXPECT_EQ(s->emission.first.value, 2.0f);
    // The expected values follow FigureSource: version 2 brought the pause and the mode, version 3
    // the delay. All versions hold the same count and emitting time.
    EXPECT_EQ(s->emission.second.value, version >= 2 ? 1.0f : 0.0f);
    EXPECT_EQ(s->emission.third.value, version >= 3 ? 0.5f : 0.0f);
    EXPECT_EQ(s->emission.mode.value, version >= 2 ? 3 : 0);
    ASSERT_TRUE(s->law);
    // Versions 3 and 4 hold all the timing values, so both save to the same version 4 bytes.
    // Records from 1 and 2 come back with a delay of 0 and cannot match the 0.5 written there.
    if (version >= 3) {
      EXPECT_EQ(test::Saved(*s), FigureSource(2, 4).Str());
    }
  }
  WriteSeed("source_figure", FigureSource(2, 4));
}

// In their first versions both classes keep the origin figure at the start of their own level. The
// test makes sure that it still ends up where OriginShape finds it.
TEST(ParticleStoredForms, FigureSourceAndLatticeOneHoldTheOriginFirst) {
  const auto s = Read<ZOR_PtclSysPhys_SourceFig>(FigureSource(1, 4));
  ASSERT_TRUE(s);
  EXPECT_NE(s->OriginShape(), nullptr);
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    ByteFixture f;
    f.Level(u"ZOR_PtclSysPhys_Lattice", version);
    if (version < 2) f.Bytes(RectBytes().Str());
    // Cells and mirrors are stored with v before u: 3 cells along v, 4 along u, mirror v on and
    // mirror u off, then the steps 10 and 30 as percentages, so the step along u is 0.3.
    f.U32(3).U32(4).I32(1).I32(0).U32(10).U32(30);
    test::SourceLevel(f, 1, 2);
    const auto l = Read<ZOR_PtclSysPhys_Lattice>(f);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->cellsV.value, 3u);
    EXPECT_EQ(l->cellsU.value, 4u);
    EXPECT_EQ(l->mirrorV.value, 1);
    EXPECT_FLOAT_EQ(l->stepU.result, 0.3f);
    // The point level inside SourceLevel gets no shape, so an origin can come only from the figure
    // that version 1 holds in front.
    EXPECT_EQ(l->OriginShape() != nullptr, version < 2);
    // A version 1 record is saved in the newer form and so differs from its input; the byte
    // comparison is therefore made for version 2.
    if (version == 2) {
      EXPECT_EQ(test::Saved(*l), f.Str());
      WriteSeed("lattice", f);
    }
  }
}

// ---- text and exploding picture ----

std::string StyleBytes() {
  // A fresh style block saved by its own class, so the text records here do not depend on the
  // layout of the style.
  test::WriteArchive w;
  TextStyleBlock style;
  style.Save(w.archive);
  return w.Bytes();
}

std::string GlyphBytes() {
  GlyphPointRecord glyph;
  glyph.width = 30;
  // Keys 7 and 8 must match the two entries of the key map that TextLevel writes.
  glyph.points = {{7, 0, 0, 10, 20, true}, {8, 10, 0, 10, 20, true}};
  test::WriteArchive w;
  WriteGlyphRecords(w.archive, {glyph});
  return w.Bytes();
}

// Builds a text record around the style and glyph bytes. The two orders are parameters because
// their meaning changed between versions, while the layout is the same for both.
ByteFixture TextLevel(uint32_t version, int32_t appearOrder = 0, int32_t disappearOrder = 1) {
  ByteFixture f;
  f.Level(u"ZOR_PtclSysPhys_Text", version).Bytes(StyleBytes());
  f.I32(0).I32(0).I32(0).I32(appearOrder).I32(disappearOrder).U32(50).U32(25).Bytes(GlyphBytes());
  // Two key map entries, each a key, a 1 and four floats, with left and right stored first. Key 7
  // has 0 to 0.5 and key 8 has 0.5 to 1, the two halves of the texture's width.
  f.U32(2).U32(7).I32(1).F32(0).F32(0.5f).F32(0).F32(1).U32(8).I32(1).F32(0.5f).F32(1).F32(0).F32(1);
  test::WriteArchive timeline;
  ZOR_RandomTimeLine().Save(timeline.archive);
  f.Bytes(timeline.Bytes());
  // The constant group's bytes begin with its own level, so they serve as the base level of the
  // text.
  f.Bytes(test::ConstGroup(1).Str());
  return f;
}

TEST(ParticleStoredForms, TextVersions) {
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    // Both versions get the same stored orders, 1 and 1, so any difference in the result comes
    // from the version number.
    const auto t = Read<ZOR_PtclSysPhys_Text>(TextLevel(version, 1, 1));
    ASSERT_TRUE(t);
    // The old "by visible point" order meant all together.
    EXPECT_EQ(t->appearOrder.value, version == 1 ? 2 : 1);
    EXPECT_EQ(t->disappearOrder.value, version == 1 ? 2 : 1);
    EXPECT_FLOAT_EQ(t->appearTime.result, 0.5f);
    ASSERT_EQ(t->glyphs.size(), 1u);
    EXPECT_EQ(t->glyphs[0].points.size(), 2u);
    ASSERT_EQ(t->keyMap.size(), 2u);
    EXPECT_EQ(t->keyMap[8].left, 0.5f);
    EXPECT_EQ(t->keyMap[8].right, 1.0f);
    EXPECT_TRUE(t->timeline);
  }
  // The default orders 0 and 1 are those of a fresh text. They differ from each other, so swapping
  // them would break the comparison.
  const ByteFixture newest = TextLevel(2);
  const auto t = Read<ZOR_PtclSysPhys_Text>(newest);
  ASSERT_TRUE(t);
  EXPECT_EQ(test::Saved(*t), newest.Str());
  WriteSeed("text", newest);
}

TEST(ParticleStoredForms, CrawlingTextExplodingPictureAndTheirNodes) {
  std::vector<NewestCase> cases;
  {
    ByteFixture f;
    // The stored speed is doubled on reading, 50 to 100, while the gap of 40 is taken as it is.
    // The whole text record follows as the base level.
    test::GraphedJitter(f.Level(u"ZOR_PtclSysPhys_CrawlingText", 1).I32(2), 50, 10).I32(1).U32(40);
    f.Bytes(TextLevel(2).Str());
    cases.push_back({"crawling_text", f, [](ZOR_IOF_Item& i) {
                       auto& t = As<ZOR_PtclSysPhys_CrawlingText>(i);
                       EXPECT_FLOAT_EQ(t.speed.jitter.base.result, 100.0f);
                       EXPECT_EQ(t.wrapMode, 1);
                       EXPECT_FLOAT_EQ(t.gap.result, 40.0f);
                     }});
  }
  ByteFixture exploding;
  // The first five numbers end with the longest burst, 60, read as 0.6, and the fragment count,
  // 12.
  exploding.Level(u"ZOR_PtclSysPhys_ExplodingPic", 1).U32(100).U32(200).U32(50).U32(60).U32(12);
  // Three pairs of base and spread: size 8 and 50, life 50 and 50, speed 60 and 50. The speed has
  // a scale of 10, so 60 reads as 600.
  exploding.U32(8).U32(50).U32(50).U32(50).U32(60).U32(50);
  // The spinner is a spin effect with all its levels. It has the same layout as the spin case
  // above but a scale of 10, so the stored 30 becomes 300 where a plain spin would read 30.
  exploding.Level(u"ZOR_PtclSysEffect_Spin", 1).U32(30).U32(100).I32(2).Level(u"ZOR_PtclSysEffect_Angle", 1);
  test::EffectLevel(exploding).Bytes(test::ConstGroup(1).Str());
  cases.push_back({"exploding", exploding, [](ZOR_IOF_Item& i) {
                     auto& e = As<ZOR_PtclSysPhys_ExplodingPic>(i);
                     EXPECT_FLOAT_EQ(e.burstMax.result, 0.6f);
                     EXPECT_EQ(e.fragmentCount.value, 12u);
                     EXPECT_FLOAT_EQ(e.fragmentSpeed.base.result, 600.0f);
                     EXPECT_FLOAT_EQ(e.spinner->speed->base.result, 300.0f);
                     EXPECT_EQ(e.spinner->direction.mode->value, 2);
                   }});
  for (std::u16string_view node : {u"ZOR_PtclSysNodePic_Explode", u"ZOR_PtclSysNodePic_2DText"}) {
    test::WriteArchive w;
    ZOR_PtclSysNode_Picture picture;
    // The plain picture node gets the physics that belongs to the node class under test, so the
    // record looks like one from a node of that class.
    picture.physics = TQ_SafePtr<ZOR_PtclSys_Physics>(
        node == u"ZOR_PtclSysNodePic_Explode" ? std::unique_ptr<ZOR_PtclSys_Physics>(std::make_unique<ZOR_PtclSysPhys_ExplodingPic>())
                                              : std::make_unique<ZOR_PtclSysPhys_Text>());
    picture.Save(w.archive);
    ByteFixture f;
    // Both node classes add nothing but an empty level, so a saved picture node behind that level
    // makes a complete record.
    f.Level(node, 1).Bytes(w.Bytes());
    cases.push_back({node == u"ZOR_PtclSysNodePic_Explode" ? "explode_node" : "text_node", f, nullptr});
  }
  for (const NewestCase& c : cases) ExpectNewest(c);
}

// A fresh explode node makes its own exploding physics, but reading must replace it with what the
// record holds, even when that is another class.
TEST(ParticleStoredForms, AnExplodeNodeKeepsTheStoredPhysics) {
  test::WriteArchive w;
  ZOR_PtclSysNode_Picture picture;  // a constant group of 1
  picture.Save(w.archive);
  ByteFixture f;
  f.Level(u"ZOR_PtclSysNodePic_Explode", 1).Bytes(w.Bytes());
  const auto node = Read<ZOR_PtclSysNodePic_Explode>(f);
  ASSERT_TRUE(node);
  EXPECT_NE(dynamic_cast<ZOR_PtclSysPhys_ConstPntGroup*>(node->physics.Get()), nullptr);
  // Guards against the constructor's physics surviving the read.
  EXPECT_EQ(dynamic_cast<ZOR_PtclSysPhys_ExplodingPic*>(node->physics.Get()), nullptr);
  // Made without reading, it bursts.
  EXPECT_NE(dynamic_cast<ZOR_PtclSysPhys_ExplodingPic*>(ZOR_PtclSysNodePic_Explode().physics.Get()), nullptr);
}

// ---- defaults ----

TEST(ParticleStoredForms, FreshEffectsAndMotionLawsHaveTheirDefaults) {
  // The objects are made through the wrapper used for new effects, so defaults that the wrapper or
  // the constructors set are both covered.
  const ZOR_PtclSysEffect<ZOR_PtclSysEffect_Pulsation> pulse;
  const ZOR_PtclSysEffect<ZOR_PtclSysEffect_Vibration> vibration;
  const ZOR_PtclSysEffect<ZOR_PtclSysEffect_Deformation> deformation;
  const ZOR_PtclSysEffect<ZOR_PtclSysEffect_Swinging> swinging;
  const ZOR_PtclSysEffect<ZOR_OrientationInMotion> orientation;
  const ZOR_PtclSysEffect<ZOR_PtclSysEffect_ColorD> colourD;
  const ZOR_PtclSysEffect<ZOR_PtclSysEff_ColorGradient> colourGradient;
  const ZOR_PtclSysEffect<ZOR_PtclSysEffect_ScrollTex> scroll;
  const ZOR_PtclSysEffect<ZOR_PtclSysEffect_AngleBase> angleBase;
  const ZOR_PtclSysEffect<ZOR_PtclSysEffect_AngleDyn> angleDyn;
  const ZOR_PtclSysEffect<ZOR_PtclSysEffect_Spin> spin;
  const ZOR_PtclSysEffect<ZOR_PtclSysEff_VariatorMF> variator;
  const ZOR_PtclSysEffect<ZOR_PtclSysEff_Graph> graphed;
  const ZOR_PtclSysEffect<ZOR_PtclSysEff_Gradient> gradient;
  const ZOR_PtclSysEffect<ZOR_PtclSysEffect_ForceGravitation> gravity;
  const ZOR_PtclSysEffect<ZOR_PtclSysEffect_ForceDrag> drag;
  const ZOR_PtclSysEffect<ZOR_PtclSysEffect_MotionLaw> lawEffect;
  // What a fresh gradient should hold: white at the start, mid grey halfway and black at the end,
  // compared below as a whole list.
  const std::vector<GradientStop> stops = {{0.0f, 0xFFFFFF}, {0.5f, 0x7F7F7F}, {1.0f, 0x000000}};
  // A cast from a null pointer gives null, so an effect without any gradient counts as not linear
  // and its row fails without a crash.
  auto linear = [](const ZOR_CustomGradient& g) {
    return dynamic_cast<const ZOR_VGradient_Linear*>(g.Gradient()) != nullptr;
  };
  // The rows compare numbers, so yes-or-no facts are given as an expected 1. Many rows look at
  // result, the scaled value, and not at the stored number: a stored spread of 0, for instance,
  // shows as 1.
  test::ExpectDefaults({
      // A time function: cosine at 2.5 radians a second, amplitude 0.5 in
      // the kind's unit, the phase its own percent of a cycle.
      {"pulsation mode", pulse.function->mode.value, 0},
      {"pulsation frequency", pulse.function->first.result, 2.5},
      {"pulsation amplitude", pulse.Amplitude(), 0.5},
      {"pulsation reserved", pulse.function->third.result, 1.0},
      {"pulsation target", pulse.target, 1},
      {"pulsation phase mode", pulse.phaseMode->value, 0},
      {"pulsation phase", pulse.phase->result, 0},
      {"pulsation jitter base", pulse.jitter->base.result, 0},
      {"pulsation jitter spread", pulse.jitter->spread.result, 1},
      {"vibration amplitude", vibration.Amplitude(), 50},
      {"vibration reserved", vibration.function->third.result, 0},
      {"vibration direction", vibration.direction->value, 90},
      {"vibration direction mode", vibration.directionMode.value, 0},
      {"deformation amplitude", deformation.Amplitude(), 0.5},
      {"swinging amplitude", swinging.Amplitude(), 90},
      {"orientation mode", orientation.mode->value, 0},
      {"age colour mode", colourD.colours->mode.value, 0},
      {"age colour count", colourD.colours->colours.value.second.size(), 1},
      {"age colour", colourD.colours->colours.value.second.at(0), 0xFFFFFF},
      {"gradient colour mode", colourGradient.colours->mode.value, ColorArrayParams::kGradient},
      {"gradient colour stops", colourGradient.colours->gradient.value.second == stops, 1},
      {"gradient colour is linear", linear(colourGradient.gradient), 1},
      {"scroll speed", scroll.speed->result, 0.5},
      {"scroll direction mode", scroll.directionMode->value, 0},
      {"scroll offset", scroll.offset, 0},
      {"fixed angle", angleBase.angle->base.result, 0},
      {"fixed angle spread", angleBase.angle->spread.result, 0},
      {"turning angle sign mode", angleDyn.direction.mode->value, 0},
      {"spin speed", spin.speed->base.result, 100},
      {"spin spread", spin.speed->spread.result, 1},
      {"spin sign mode", spin.direction.mode->value, 0},
      {"variator factor", variator.factor->base.result, 1},
      {"variator spread", variator.factor->spread.result, 1},
      {"variator target", variator.target, 0},
      {"variator mode", variator.mode, 0},
      {"variator blends", variator.blendA + variator.blendB + variator.thirdBlend, 0},
      {"gradient multiplicator is linear", linear(gradient.gradient), 1},
      // 270 degrees: (cos a, -sin a) points down the screen.
      {"gravity direction", gravity.direction->value, 270},
      {"gravity along y", gravity.direction->direction.y, 1},
      {"gravity strength", gravity.strength->result, 0},
      {"drag", drag.coefficient->result, 0},
      {"law effect holds a vector law", dynamic_cast<const ZOR_PtclSysMLaw_Vector*>(lawEffect.law.Get()) != nullptr, 1},
  });
  // Class names are text and do not fit the numeric rows, so the graphs are checked apart from
  // them.
  EXPECT_EQ(test::GraphClass(angleDyn.graph), "ZOR_VGraph_Const");
  EXPECT_EQ(test::GraphClass(graphed.graph), "ZOR_VGraph_Const");

  // Normal and kinematic laws are left out here; the detach and speed rows are read from the
  // vector law.
  const ZOR_PtclSysMLaw_Vector vector;
  const ZOR_PtclSysMLaw_VelocityField field;
  const ZOR_PtclSysMLaw_Loop loop;
  const ZOR_PtclSysMLaw_Radial radial;
  const ZOR_PtclSysMLaw_Spiral spiral;
  const ZOR_PtclSysMLCentred_Tunel tunnel;
  test::ExpectDefaults({
      {"detach", vector.detach.value, 0},
      {"vector speed", vector.speed.jitter.base.result, 100},
      {"vector spread", vector.speed.jitter.spread.result, 1},
      {"vector direction", vector.direction.result, 0},
      {"vector range", vector.range.result, 0},
      {"field amplitude", field.field.first.result, 100},
      {"field spatial frequency", field.field.second.result, 0.5},
      {"field time frequency", field.field.third.result, 1},
      {"field drift", field.field.jitter.base.result, 0},
      {"field drift angle", field.field.angle.value, 0},
      {"loop mode", loop.mode.value, 2},
      {"centred speed", radial.speed.jitter.base.result, 50},
      {"radial way", radial.way.value, 0},
      {"spiral angular speed", spiral.spiral.first.base.result, 100},
      {"spiral radial speed", spiral.spiral.second.base.result, 0},
      {"spiral way", spiral.spiral.firstInt.value, 0},
      {"spiral inward", spiral.spiral.secondInt.value, 0},
      // The tunnel doubles the centred speed's scale: 50 x 2.0.
      {"tunnel speed", tunnel.speed.jitter.base.result, 100},
      {"tunnel depth", tunnel.depth.result, 0},
      {"tunnel softness", tunnel.softness.result, 11},
      {"tunnel way", tunnel.way.value, 0},
      {"tunnel inverse", tunnel.inverse.value, 0},
  });
  // One graph each from the kinematic, the centred and the tunnel side, as the tunnel sets up its
  // speed differently.
  for (const ZOR_CustomGraph* graph : {&vector.speed.graph, &radial.speed.graph, &tunnel.speed.graph})
    EXPECT_EQ(test::GraphClass(*graph), "ZOR_VGraph_Const");
}

TEST(ParticleStoredForms, FreshEmittingTextAndExplodingPhysicsHaveTheirDefaults) {
  const ZOR_PtclSysPhys_Source source;
  const ZOR_PtclSysPhys_Lattice lattice;
  const ZOR_PtclSysPhys_Text text;
  const ZOR_PtclSysPhys_CrawlingText crawl;
  const ZOR_PtclSysPhys_ExplodingPic exploding;
  // Several of these classes build on another one and change its defaults, so the same field can
  // appear twice with different numbers: count is 10 for the source and 1 for the lattice, and the
  // alignments add up to 2 for plain text and 0 for crawling text.
  test::ExpectDefaults({
      {"source lifetime", source.lifetime.jitter.base.result, 1},
      {"source count", source.count.value, 10},
      {"source effective count", source.count.effective, 10},
      {"source reserved", source.emission.mode.value, 0},
      {"source emitting time", source.EmittingTime(), 1},
      {"source pause", source.PauseTime(), 0},
      {"source delay", source.DelayTime(), 0},
      // The lattice's own: one particle per cell every 2 s, a column each 0.2 s.
      {"lattice count", lattice.count.value, 1},
      {"lattice emitting time", lattice.EmittingTime(), 2},
      {"lattice pause", lattice.PauseTime(), 0},
      {"lattice cells along v", lattice.cellsV.value, 5},
      {"lattice cells along u", lattice.cellsU.value, 5},
      {"lattice mirrors", lattice.mirrorU.value + lattice.mirrorV.value, 0},
      {"lattice step along v", lattice.stepV.result, 0},
      {"lattice step along u", lattice.stepU.result, 0.2},
      {"text count", text.count.value, 1},
      {"text reserved", text.reserved.value, 0},
      {"text appear off", text.appearOff.value, 1},
      {"text disappear off", text.disappearOff.value, 1},
      {"text appear order", text.appearOrder.value, 0},
      {"text disappear order", text.disappearOrder.value, 1},
      {"text appear time", text.appearTime.result, 0},
      {"text disappear time", text.disappearTime.result, 0},
      {"text font size", text.style.font.size.value, 48},
      {"text weight", text.style.font.weight.value, 0},
      {"text italic", text.style.font.italic.value, 0},
      {"text alignments", text.style.verticalAlign.value + text.style.horizontalAlign.value, 2},
      {"text has a timeline", text.timeline.Get() != nullptr, 1},
      {"crawl font size", crawl.style.font.size.value, 48},
      {"crawl alignments", crawl.style.verticalAlign.value + crawl.style.horizontalAlign.value, 0},
      {"crawl speed", crawl.speed.jitter.base.result, 200},
      {"crawl spread", crawl.speed.jitter.spread.result, 1},
      {"crawl wrap mode", crawl.wrapMode, 0},
      {"crawl gap", crawl.gap.result, 100},
      {"crawl offset", crawl.crawlOffset, 0},
      {"crawl runs free", crawl.freeCrawl, 1},
      {"exploding count", exploding.count.value, 1},
      {"assembled min", exploding.assembledMin.result, 1},
      {"assembled max", exploding.assembledMax.result, 1},
      {"burst min", exploding.burstMin.result, 1},
      {"burst max", exploding.burstMax.result, 1},
      {"first phase length", exploding.phaseLength, 1},
      {"fragments", exploding.fragmentCount.value, 100},
      {"fragment size", exploding.fragmentSize.base.result, 0.08},
      {"fragment size spread", exploding.fragmentSize.spread.result, 0.5},
      {"fragment life", exploding.fragmentLife.base.result, 0.5},
      {"fragment life spread", exploding.fragmentLife.spread.result, 0.5},
      {"fragment speed", exploding.fragmentSpeed.base.result, 600},
      {"fragment speed spread", exploding.fragmentSpeed.spread.result, 0.5},
      // 100 at scale 10, a spread of 100 (factor 0) and a random sign.
      {"spinner speed", exploding.spinner->speed->base.result, 1000},
      {"spinner spread", exploding.spinner->speed->spread.result, 0},
      {"spinner sign mode", exploding.spinner->direction.mode->value, 2},
  });
  // The sample text and font names are strings, so they too are compared outside the rows.
  EXPECT_EQ(text.style.text.value, u"Sample text");
  EXPECT_EQ(text.style.font.face.value, u"Arial");
  EXPECT_EQ(crawl.style.font.face.value, u"Arial");
  EXPECT_EQ(test::GraphClass(source.lifetime.graph), "ZOR_VGraph_Const");
  EXPECT_EQ(test::GraphClass(crawl.speed.graph), "ZOR_VGraph_Const");
  // The row above shows that a timeline exists; this one shows that it is of the random kind, the
  // class whose record TextLevel writes.
  EXPECT_TRUE(dynamic_cast<const ZOR_RandomTimeLine*>(text.timeline.Get()));
}

// A record that ends too early must throw rather than give a half-filled object.
TEST(ParticleStoredForms, CutKindRecordsAreRefused) {
  // Three records with different endings: a law level, a point level and a constant group behind
  // nested style, glyph and timeline data.
  for (const ByteFixture& whole : {test::VectorLaw(10, 20), FigureSource(2, 4), TextLevel(2)}) {
    const std::string& bytes = whole.Str();
    // One cut falls early, at a third of the record. The other drops just the last byte, so
    // everything except the end of the final field is present and the reader must still notice.
    for (size_t cut : {bytes.size() / 3, bytes.size() - 1}) {
      SCOPED_TRACE(cut);
      EXPECT_THROW(test::LoadWhole<ZOR_IOF_Item>(bytes.substr(0, cut)), std::exception);
    }
  }
}

}  // namespace
}  // namespace zor
