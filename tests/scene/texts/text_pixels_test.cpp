// The texts on the OpenGL device: the static text's shadow drawn through its
// effect, and, played from the embedded demo project, the link slide shows
// its text and a click on it switches slides.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "platform/effects/effect.h"
#include "platform/resources/resource_pack.h"
#include "player/app/project_loader.h"
#include "player/show/slide_show.h"
#include "scene/texts/static_text.h"
#include "scene/texts/text_effects.h"
#include "scene/texts/text_link.h"
#include "tests/support/effect_quad.h"
#include "tests/support/player_gl_fixture.h"

namespace zor {
void InstallPlayerResources();

namespace test {
namespace {

constexpr int kShowWidth = 640, kShowHeight = 360;

class TextPixels : public PlayerGlTest {};

// A direction is an angle anticlockwise from the right, as the picture is
// seen (y up): the shadow falls that way, `distance` pixels from the
// letters. A 32 x 32 text picture, opaque in an 8 x 8 block at (12, 12), its
// shadow in red at half opacity over blue.
TEST_F(TextPixels, AShadowFallsWhereItsDirectionPoints) {
  constexpr int kSide = 32, kBlue = 0xFF0000FF;
  OpenPlayerDevice(kSide, kSide);
  if (HasFatalFailure()) return;
  std::vector<uint32_t> letters(kSide * kSide, 0);
  for (int y = 12; y < 20; ++y)
    for (int x = 12; x < 20; ++x) letters[size_t(y) * kSide + x] = 0xFFFFFFFF;
  Effect effect(*device_, StaticTextEffect());
  effect.SetTexture("Texture", MakeTexture(kSide, kSide, letters));
  effect.SetTechnique("Shadow");
  const float half = 127.0f / 255.0f;  // a transparency of 50 percent
  const float red[4] = {1, 0, 0, half};
  effect.SetFloatArray("Color", red, 4);
  const struct {
    uint32_t degrees, distance;
  } cases[] = {{0, 4}, {90, 4}, {180, 4}, {270, 4}, {315, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    TQ_StaticText text;
    text.shadowDirection.SetValue(c.degrees);
    text.shadow.distance.value = c.distance;
    text.settings.textures.resize(1);
    text.settings.textures[0].textureWidth = text.settings.textures[0].textureHeight = kSide;
    const std::optional<Vec2> shift = text.ShadowShift({0.0f, 0.0f});
    ASSERT_TRUE(shift);
    const float s[2] = {shift->x, shift->y};
    effect.SetFloatArray("Shift", s, 2);
    device_->BeginScene();
    device_->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
    DrawPixelsThroughEffect(*device_, effect, kSide, kSide);
    device_->EndScene();
    const std::vector<uint32_t> frame = Pixels();
    // The middle of the shadow, weighted by its red.
    double sx = 0, sy = 0, weight = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const double r = frame[size_t(y) * kSide + x] >> 16 & 0xFF;
        sx += (x + 0.5) * r, sy += (y + 0.5) * r, weight += r;
      }
    ASSERT_GT(weight, 0);
    const double angle = c.degrees * 3.14159265358979 / 180;
    const double wantX = 16 + c.distance * std::cos(angle), wantY = 16 - c.distance * std::sin(angle);
    EXPECT_NEAR(sx / weight, wantX, 0.25);
    EXPECT_NEAR(sy / weight, wantY, 0.25);
    // Inside it: half red over half blue; far from it the blue stays.
    const uint32_t inside = frame[size_t(std::lround(wantY - 0.5)) * kSide + size_t(std::lround(wantX - 0.5))];
    EXPECT_TRUE(gfx::testing::Near(inside | 0xFF000000, 0xFF7F0080, 2)) << std::hex << inside;
    EXPECT_EQ(frame[0] | 0xFF000000, uint32_t(kBlue));
  }
}

TEST_F(TextPixels, AClickOnTheDemosLinkSwitchesSlides) {
  OpenPlayerDevice(kShowWidth, kShowHeight);
  if (HasFatalFailure()) return;
  InstallPlayerResources();
  const auto bytes = OwnResources()->Find("DDS", 107);
  ASSERT_TRUE(bytes);
  std::unique_ptr<ShowRoot> root = LoadProjectBytes(*bytes);
  ASSERT_TRUE(root);
  auto& show = dynamic_cast<TQ_SlideShow_Light&>(*root);
  int linkSlide = -1;
  const TQ_TextLink* stored = nullptr;
  for (size_t i = 0; i < show.slides.size() && linkSlide < 0; ++i)
    for (const auto& object : show.slides[i]->firstObjects)
      if (auto* link = dynamic_cast<const TQ_TextLink*>(object.get())) linkSlide = int(i), stored = link;
  ASSERT_GE(linkSlide, 0) << "the demo holds a text link";
  const uint32_t target = stored->targetSlide.value;
  ASSERT_LT(target, show.slides.size());
  ASSERT_NE(int(target), linkSlide);

  root->PrepareSlides();
  root->SetFitMode(1);
  root->Update(0.0f);
  show.GoToSlide(uint32_t(linkSlide));
  float t = 0.0f;
  for (int frame = 0; frame < 12; ++frame) {  // past the slide's fade-in
    t += 0.2f;
    root->Update(t);
    device_->BeginScene();
    root->Render();
    device_->EndScene();
  }
  ASSERT_EQ(show.CurrentSlide(), show.slides[size_t(linkSlide)].Get());
  // The link text (cyan letters) shows across the middle of the picture.
  int cyan = 0;
  for (int x = 100; x < kShowWidth - 100; ++x)
    for (int y = kShowHeight / 2 - 12; y < kShowHeight / 2 + 12; ++y) {
      const uint32_t p = Pixel(x, y);
      cyan += (p & 0xFF) > 0xC0 && (p >> 8 & 0xFF) > 0xC0 && (p >> 16 & 0xFF) < 0x80;
    }
  EXPECT_GT(cyan, 200);

  // Off the text nothing happens; on it the show moves to the target.
  auto click = [&](int x, int y) {
    for (PointerTarget* p : root->PointerTargets()) p->Click(x, y);
  };
  click(10, 10);
  root->Update(t += 0.2f);
  EXPECT_EQ(show.CurrentSlide(), show.slides[size_t(linkSlide)].Get());
  click(kShowWidth / 2, kShowHeight / 2);
  root->Update(t += 0.2f);
  EXPECT_EQ(show.CurrentSlide(), show.slides[target].Get());
  root.reset();
}

}  // namespace
}  // namespace test
}  // namespace zor
