// The texts on the OpenGL device, played from the embedded demo project:
// the link slide shows its text, and a click on it switches slides.
#include <gtest/gtest.h>

#include <memory>

#include "platform/resources/resource_pack.h"
#include "player/app/project_loader.h"
#include "player/show/slide_show.h"
#include "scene/texts/text_link.h"
#include "tests/support/player_gl_fixture.h"

namespace zor {
void InstallPlayerResources();

namespace test {
namespace {

constexpr int kShowWidth = 640, kShowHeight = 360;

class TextPixels : public PlayerGlTest {};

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
