#include <gtest/gtest.h>

#include "player/device/render_targets.h"

#include "platform/device/recording/software_recording_device.h"
#include "tests/player/render_fixture.h"

namespace zor::test {
namespace {

using RenderTargetsTest = RecordingRenderTest;

TEST_F(RenderTargetsTest, LayersSwapTexturesWithTheSpare) {
  RenderTargetPair pair;
  EXPECT_FALSE(pair.Create(0, 10));
  ASSERT_TRUE(pair.Create(32, 16));
  EXPECT_EQ(pair.current, pair.textures[0]);
  const TextureRef scene = pair.textures[0], other = pair.textures[1], spare = pair.spare;
  pair.StartPass(true);  // the scene moves to the spare, a cleared texture takes its place
  EXPECT_EQ(pair.spare, scene);
  EXPECT_EQ(pair.textures[0], spare);
  EXPECT_EQ(pair.current, spare);
  EXPECT_EQ(Device().GetRenderTarget(0)->OwnerTexture(), spare);
  EXPECT_EQ(pair.StartPass(false), scene);  // the scene comes back as the other texture
  EXPECT_EQ(pair.textures[1], scene);
  EXPECT_EQ(pair.spare, other);
}

TEST_F(RenderTargetsTest, SelectMinusOneRetargetsTheCurrentTexture) {
  RenderTargetPair pair;
  ASSERT_TRUE(pair.Create(8, 8));
  pair.Select(1);
  EXPECT_EQ(pair.current, pair.textures[1]);
  Device().SetRenderTarget(0, Device().GetBackBuffer());
  pair.Select(-1);
  EXPECT_EQ(pair.current, pair.textures[1]);
  EXPECT_EQ(Device().GetRenderTarget(0)->OwnerTexture(), pair.textures[1]);
}

TEST_F(RenderTargetsTest, BeginAndEndRestoreTheBackBuffer) {
  RenderTargetPair pair;
  ASSERT_TRUE(pair.Create(8, 8));
  pair.Begin();
  EXPECT_EQ(Device().GetDepthStencilSurface(), nullptr);
  EXPECT_EQ(pair.End(true), pair.current);
  EXPECT_EQ(Device().GetRenderTarget(0).get(), Device().GetBackBuffer().get());
  ASSERT_FALSE(Device().Clears().empty());
  EXPECT_EQ(Device().Clears().back().color, 0x00FFFFFFu);
}

// A device whose largest texture is `limit` pixels on a side, on a GPU or in software.
class SmallTextureDevice : public gfx::SoftwareRecordingDevice {
 public:
  SmallTextureDevice(int w, int h, uint32_t limit, bool software)
      : SoftwareRecordingDevice(w, h, software), limit_(limit) {}
  gfx::D3DCAPS9 GetDeviceCaps() const override {
    gfx::D3DCAPS9 caps = SoftwareRecordingDevice::GetDeviceCaps();
    caps.MaxTextureWidth = caps.MaxTextureHeight = limit_;
    return caps;
  }

 private:
  uint32_t limit_;
};

TEST_F(RenderTargetsTest, BackBufferTargetsFallBackFromThreeTimesToOnce) {
  const struct {
    uint32_t limit;
    bool software;  // the device refuses the back buffer scaled up
    int32_t width;  // of the pair made for an 800 x 600 back buffer; 0 for none
    bool spare;
  } cases[] = {{4096, false, 2400, true}, {2000, false, 1600, true}, {1000, false, 800, false},
               {700, false, 0, true},     {4096, true, 800, true},   {4096, true, 800, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.limit << (c.software ? " software" : ""));
    SmallTextureDevice device(800, 600, c.limit, c.software);
    CurrentDeviceRecord().device = &device;
    RenderTargetPair pair;
    EXPECT_EQ(CreateBackBufferTargets(pair, c.spare), c.width != 0);
    EXPECT_EQ(pair.width, c.width);
    EXPECT_EQ(pair.textures[1] != nullptr, c.width != 0);
    EXPECT_EQ(pair.spare != nullptr, c.width != 0 && c.spare);
  }
  CurrentDeviceRecord().device = nullptr;
}

}  // namespace
}  // namespace zor::test
