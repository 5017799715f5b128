// Projects holding one text each, written through Save, read back by the
// loader and played on the recording device. With ZOR_WRITE_SEEDS set to a
// folder the projects are written there as fuzz seeds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/timing/timeline_state.h"
#include "player/device/device_record.h"
#include "player/render/render_context.h"
#include "scene/texts/scrolling_text.h"
#include "scene/texts/scrolling_text_constructor.h"
#include "scene/texts/text_link.h"
#include "scene/texts/text_link_constructor.h"
#include "tests/particles/presets/seed_project.h"
#include "tests/support/seed_play.h"

namespace zor::test {
namespace {

// A text of kind T over the dot picture (entries 0 and 1), shadowed.
template <class T>
std::unique_ptr<TQ_ABObj_Constructor> Text() {
  auto text = std::make_unique<T>();
  for (int i = 0; i < 2; ++i)
    text->settings.spriteLinks.value.links.push_back(std::make_unique<TQ_ImageFileLink>(LinkKey{u"dot.png", 11}));
  text->placement.SetCentredRect(6, 4, 4, 4, 0);
  text->shadow.enabled.value = 1;
  text->shadow.distance.value = 1;
  return text;
}

// A text constructor drawn with the carried effect, its picture missing.
template <class T>
std::unique_ptr<TQ_ABObj_Constructor> Constructor() {
  auto text = std::make_unique<T>();
  text->effectLink.SetKey({u"particles.fx", 12});
  text->position.value = {4, 4, 0};
  text->textValue1.value = text->textValue2.value = 4;
  return text;
}

TEST(TextProject, EachTextLoadsAndPlays) {
  gfx::RecordingDevice device(64, 64);
  RenderContext context;
  context.MakeCurrent();
  // A text's quad is its placement, 6 x 4 about (4, 4), in the settings'
  // first colour (white) at full opacity, with its picture; a constructor's
  // sprite is its 4 x 4 about its position (4, 4), in its sprite colour (pure
  // red) at full opacity, and without its missing picture.
  constexpr SlideBox kPlacement{1, 2, 7, 6}, kSprite{2, 2, 6, 6};
  constexpr uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000;
  const struct {
    const char* name;
    std::function<std::unique_ptr<TQ_ABObj_Constructor>()> make;
    SlideBox quad;
    uint32_t colour;
    bool pictured;
  } seeds[] = {
      {"text_static", Text<TQ_StaticText>, kPlacement, kWhite, true},
      {"text_scrolling", Text<TQ_ScrollingTex>, kPlacement, kWhite, true},
      {"text_link", Text<TQ_TextLink>, kPlacement, kWhite, true},
      {"text_constructor", Constructor<TQ_StaticTextConstructor>, kSprite, kRed, false},
      {"text_scrolling_constructor", Constructor<TQ_ScrollingTextConstructor>, kSprite, kRed, false},
      {"text_link_constructor", Constructor<TQ_TextLinkConstructor>, kSprite, kRed, false},
  };
  for (const auto& seed : seeds) {
    SCOPED_TRACE(seed.name);
    CurrentDeviceRecord().device = &device;
    ASSERT_TRUE(PlaySeed(seed.name, SeedProjectHolding(seed.make()), device));
    EXPECT_GT(DrawnQuads(device, SpriteVertex::kFvf), 0) << "the text drew";
    ExpectShownWithin(device, seed.quad, seed.colour & 0xFFFFFF);
    size_t shown = 0;
    for (const gfx::RecordedDraw& d : device.Draws())
      for (const SpriteVertex& v : ShownSpriteVertices(d)) {
        ++shown;
        EXPECT_TRUE(v.x == seed.quad.left || v.x == seed.quad.right) << v.x;
        EXPECT_TRUE(v.y == seed.quad.top || v.y == seed.quad.bottom) << v.y;
        EXPECT_EQ(v.colour, seed.colour);
        EXPECT_EQ(d.state.textures[0] != nullptr, seed.pictured);
      }
    EXPECT_GE(shown, 4u * 6) << "both triangles of the quad in every frame";
  }
  CurrentDeviceRecord() = DeviceRecord{};
}

}  // namespace
}  // namespace zor::test
