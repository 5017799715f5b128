// The embedded demo project shows both bump-mapped renderers, the lake with
// the ripple map its project carries.
#include <gtest/gtest.h>

#include "fx/renderers/fake_lake.h"
#include "fx/renderers/glass_ball_light.h"
#include "platform/device/recording/recording_device.h"
#include "platform/resources/resource_pack.h"
#include "player/app/project_loader.h"
#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"
#include "player/show/slide_show.h"

namespace zor {
// Loads the project held in the program's own resources and searches its slides for renderers by
// their dynamic type, then checks the glass ball counts and the lake's ripple texture. The device
// record and the current document are shared state: the record names the device before loading
// starts, and the document that loading leaves current is the one asked for the texture.
void InstallPlayerResources();

namespace {

TEST(GlassBallAndFakeLakeDemo, EmbeddedProjectHoldsTheGlassBallsAndTheLakeWithItsRippleMap) {
  InstallPlayerResources();
  gfx::RecordingDevice device(64, 64);
  CurrentDeviceRecord().device = &device;
  const auto bytes = OwnResources()->Find("DDS", 107);
  ASSERT_TRUE(bytes);
  std::unique_ptr<ShowRoot> root = LoadProjectBytes(*bytes);
  auto& show = dynamic_cast<TQ_SlideShow_Light&>(*root);
  int balls = 0, scrolling = 0;
  FakeLake2D* lake = nullptr;
  for (const auto& slide : show.slides) {
    if (auto* ball = dynamic_cast<TQ_GlassBallLight*>(slide->Renderer())) {
      ++balls;
      // Each ball adds 0 or 1, so of the two balls exactly one has mode 1 or 2.
      scrolling += ball->spinMode.value == 1 || ball->spinMode.value == 2;
    }
    if (auto* found = dynamic_cast<FakeLake2D*>(slide->Renderer())) lake = found;
  }
  EXPECT_EQ(balls, 2);
  EXPECT_EQ(scrolling, 1);
  ASSERT_NE(lake, nullptr);
  ASSERT_NE(CurrentDocument(), nullptr);
  const TextureRef& ripples = CurrentDocument()->GetTextureByGuid(lake->NormalMapKey());
  ASSERT_TRUE(ripples);
  EXPECT_EQ(ripples->Format(), gfx::D3DFMT_V8U8);
  // The show goes while the record still names the device; the record is then emptied because it
  // points at a local of this test.
  root.reset();
  CurrentDeviceRecord() = DeviceRecord{};
}

}  // namespace
}  // namespace zor
