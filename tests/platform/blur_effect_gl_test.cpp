// The blur effect drawn on the OpenGL device: a single white texel spreads
// symmetrically and keeps its energy.
#include <numeric>

#include "platform/effects/effect_registry.h"
#include "tests/support/effect_quad.h"
#include "tests/support/gl_device_fixture.h"

namespace zor {
namespace {

using gfx::testing::GlDeviceTest;

class BlurEffectTest : public GlDeviceTest {
 protected:
  // An odd side gives one exact centre texel, 17 / 2 = 8, with eight texels on each side, so the
  // offsets up to 4 checked below stay inside the target.
  static constexpr uint32_t kSize = 17;

  // Draws `source` through one blur technique into a kSize x kSize target.
  std::shared_ptr<gfx::Texture> BlurPass(Effect& blur, const char* technique,
                                         const std::shared_ptr<gfx::Texture>& source) {
    // Each pass gets its own target, so the texture one pass returns can be the source of the next
    // without being read and drawn to at once.
    auto target = device_->CreateTexture(kSize, kSize, 1, gfx::D3DUSAGE_RENDERTARGET,
                                         gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_DEFAULT);
    device_->SetRenderTarget(0, target->GetSurfaceLevel(0));
    device_->SetDepthStencilSurface(nullptr);
    device_->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0, 1.0f, 0);
    blur.SetTechnique(technique);
    blur.SetTexture("Texture", source);
    blur.SetFloat("TexW", float(kSize));
    blur.SetFloat("TexH", float(kSize));
    test::DrawPixelsThroughEffect(*device_, blur, kSize, kSize);
    return target;
  }

  std::vector<int> Red(const std::shared_ptr<gfx::Texture>& target) {
    std::vector<int> red;
    for (uint32_t p : Pixels(target->GetSurfaceLevel(0).get())) red.push_back(int(p >> 16 & 0xFF));
    return red;
  }
};

TEST_F(BlurEffectTest, ASingleWhiteTexelSpreadsSymmetricallyAndKeepsItsEnergy) {
  std::vector<uint32_t> texels(kSize * kSize, 0xFF000000);
  const uint32_t c = kSize / 2;
  // With c = 8 this is index 8 * 17 + 8 = 144, the centre of the picture.
  texels[c * kSize + c] = 0xFFFFFFFF;
  auto source = MakeTexture(kSize, kSize, texels);
  EffectCache cache(*device_);
  auto blur = cache.Get(202);
  ASSERT_TRUE(blur);

  const auto across = Red(BlurPass(*blur, "GaussianBlurH", source));
  // The inner horizontal pass runs first and its target becomes the source of the vertical one.
  const auto both = Red(BlurPass(*blur, "GaussianBlurV", BlurPass(*blur, "GaussianBlurH", source)));
  for (uint32_t d = 1; d <= 4; ++d) {
    EXPECT_EQ(across[c * kSize + c - d], across[c * kSize + c + d]) << d;
    EXPECT_LT(across[c * kSize + c + d], across[c * kSize + c + d - 1]) << d;
    EXPECT_EQ(across[(c - 1) * kSize + c], 0);  // nothing moves vertically
    EXPECT_EQ(both[(c - d) * kSize + c], both[(c + d) * kSize + c]) << d;
    // Compares the row through the centre with the column through it: for d = 2, index 142 against
    // index 110. Equal values mean both passes use the same weights.
    EXPECT_EQ(both[c * kSize + c - d], both[(c - d) * kSize + c]) << d;
  }
  // Every texel is rounded to eight bits, so the sum may drift a little from 255. The second pass
  // rounds again over many more texels, hence the wider tolerance below.
  EXPECT_NEAR(std::accumulate(across.begin(), across.end(), 0), 255, 6);
  EXPECT_NEAR(std::accumulate(both.begin(), both.end(), 0), 255, 20);
  EXPECT_FALSE(device_->GetShaderProgram());
}

}  // namespace
}  // namespace zor
