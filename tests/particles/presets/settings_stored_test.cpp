// The settings block's stored forms: every version its load tells apart,
// read field by field and written back in the newest form.
#include <gtest/gtest.h>

#include "particles/presets/engine/ptcl_sys_settings.h"
#include "tests/particles/presets/control_fixture.h"
#include "tests/support/object_fixture.h"

namespace zor::test {
namespace {

// Distinct values for every field, so that a field read in another's place shows.
SettingsValues Distinct() {
  SettingsValues s;
  s.setName = u"sparks";
  s.link = u"spark.png";
  // Both 32-bit halves are non-zero, so an id cut to its low half would fail the key comparison.
  s.linkId = 0x0000000500000077;
  s.columns = 4;
  s.rows = 2;
  s.effect = u"particles.fx";
  s.effectId = 9;
  s.frameSpeed = 150;
  s.framesBackward = 1;
  s.mirrorV = 1;
  s.mirrorH = 0;
  s.size = 24;
  // Red sits in the low byte: these are pure red, green and blue, which makes a swapped channel or
  // a swapped entry visible.
  s.colours = {0x0000FF, 0x00FF00, 0xFF0000};
  s.colourMode = 2;
  s.colourSource = 1;
  s.transparency = 40;
  s.growEnd = 11;
  s.shrinkStart = 81;
  s.fadeInEnd = 12;
  s.fadeOutStart = 82;
  s.sizeVariance = 13;
  s.opacityVariance = 14;
  s.spinDirection = 2;
  s.spinSpeed = 15;
  s.spinJitter = 16;
  s.blend = 1;
  s.startScale = 17;
  s.endScale = 18;
  s.startOpacity = 19;
  s.orientation = 1;
  s.baseAngle = 20;
  s.spread = 21;
  s.glowMode = 2;
  s.glowAmount = 30;
  s.glowColour = 0x123456;
  s.glowBrightness = 75;
  s.glowPasses = 3;
  s.opacityOsc = {60, 70, 1};
  s.sizeOsc = {61, 71, 2};
  s.flags = 0x15;
  s.launchMode = 2;
  s.launchSpeed = 22;
  s.air = 23;
  s.forward = {40, 41, 1};
  s.side = {42, 43, 2};
  return s;
}

// What a block of version v holds once read: the distinct values of the
// fields it stores, the defaults of the others.
SettingsValues HeldBy(int32_t v) {
  const SettingsValues all = Distinct();
  SettingsValues s;  // defaults
  s.link = all.link;
  s.linkId = all.linkId;
  if (v >= 7) {
    // A block older than version 7 has one unnamed picture link and no atlas grid, so name,
    // columns and rows stay at their defaults.
    s.setName = all.setName;
    s.columns = all.columns;
    s.rows = all.rows;
  }
  s.effect = all.effect;
  s.effectId = all.effectId;
  s.frameSpeed = all.frameSpeed;
  s.framesBackward = all.framesBackward;
  s.mirrorV = all.mirrorV;
  s.mirrorH = all.mirrorH;
  s.size = all.size;
  s.transparency = all.transparency;
  if (v >= 11) {
    s.colours = all.colours;
    s.colourMode = all.colourMode;
    s.colourSource = all.colourSource;
  } else {
    // Before version 11 the block carries a single colour. It replaces the first entry only, and
    // the second keeps its default.
    s.colours[0] = all.colours[0];
  }
  // This step has to come before the orientation is derived below, which looks at the spin speed.
  // Versions 2 and 3 get speed 15 here and so orientation 2; versions 0 and 1 keep speed 0 and end
  // with orientation 0.
  if (v >= 2) {
    s.growEnd = all.growEnd;
    s.shrinkStart = all.shrinkStart;
    s.fadeInEnd = all.fadeInEnd;
    s.fadeOutStart = all.fadeOutStart;
    s.sizeVariance = all.sizeVariance;
    s.opacityVariance = all.opacityVariance;
    s.spinDirection = all.spinDirection;
    s.spinSpeed = all.spinSpeed;
    s.spinJitter = all.spinJitter;
    s.blend = all.blend;
  }
  if (v >= 3) {
    s.startScale = all.startScale;
    s.endScale = all.endScale;
    // The test stores 19 as the first copy and 119 as the second, so the expected 119 proves which
    // of the two the load keeps.
    s.startOpacity = all.startOpacity + 100;  // the second copy
  }
  // Before version 4 the orientation follows the spin: spinning when it turns.
  s.orientation = v >= 4 ? all.orientation : s.spinSpeed != 0 ? 2 : 0;
  if (v >= 4) {
    s.baseAngle = all.baseAngle;
    s.spread = all.spread;
  }
  if (v >= 5) {
    s.glowMode = all.glowMode;
    s.glowAmount = all.glowAmount;
    s.glowColour = all.glowColour;
    s.glowBrightness = all.glowBrightness;
    s.glowPasses = all.glowPasses;
  }
  // Version 6 has no step of its own: it is expected to yield the same values as version 5.
  if (v >= 8) {
    s.opacityOsc = all.opacityOsc;
    s.sizeOsc = all.sizeOsc;
  }
  if (v >= 9) {
    s.flags = all.flags;
    s.launchMode = all.launchMode;
    s.launchSpeed = all.launchSpeed;
    s.air = all.air;
  }
  if (v >= 10) {
    s.forward = all.forward;
    s.side = all.side;
  }
  return s;
}

// Compares the stored numbers, not the scaled results, because the scale depends on what the
// oscillation drives.
void ExpectHarmonic(const HarmonicParams& h, const Harmonic& want) {
  EXPECT_EQ(h.amplitude.value, want.amplitude);
  EXPECT_EQ(h.frequency.value, want.frequency);
  EXPECT_EQ(h.kind.value, want.kind);
}

// Builds a block of each version by hand, loads it and compares it with HeldBy, then saves it and
// compares the bytes with a hand-built version 11 block. The byte comparison also covers fields
// without an expectation of their own, such as the rows and the horizontal mirror.
TEST(SettingsStoredForm, EachVersionReadsItsFieldsAndWritesTheNewest) {
  const SettingsValues stored = Distinct();
  for (int32_t v : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
    SCOPED_TRACE(testing::Message() << "version " << v);
    ByteFixture f;
    f.I32(v).Wide(u"Sphere");
    PutSettings(f, stored, v, stored.startOpacity + 100);
    MemoryArchive in(f.Str());
    PtclSysSettings s;
    s.LoadBlock(in.archive);
    // A load that takes a field too few for its version leaves bytes over, and the values below
    // would then mislead, so the test stops here.
    ASSERT_EQ(in.BytesLeft(), 0u);

    const SettingsValues want = HeldBy(v);
    const TQ_NamedFileLinkData& set = s.spriteLinks.value;
    EXPECT_EQ(s.spriteName.value, u"Sphere");
    ASSERT_EQ(set.links.size(), 1u);
    EXPECT_EQ(set.links[0]->Key(), (LinkKey{want.link, want.linkId}));
    // The one stored key has to appear twice after loading: as the only entry of the link list and
    // as the set's main path and id.
    EXPECT_EQ((LinkKey{set.mainPath, set.mainId}), (LinkKey{want.link, want.linkId}));
    EXPECT_EQ(set.columns, want.columns);
    EXPECT_EQ(s.effectLink.Key(), (LinkKey{want.effect, want.effectId}));
    // Every version stores the speed 150, and 150 / 100 gives 1.5.
    EXPECT_FLOAT_EQ(s.frameSpeed.result, 1.5f);
    EXPECT_EQ(s.framesBackward.value, want.framesBackward);
    EXPECT_EQ(s.mirrorVertically.value, want.mirrorV);
    EXPECT_EQ(s.particleSize.value, want.size);
    EXPECT_EQ(s.colours.colours.value, want.colours);
    EXPECT_EQ(s.colours.mode.value, want.colourMode);
    // 40 % transparent leaves 60 % of 255, which is 153.
    EXPECT_EQ(s.colours.transparency.Alpha(), 153);  // 40 %
    EXPECT_EQ(s.sizeEnvelope.p1.value, want.growEnd);
    EXPECT_EQ(s.opacityEnvelope.p2.value, want.fadeOutStart);
    EXPECT_EQ(s.opacityVariance.value, want.opacityVariance);
    EXPECT_EQ(s.spinSpeed.value, want.spinSpeed);
    // The result is the lowest share of the full spin: a jitter of 16 gives 0.84, and the default
    // of versions 0 and 1 gives 1.
    EXPECT_FLOAT_EQ(s.spinJitter.result, 1 - 0.01f * float(want.spinJitter));
    EXPECT_EQ(s.blendMode.value, want.blend);
    EXPECT_EQ(s.sizeEnvelope.p4.value, want.endScale);
    EXPECT_EQ(s.opacityEnvelope.p3.value, want.startOpacity);
    EXPECT_EQ(s.opacityEnvelope.p4.value, 0u);  // never stored
    EXPECT_EQ(s.orientation.value, want.orientation);
    EXPECT_EQ(s.angleSpread.value, want.spread);
    EXPECT_EQ(s.glowMode.value, want.glowMode);
    EXPECT_EQ(s.glowColour.value, want.glowColour);
    EXPECT_EQ(s.glowPasses.value, want.glowPasses);
    ExpectHarmonic(s.sizeOscillation, want.sizeOsc);
    EXPECT_EQ(s.flags, want.flags);
    // Stored 22 becomes 110 from version 9 on.
    EXPECT_FLOAT_EQ(s.launchSpeed.result, 5.0f * float(want.launchSpeed));
    EXPECT_FLOAT_EQ(s.airResistance.result, 0.01f * float(want.air));
    ExpectHarmonic(s.forwardWobble, want.forward);
    ExpectHarmonic(s.sideWobble, want.side);

    // The expected bytes come from what the block holds after loading, so an old block is written
    // with defaults for the fields it lacked. Both copies of the start opacity now carry the same
    // value, 119 from version 3 on.
    ByteFixture newest;
    newest.I32(11).Wide(u"Sphere");
    PutSettings(newest, want, 11, want.startOpacity);
    EXPECT_EQ(WrittenBytes([&](TQ_IOF_Archive& a) { s.SaveBlock(a); }), newest.Str());
  }
}

TEST(SettingsStoredForm, DefaultsAreThoseOfTheTable) {
  const PtclSysSettings s;
  EXPECT_EQ(s.colours.colours.value, (std::vector<uint32_t>{0xFFFFFF, 0x000000}));
  EXPECT_EQ(s.colours.transparency.Alpha(), 255);
  EXPECT_FLOAT_EQ(s.glowBrightness.result, 2.0f);
  EXPECT_EQ(s.glowColour.value, 0x00FFFFu);  // yellow
  EXPECT_EQ(s.glowBlurAmount.value, 50u);
  EXPECT_FLOAT_EQ(s.opacityOscillation.amplitude.result, 0.5f);
  // Unlike the opacity swing of 0.5, a fraction, this amplitude is in pixels around an offset of
  // 0.
  EXPECT_FLOAT_EQ(s.forwardWobble.amplitude.result, 50.0f);
  EXPECT_FLOAT_EQ(s.sideWobble.frequency.result, 5.0f);
  EXPECT_FLOAT_EQ(s.spinJitter.result, 1.0f);
  EXPECT_EQ(s.spinSpeed.value, 0u);
  SettingsValues defaults;
  // A fresh block has no picture link, unlike the loaded ones above, so the expected bytes must be
  // built without one.
  defaults.withLink = false;
  ByteFixture f;
  f.I32(11).Wide(u"");
  PutSettings(f, defaults, 11, 0);
  EXPECT_EQ(WrittenBytes([&](TQ_IOF_Archive& a) { s.SaveBlock(a); }), f.Str());
}

}  // namespace
}  // namespace zor::test
