// Pictures loaded into render targets (which cannot be locked) through the
// device on the OpenGL back end: the target reads back what was written.
#include "platform/media/device_texture.h"
#include "tests/support/gl_device_fixture.h"

namespace zor {
namespace {

using gfx::testing::GlDeviceTest;

TEST_F(GlDeviceTest, SurfaceToSurfaceLoadFillsARenderTarget) {
  auto source = CreateTexture(*device_, 4, 4, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
  Image orange = Image::Make(PixelFormat::A8R8G8B8, 4, 4);
  for (uint32_t i = 0; i < 16; ++i) orange.SetArgb(i % 4, i / 4, 0xFFFF8000);
  orange.SetArgb(0, 0, 0xFF0000FF);
  ASSERT_TRUE(WriteSurface(*source->GetSurfaceLevel(0), orange));
  auto target = device_->CreateTexture(4, 4, 1, gfx::D3DUSAGE_RENDERTARGET, gfx::D3DFMT_A8R8G8B8,
                                       gfx::D3DPOOL_DEFAULT);
  ASSERT_TRUE(target);
  ASSERT_TRUE(LoadSurfaceFromSurface(*device_, *target->GetSurfaceLevel(0), *source->GetSurfaceLevel(0),
                                     tex_filter::kNone));
  const std::vector<uint32_t> pixels = Pixels(target->GetSurfaceLevel(0).get());
  ASSERT_EQ(pixels.size(), 16u);
  EXPECT_EQ(pixels[0], 0xFF0000FFu);  // top left stays top left
  for (size_t i = 1; i < pixels.size(); ++i) EXPECT_EQ(pixels[i], 0xFFFF8000u) << i;

  std::vector<uint32_t> wrongSize(3, 0);
  EXPECT_FALSE(device_->WritePixels(*target->GetSurfaceLevel(0), wrongSize));
}

}  // namespace
}  // namespace zor
