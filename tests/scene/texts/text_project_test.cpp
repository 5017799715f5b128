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
  const struct {
    const char* name;
    std::function<std::unique_ptr<TQ_ABObj_Constructor>()> make;
  } seeds[] = {
      {"text_static", Text<TQ_StaticText>},
      {"text_scrolling", Text<TQ_ScrollingTex>},
      {"text_link", Text<TQ_TextLink>},
      {"text_constructor", Constructor<TQ_StaticTextConstructor>},
      {"text_scrolling_constructor", Constructor<TQ_ScrollingTextConstructor>},
      {"text_link_constructor", Constructor<TQ_TextLinkConstructor>},
  };
  for (const auto& seed : seeds) {
    SCOPED_TRACE(seed.name);
    CurrentDeviceRecord().device = &device;
    ASSERT_TRUE(PlaySeed(seed.name, SeedProjectHolding(seed.make()), device));
    EXPECT_GT(DrawnQuads(device, SpriteVertex::kFvf), 0) << "the text drew";
  }
  CurrentDeviceRecord() = DeviceRecord{};
}

}  // namespace
}  // namespace zor::test
