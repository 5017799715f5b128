// The platform's effects behind the renderer's effect interface.
#include "player/render/device_effect.h"

#include <gtest/gtest.h>

#include "platform/device/recording/recording_device.h"

namespace zor::test {
namespace {

TEST(DeviceEffect, ArraysWriteTheirLeadingComponentsAndVectorsFillTheParameter) {
  gfx::RecordingDevice device{8, 8};
  auto description = std::make_shared<EffectDescription>();
  description->parameters = {{"Colour", 4, {1, 2, 3, 4}}, {"Radius", 1, {5}}};
  auto effect = std::make_shared<Effect>(device, description);
  DeviceEffect wrapped(effect);
  RenderEffect& render = wrapped;

  const float two[2] = {9, 8};
  render.SetFloatArray("Colour", two, 2);
  EXPECT_EQ(*effect->GetFloats("Colour"), (std::vector<float>{9, 8, 3, 4}));
  render.SetFloatArray("Radius", two, 2);  // more than it holds: the first only
  EXPECT_EQ(*effect->GetFloats("Radius"), (std::vector<float>{9}));
  render.SetVector("Colour", {0.5f, 0.25f, 0.125f, 1});
  EXPECT_EQ(*effect->GetFloats("Colour"), (std::vector<float>{0.5f, 0.25f, 0.125f, 1}));
  render.SetVector("Missing", {1, 1, 1, 1});  // names the effect lacks are ignored
  EXPECT_FALSE(effect->GetFloats("Missing"));
}

}  // namespace
}  // namespace zor::test
