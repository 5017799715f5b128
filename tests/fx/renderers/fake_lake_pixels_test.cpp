// The fake lake drawn on the OpenGL back end: the mirror below the waterline,
// undisturbed without a ripple map or with a flat one, bent within the bump
// matrix's reach by a rippled one; the tint growing towards the viewer; and a
// ripple map built when the project carries none.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "fx/renderers/fake_lake.h"
#include "tests/fx/renderers/renderer_gl_fixture.h"

namespace zor {
void InstallPlayerResources();
}

namespace zor::test {
namespace {

constexpr int kLakeW = 200, kLakeH = 100;
const LinkKey kSlide{u"shore.png", 1};

class FakeLakePixels : public RendererPixelTest {
 protected:
  void SetUp() override {
    RendererPixelTest::SetUp();
    if (IsSkipped()) return;
    Open(kLakeW, kLakeH);
    lake_.mirrorDetail.SetValue(2);  // 512 x 512: close to the picture's own rows
  }
  // A picture whose red grows to the right and green downwards.
  void CarryRamps() {
    std::vector<uint32_t> argb(kLakeW * kLakeH);
    for (int y = 0; y < kLakeH; ++y)
      for (int x = 0; x < kLakeW; ++x) argb[size_t(y) * kLakeW + x] = 0xFF000064u | uint32_t(x) << 16 | uint32_t(2 * y) << 8;
    Carry(kSlide, kLakeW, kLakeH, argb);
  }
  // A 16 x 16 V8U8 ripple map: (du, dv) from the function, in -1..1.
  template <class F>
  TextureRef RippleMap(F slope) {
    auto map = device_->CreateTexture(16, 16, 1, 0, gfx::D3DFMT_V8U8, gfx::D3DPOOL_MANAGED);
    gfx::D3DLOCKED_RECT r;
    EXPECT_TRUE(map->LockRect(0, &r, nullptr, 0));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const auto [du, dv] = slope(x, y);
        int8_t* texel = static_cast<int8_t*>(r.pBits) + y * r.Pitch + 2 * x;
        texel[0] = int8_t(std::lround(du * 127));
        texel[1] = int8_t(std::lround(dv * 127));
      }
    map->UnlockRect(0);
    return map;
  }
  // Largest channel difference between each water row r and the row 125 - r
  // above the waterline (62.5 for the default height) that it mirrors.
  int LargestMirrorDifference() const {
    int largest = 0;
    for (int r = 66; r < kLakeH - 2; ++r)
      for (int x = 10; x < kLakeW - 10; x += 7)
        for (int shift : {8, 16}) largest = std::max(largest, std::abs(Channel(At(x, r), shift) - Channel(At(x, 125 - r), shift)));
    return largest;
  }
  void Draw() {
    Prepare(lake_, kSlide);
    Frame(lake_, 0);
  }

  FakeLake2D lake_;
};

TEST_F(FakeLakePixels, WithoutARippleMapTheMirrorIsUndisturbed) {
  CarryRamps();
  lake_.tintStrength.SetValue(0);
  Draw();
  EXPECT_EQ(lake_.normalMap, nullptr);
  EXPECT_LE(LargestMirrorDifference(), 5);
  EXPECT_NEAR(Channel(At(100, 80), 8), 2 * 45, 5);  // row 80 shows row 45
}

TEST_F(FakeLakePixels, FlatRippleMapLeavesTheMirrorAsItIs) {
  CarryRamps();
  lake_.tintStrength.SetValue(0);
  document_.GetGuidTextureSlot(lake_.NormalMapKey()) = RippleMap([](int, int) { return std::pair{0.0, 0.0}; });
  Draw();
  ASSERT_NE(lake_.normalMap, nullptr);
  EXPECT_LE(LargestMirrorDifference(), 5);
}

// Slopes of up to 1 through a matrix of 0.04 move a lookup by at most 0.04 of
// the picture: 4 rows (8 in green) and 8 columns (8 in red).
TEST_F(FakeLakePixels, RippledMapBendsTheMirrorWithinTheBumpRange) {
  CarryRamps();
  lake_.tintStrength.SetValue(0);
  document_.GetGuidTextureSlot(lake_.NormalMapKey()) = RippleMap([](int x, int y) {
    return std::pair{std::sin(x * 0.785), std::cos(y * 0.785)};
  });
  Draw();
  const int largest = LargestMirrorDifference();
  EXPECT_GT(largest, 5);
  EXPECT_LE(largest, 8 + 5);
}

TEST_F(FakeLakePixels, TintStrengthensTowardsTheViewer) {
  Carry(kSlide, kLakeW, kLakeH, std::vector<uint32_t>(kLakeW * kLakeH, 0xFF808080));
  Draw();
  // Water colour: red 0, green 0x80, blue 0x40; grey 0x80 moves towards it in red and blue.
  int previous = 0;
  for (int r = 64; r < kLakeH; r += 5) {
    const int shift = 0x80 - Channel(At(100, r), 16);
    EXPECT_GE(shift, previous) << r;
    previous = shift;
  }
  EXPECT_NEAR(Channel(At(100, 64), 16), 0x80 * (1 - 0.104), 4);
  EXPECT_NEAR(Channel(At(100, kLakeH - 1), 16), 0x80 * (1 - 0.248), 4);
  EXPECT_NEAR(Channel(At(100, kLakeH - 1), 8), 0x80, 2);  // green stays
  EXPECT_EQ(Channel(At(100, 20), 16), 0x80);          // far above the water: untouched
}

// Device objects made a second time build a ripple map from the player's own
// height picture when the project carries none, and keep the carried one when
// it does.
TEST_F(FakeLakePixels, BuiltMapServesOnlyWithoutACarriedOne) {
  InstallPlayerResources();
  CarryRamps();
  Draw();
  ASSERT_EQ(lake_.normalMap, nullptr);
  lake_.CreateDeviceObjects();
  ASSERT_NE(lake_.normalMap, nullptr);
  EXPECT_EQ(lake_.normalMap->Format(), gfx::D3DFMT_V8U8);

  const TextureRef carried = RippleMap([](int, int) { return std::pair{0.5, 0.5}; });
  document_.GetGuidTextureSlot(lake_.NormalMapKey()) = carried;
  lake_.CreateDeviceObjects();
  EXPECT_EQ(lake_.normalMap, carried);
}

}  // namespace
}  // namespace zor::test
