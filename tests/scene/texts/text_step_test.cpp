// How the texts step and answer the pointer: shadow shifts, the scroll of
// the scrolling text and of the scrolling constructor, and the hit tests of
// both links with the hidden rule.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "core/timing/timeline_state.h"
#include "platform/window/cursor.h"
#include "player/document/view_settings.h"
#include "scene/texts/scrolling_text.h"
#include "scene/texts/scrolling_text_constructor.h"
#include "scene/texts/text_link.h"
#include "scene/texts/text_link_constructor.h"
#include "tests/player/render_fixture.h"

namespace zor::test {
namespace {

// A timeline whose state, value and cycle a test sets.
class TestTimeline final : public ZOR_Timing {
 public:
  float GetCycleLength() const override { return cycle; }
  bool Save(TQ_IOF_Archive&) const override { return true; }
  float cycle = 0.0f;
};

// The reference is taken before the move and stays good only while the object holds this timeline.
// The links test gives the same object a new one for each state.
TestTimeline& GiveTimeline(TQ_ABObj_Constructor& object, int32_t state = kStateVisible, float cycle = 0.0f) {
  auto timeline = std::make_unique<TestTimeline>();
  TestTimeline& held = *timeline;
  held.state = state;
  held.value = 1.0f;
  held.cycle = cycle;
  object.timing.SetTimeline(std::move(timeline));
  return held;
}

// A picture of w x h pixels in a surface of sw x sh.
FrameTextureSet Picture(uint32_t w, uint32_t h, uint32_t sw, uint32_t sh) {
  // The scales are the part of the surface that the picture fills: 400 of 512 pixels give 0.78125.
  FrameTextureSet frames;
  frames.width = w, frames.height = h, frames.textureWidth = sw, frames.textureHeight = sh;
  frames.uScale = float(w) / float(sw), frames.vScale = float(h) / float(sh);
  return frames;
}

void Place(ZOR_SingleParticle& text, float x0, float y0, float x1, float y1) {
  // Turns corners into size and centre: (10, 20) to (110, 70) becomes 100 x 50 about (60, 45).
  text.placement.SetCentredRect(x1 - x0, y1 - y0, (x0 + x1) / 2, (y0 + y1) / 2, 0);
}

// The shift is in texture fractions, so the distance is divided by the surface size and not by the
// 50 x 20 picture: 3 / 64 = 0.046875 to the right, 3 / 32 = 0.09375 upwards. Up is negative
// because the angle is counted with y up and the texture's v grows downwards.
TEST(TextStep, ShadowShiftFollowsDirectionOverTheSurfaceSize) {
  const struct {
    uint32_t angle, distance, sw, sh;
    std::optional<Vec2> shift;
  } cases[] = {
      {0, 3, 64, 32, Vec2{3.0f / 64, 0.0f}},
      {90, 3, 64, 32, Vec2{0.0f, -3.0f / 32}},
      {90, 0, 64, 32, Vec2{0.0f, 0.0f}},  // right under the text
      {0, 3, 0, 32, std::nullopt},        // a surface without size: no shadow
      {0, 3, 64, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << " deg, surface " << c.sw << " x " << c.sh);
    TQ_StaticText text;
    text.shadowDirection.SetValue(c.angle);
    text.shadow.distance.value = c.distance;
    text.settings.textures = {Picture(50, 20, c.sw, c.sh)};
    const std::optional<Vec2> shift = text.ShadowShift({0.0f, 0.0f});
    // Both sides must agree on whether there is a shift before either is read. After the next line
    // both hold a value.
    ASSERT_EQ(shift.has_value(), c.shift.has_value());
    if (!shift) continue;
    EXPECT_NEAR(shift->x, c.shift->x, 1e-6f);
    EXPECT_NEAR(shift->y, c.shift->y, 1e-6f);
  }
  // A text that was given no picture at all has no surface to divide by and gives no shift either.
  TQ_StaticText bare;
  EXPECT_FALSE(bare.ShadowShift({0.0f, 0.0f}).has_value());
}

// The window is 100 x 50 pixels over a 400 x 100 picture in a 512 x 128
// surface: fractions 0.78125 both ways.
TEST(TextStep, ScrollSpanStartAndVelocityPerMode) {
  // Modes 0 and 1 scroll vertically, with a span of 0.78125 * 50 / 100 = 0.390625; modes 2 and 3
  // scroll horizontally, with 0.78125 * 100 / 400 = 0.1953125. Even modes run from the span down
  // to minus the extent, odd modes the other way. Either way one cycle covers extent plus span, so
  // mode 0 moves at -(0.78125 + 0.390625) / 2 = -0.5859375 per second.
  const float extent = 0.78125f;
  const struct {
    int32_t mode;
    float span, start, velocity;  // velocity for a 2 s cycle
  } cases[] = {
      {0, extent * 50 / 100, extent * 50 / 100, -(extent + extent * 50 / 100) / 2},
      {1, extent * 50 / 100, -extent, (extent + extent * 50 / 100) / 2},
      {2, extent * 100 / 400, extent * 100 / 400, -(extent + extent * 100 / 400) / 2},
      {3, extent * 100 / 400, -extent, (extent + extent * 100 / 400) / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    TQ_ScrollingTex text;
    text.scrollMode.value = c.mode;
    Place(text, 10, 20, 110, 70);
    text.settings.textures = {Picture(400, 100, 512, 128)};
    // The span comes from the placement and the picture, so both must be set before this call.
    text.WriteQuad();
    EXPECT_FLOAT_EQ(text.span, c.span);
    EXPECT_FLOAT_EQ(text.StartOffset(), c.start);
    EXPECT_FLOAT_EQ(text.Velocity(2.0f), c.velocity);
    GiveTimeline(text, kStateVisible, 2.0f);
    // The update at 0 gives the next one a time to measure from, so exactly 0.1 s of scrolling is
    // expected: in mode 0 from 0.390625 to 0.33203125.
    text.Restart();
    text.Update(0.0f);
    text.Update(0.1f);
    EXPECT_NEAR(text.offset, c.start + 0.1f * c.velocity, 1e-6f);
  }
}

// Without a cycle, or hidden, the text stays at its start every frame; a
// picture without size gives no span (and no division by zero).
TEST(TextStep, ScrollWithoutCycleOrPictureStaysAtItsStart) {
  for (int32_t state : {kStateVisible, kStateHidden}) {
    SCOPED_TRACE(state);
    TQ_ScrollingTex text;
    Place(text, 10, 20, 110, 70);
    text.settings.textures = {Picture(400, 100, 512, 128)};
    text.WriteQuad();
    // Each round has one reason to stand still: the visible text has no cycle, and the hidden one
    // has a cycle of 2 s that it must not use.
    GiveTimeline(text, state, state == kStateHidden ? 2.0f : 0.0f);
    // 0.3 is not the start of any of the four modes here, so an update that leaves the offset
    // alone fails.
    text.offset = 0.3f;
    for (float t : {0.0f, 0.1f, 0.2f}) {
      text.Update(t);
      EXPECT_FLOAT_EQ(text.offset, text.StartOffset());
    }
  }
  TQ_ScrollingTex empty;
  Place(empty, 10, 20, 110, 70);
  // With a surface of 0 both scales are 0 / 0, which is NaN in IEEE floats. A NaN that reached the
  // span would fail the comparison with 0 below.
  empty.settings.textures = {Picture(0, 0, 0, 0)};
  empty.WriteQuad();
  EXPECT_EQ(empty.span, 0.0f);
}

// Both links answer while shown and on them; corners count as inside.
class TextStepLinks : public RecordingRenderTest {
 protected:
  void SetUp() override {
    RecordingRenderTest::SetUp();
    // The view settings are shared by the whole process, so a copy is kept for TearDown. Scale 1
    // and a fitted area as large as the picture let the tests give pointer positions in picture
    // pixels.
    saved_ = CurrentViewSettings();
    DocViewSettings& view = CurrentViewSettings();
    view.scaleX = view.scaleY = 1.0f;
    view.fitted.c[0].x = 0, view.fitted.c[0].y = 0;
    view.fitted.c[1].x = 0, view.fitted.c[1].y = 0;
    view.fitted.c[2].x = 400, view.fitted.c[2].y = 300;
    view.fitted.c[3].x = 400, view.fitted.c[3].y = 300;
    view.pictureWidth = 400, view.pictureHeight = 300;
    SetCursorShape(CursorShape::kArrow);
  }
  void TearDown() override {
    CurrentViewSettings() = saved_;
    SetCursorShape(CursorShape::kArrow);
    RecordingRenderTest::TearDown();
  }
  DocViewSettings saved_;
};

// Both ends of each range count, x from 10 to 110 and y from 20 to 70. The misses lie half a pixel
// beyond one edge.
TEST_F(TextStepLinks, TextLinkCornersAreInside) {
  TQ_TextLink link;
  Place(link, 10, 20, 110, 70);
  const struct {
    float x, y;
    bool inside;
  } cases[] = {{10, 20, true}, {110, 70, true}, {60, 45, true}, {9.5f, 20, false}, {110.5f, 70, false},
               {60, 70.5f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(link.HitTest(c.x, c.y), c.inside);
  }
}

// Width 101 halves to 50 in whole pixels: 50.5 to the right is outside.
TEST_F(TextStepLinks, ConstructorLinkHalvesItsSizeInWholePixels) {
  TQ_TextLinkConstructor link;
  link.position.value = {200, 150, 0};
  link.textValue2.value = 101;  // width
  link.textValue1.value = 40;   // height
  const struct {
    // The link reaches from 150 to 250 across and, with 40 / 2 = 20, from 130 to 170 down, ends
    // included. Halving 101 to 50.5 would let the third point hit.
    float x, y;
    bool inside;
  } cases[] = {{250, 150, true}, {150, 150, true}, {250.5f, 150, false}, {200, 170, true}, {200, 170.5f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(link.HitTest(c.x, c.y), c.inside);
  }
}

// A link that is still appearing answers just like a visible one; of the three states only hidden
// turns the pointer away.
TEST_F(TextStepLinks, HiddenLinksIgnoreThePointer) {
  TQ_TextLink text;
  Place(text, 10, 20, 110, 70);
  TQ_TextLinkConstructor sprite;
  sprite.position.value = {200, 150, 0};
  sprite.textValue1.value = sprite.textValue2.value = 40;
  const struct {
    TQ_ABObj_Constructor* link;
    int32_t x, y;
  } links[] = {{&text, 60, 45}, {&sprite, 200, 150}};
  for (const auto& l : links) {
    for (int32_t state : {kStateVisible, kStateAppearing, kStateHidden}) {
      SCOPED_TRACE(state);
      GiveTimeline(*l.link, state);
      // The cursor is shared too, and an earlier round may have left the hand, which would fail
      // the hidden round.
      SetCursorShape(CursorShape::kArrow);
      const bool answers = state != kStateHidden;
      EXPECT_EQ(l.link->OnMouseMove(l.x, l.y), answers ? 1 : 0);
      EXPECT_EQ(CurrentCursorShape(), answers ? CursorShape::kHand : CursorShape::kArrow);
      // 300 pixels to the right is off either link: 360 is past 110, and 500 is past 220.
      EXPECT_EQ(l.link->OnMouseMove(l.x + 300, l.y), 0);
    }
  }
}

TEST(TextStep, ScrollingConstructorPhasesAndRectangle) {
  // Phase and position have opposite signs at 0.25 and -0.25, but phase 0 gives 1 and not 0.
  EXPECT_FLOAT_EQ(TQ_ScrollingTextConstructor::ScrollPosition(0.25f), -0.25f);
  EXPECT_FLOAT_EQ(TQ_ScrollingTextConstructor::ScrollPosition(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(TQ_ScrollingTextConstructor::ScrollPosition(-0.25f), 0.25f);
  EXPECT_FLOAT_EQ(TQ_ScrollingTextConstructor::ScrollPosition(1.5f), 0.5f);
  // Repeat 0 (every version-1 object) shows the whole picture.
  EXPECT_FLOAT_EQ(TQ_ScrollingTextConstructor::TexSpan(80, 0.0f), 1.0f);
  // The span counts how often the picture fits the size: 80 / 40 = 2.
  EXPECT_FLOAT_EQ(TQ_ScrollingTextConstructor::TexSpan(80, 40.0f), 2.0f);

  // A step of 0.5 s in a period of 2 s moves the phase by 0.25: up in mode 0 and down in mode 1 on
  // the vertical phase, likewise in modes 2 and 3 on the horizontal one. The horizontal phase has
  // 1/3 in every row, so mode 3 ends at 1/3 - 1/4 = 1/12. Period 0 adds no scroll and must not
  // divide.
  const struct {
    int32_t mode;
    uint32_t period;
    float hPhase, vPhase;  // after one step of 0.5 s
  } cases[] = {{0, 2, 1.0f / 3, 0.25f}, {1, 2, 1.0f / 3, -0.25f}, {2, 2, 1.0f / 3 + 0.25f, 0.0f},
               {3, 2, 1.0f / 3 - 0.25f, 0.0f}, {0, 0, 1.0f / 3, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", period " << c.period);
    TQ_ScrollingTextConstructor text;
    text.scrollMode.value = c.mode;
    text.scrollPeriod.value = c.period;
    text.textValue1.value = 40, text.textValue2.value = 80;
    GiveTimeline(text);
    // The sprite update takes its elapsed time from this step, so the test needs no running clock.
    text.viewClock.step = 0.5f;
    SpriteRecord sprite;
    text.UpdateSprite(sprite);
    EXPECT_FLOAT_EQ(text.horizontalPhase, c.hPhase);
    EXPECT_FLOAT_EQ(text.verticalPhase, c.vPhase);
    EXPECT_TRUE(std::isfinite(text.horizontalPosition) && std::isfinite(text.verticalPosition));
    // The repeats are left unset, so the whole picture shows once each way. The half sizes are 80
    // / 2 and 40 / 2, textValue2 being the width.
    EXPECT_FLOAT_EQ(sprite.uRight, 1.0f);
    EXPECT_FLOAT_EQ(sprite.vBottom, 1.0f);
    EXPECT_FLOAT_EQ(sprite.halfWidth, 40.0f);
    EXPECT_FLOAT_EQ(sprite.halfHeight, 20.0f);
  }

  // Hidden: both phases return to 0, the vertical position to 1.
  TQ_ScrollingTextConstructor hidden;
  // A phase other than 0 beforehand makes the reset visible.
  hidden.verticalPhase = 0.4f;
  GiveTimeline(hidden, kStateHidden);
  SpriteRecord sprite;
  hidden.UpdateSprite(sprite);
  EXPECT_EQ(hidden.horizontalPhase, 0.0f);
  EXPECT_EQ(hidden.verticalPhase, 0.0f);
  // This equals ScrollPosition(0), while the horizontal position goes to 0.
  EXPECT_FLOAT_EQ(hidden.verticalPosition, 1.0f);
  EXPECT_FLOAT_EQ(hidden.horizontalPosition, 0.0f);
}

}  // namespace
}  // namespace zor::test
