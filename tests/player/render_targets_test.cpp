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

// Every slide switch makes the targets again; those already of the size
// asked for stay the same textures, so that no switch frees and takes blocks
// of their size.
TEST_F(RenderTargetsTest, MakingAPairAgainKeepsTexturesOfTheSizeAsked) {
  const struct {
    int32_t width;  // asked for the second time, after 32 x 16 with the spare
    bool spare;
    bool kept;  // whether the two textures already made stay
  } cases[] = {{32, true, true}, {32, false, true}, {16, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << (c.spare ? " with spare" : ""));
    RenderTargetPair pair;
    ASSERT_TRUE(pair.Create(32, 16));
    pair.Select(1);
    const TextureRef first = pair.textures[0], second = pair.textures[1], spare = pair.spare;
    ASSERT_TRUE(pair.Create(c.width, 16, c.spare));
    EXPECT_EQ(pair.textures[0] == first && pair.textures[1] == second, c.kept);
    EXPECT_EQ(pair.spare == spare, c.kept && c.spare);
    EXPECT_EQ(pair.spare != nullptr, c.spare);
    EXPECT_EQ(pair.current, pair.textures[1]);  // the pair's index stays
    EXPECT_EQ(pair.width, c.width);
    EXPECT_EQ(pair.textures[0]->Width(), uint32_t(c.width));
    EXPECT_EQ(pair.spare ? pair.spare->Width() : uint32_t(c.width), uint32_t(c.width));
  }
}

TEST_F(RenderTargetsTest, RenewingATargetKeepsOneOfItsSize) {
  TextureRef slot;
  RenewRenderTarget(slot, 64, 32);
  ASSERT_NE(slot, nullptr);
  const TextureRef made = slot;
  RenewRenderTarget(slot, 64, 32);
  EXPECT_EQ(slot, made);
  RenewRenderTarget(slot, 32, 64);
  ASSERT_NE(slot, nullptr);
  EXPECT_NE(slot, made);
  EXPECT_EQ(slot->Width(), 32u);
  // A picture of the size is not a target: it is replaced.
  slot = Device().CreateTexture(32, 64, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
  const TextureRef picture = slot;
  RenewRenderTarget(slot, 32, 64);
  ASSERT_NE(slot, nullptr);
  EXPECT_NE(slot, picture);
  EXPECT_TRUE(slot->IsRenderTarget());
  RenewRenderTarget(slot, 0, 64);
  EXPECT_EQ(slot, nullptr);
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

// Made again on the same device and back buffer, the pair keeps its textures,
// also where the device refuses the larger sizes tried first.
TEST_F(RenderTargetsTest, BackBufferTargetsMadeAgainKeepTheirTextures) {
  for (const bool software : {false, true}) {
    SCOPED_TRACE(software ? "software" : "GPU");
    SmallTextureDevice device(800, 600, 4096, software);
    CurrentDeviceRecord().device = &device;
    RenderTargetPair pair;
    ASSERT_TRUE(CreateBackBufferTargets(pair));
    const TextureRef first = pair.textures[0], second = pair.textures[1], spare = pair.spare;
    ASSERT_TRUE(CreateBackBufferTargets(pair));
    EXPECT_EQ(pair.width, software ? 800 : 2400);
    EXPECT_TRUE(pair.textures[0] == first && pair.textures[1] == second && pair.spare == spare);
    // Without the spare the pair lets it go and keeps the rest.
    ASSERT_TRUE(CreateBackBufferTargets(pair, false));
    EXPECT_TRUE(pair.textures[0] == first && pair.textures[1] == second);
    EXPECT_EQ(pair.spare, nullptr);
  }
  // A back buffer of another size gets textures of its own.
  SmallTextureDevice device(800, 600, 4096, false);
  CurrentDeviceRecord().device = &device;
  RenderTargetPair pair;
  ASSERT_TRUE(CreateBackBufferTargets(pair));
  const TextureRef first = pair.textures[0];
  CurrentDeviceRecord().backBufferWidth = 400;
  ASSERT_TRUE(CreateBackBufferTargets(pair));
  EXPECT_EQ(pair.width, 1200);
  EXPECT_NE(pair.textures[0], first);
  CurrentDeviceRecord().device = nullptr;
}

}  // namespace
}  // namespace zor::test
