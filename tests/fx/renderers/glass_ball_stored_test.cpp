// The glass ball's stored form: both versions read field by field from bytes
// built by hand, written back as the newest, and refused when cut short.
#include <gtest/gtest.h>

#include "core/io/class_names.h"
#include "core/io/registry.h"
#include "fx/renderers/glass_ball_light.h"
#include "tests/fx/renderers/renderer_fixtures.h"

namespace zor::test {
namespace {

// The own level after its header: four links, then the numbers.
ByteFixture& GlassFields(ByteFixture& f, uint32_t spinSpeed) {
  // Each link is a path followed by its 64-bit id as two 32-bit halves, low half first, so id 11
  // is written as 11, 0. The links go shade, gloss, stand, backdrop.
  f.Wide(u"shade.png").U32(11).U32(0).Wide(u"common_res.dll").U32(59).U32(0);
  // The backdrop's halves differ and are both nonzero, so a reader that swapped them or dropped
  // the high one would not give 0x9ABCDEF012345678.
  f.Wide(u"").U32(0).U32(0).Wide(u"C:\\pics\\back.jpg").U32(0x12345678).U32(0x9ABCDEF0);
  f.U32(spinSpeed).I32(-40).I32(25).U32(80).U32(30);
  // In order: shade, gloss and stand switches, backdrop mode, spin mode.
  f.I32(0).I32(1).I32(1).I32(1).I32(2);
  return f.U32(0x00102030).U32(0x00405060);
}

// The renderer's own level comes first and the base level after it. The version changes only the
// header here; the fields keep the same layout in both versions.
std::string GlassBall(uint32_t version, uint32_t spinSpeed) {
  ByteFixture f;
  f.Level(u"TQ_GlassBallLight", version);
  GlassFields(f, spinSpeed);
  return SlideLevel(f, u"slide.png", 7).Str();
}

TEST(GlassBallStoredForm, VersionTwoFieldByFieldAndBackByteForByte) {
  const std::string bytes = GlassBall(2, 100);
  const auto ball = ReadRenderer<TQ_GlassBallLight>(bytes);
  ASSERT_TRUE(ball);
  EXPECT_EQ(ball->shadeImage.path, u"shade.png");
  EXPECT_EQ(ball->shadeImage.id, 11);
  EXPECT_EQ(ball->glossImage.path, u"common_res.dll");
  EXPECT_EQ(ball->glossImage.id, 59);
  EXPECT_EQ(ball->standImage.path, u"");
  EXPECT_EQ(ball->backdropImage.path, u"C:\\pics\\back.jpg");
  EXPECT_EQ(ball->backdropImage.id, int64_t(0x9ABCDEF012345678));
  EXPECT_EQ(ball->spinSpeed.value, 100u);
  EXPECT_FLOAT_EQ(ball->spinSpeed.result, 3.0f);
  EXPECT_EQ(ball->ballPosition.value, (BallOffset{-40, 25}));
  EXPECT_EQ(ball->ballSize.value, 80u);
  EXPECT_EQ(ball->lens.value, 30u);
  EXPECT_EQ(ball->showShade.value, 0);
  EXPECT_EQ(ball->showGloss.value, 1);
  EXPECT_EQ(ball->showStand.value, 1);
  EXPECT_EQ(ball->backdropMode.value, 1);
  EXPECT_EQ(ball->spinMode.value, 2);
  EXPECT_EQ(ball->gradientTop.value, 0x00102030u);
  EXPECT_EQ(ball->gradientBottom.value, 0x00405060u);
  EXPECT_EQ(ball->disabled.value, 0);
  EXPECT_EQ(ball->pictureLink.path, u"slide.png");
  EXPECT_EQ(ball->pictureLink.id, 7);
  // Comparing all the bytes also covers what is not checked above, such as the camera and the
  // stand link's id.
  EXPECT_EQ(Saved(*ball), bytes);
}

// Version 1 kept the spin speed on another scale: v reads as 2v / 3 + 33 in
// whole numbers, and is written back as version 2.
TEST(GlassBallStoredForm, VersionOneSpinSpeedIsRescaled) {
  // The division drops the fraction: 1 gives 2 / 3 = 0, so 33, the same as 0; 33 gives 66 / 3 + 33
  // = 55.
  const struct {
    uint32_t stored, read;
  } cases[] = {{100, 99}, {0, 33}, {1, 33}, {2, 34}, {3, 35}, {33, 55}};
  for (const auto& c : cases) {
    const auto ball = ReadRenderer<TQ_GlassBallLight>(GlassBall(1, c.stored));
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->spinSpeed.value, c.read) << c.stored;
    EXPECT_FLOAT_EQ(ball->spinSpeed.result, float(c.read) * 0.03f) << c.stored;
    // The saved header says version 2, so reading it again does not rescale the speed a second
    // time.
    EXPECT_EQ(Saved(*ball), GlassBall(2, c.read)) << c.stored;
  }
}

TEST(GlassBallStoredForm, DefaultsAreWrittenAsTheNewestVersion) {
  TQ_GlassBallLight ball;
  ByteFixture f;
  f.Level(u"TQ_GlassBallLight", 2);
  for (uint32_t id : {58u, 59u, 184u, 5u}) f.Wide(u"common_res.dll").U32(id).U32(0);
  f.U32(33).I32(0).I32(0).U32(100).U32(0).I32(1).I32(1).I32(0).I32(0).I32(3).U32(0).U32(0);
  EXPECT_EQ(Saved(ball), f.Str() + Saved(TQ_2D_Light()));  // then the plain renderer's defaults
  // 33 x 0.03, present without any read having set the speed.
  EXPECT_FLOAT_EQ(ball.spinSpeed.result, 0.99f);
  EXPECT_TRUE(ball.NeedsPass());
}

TEST(GlassBallStoredForm, EveryCutShortRefusesTheRead) { ExpectEveryCutRefused(GlassBall(2, 40)); }

TEST(GlassBallStoredForm, ReadUnderTheNameItDeclares) {
  EXPECT_TRUE(IsStoredClassName(ClassFamily::kSlideRenderer, TQ_GlassBallLight::kStoredName));
  // Compared by address: the lookup must return this class's own reader instance.
  EXPECT_EQ(IOF_Virtual_ReaderII<TQ_2D_Light>::Find(TQ_GlassBallLight::kStoredName),
            &(IOF_Virtual_ReaderT_II<TQ_GlassBallLight, TQ_2D_Light>::Instance()));
}

}  // namespace
}  // namespace zor::test
