// The stage cascades the bump-mapped picture renderers draw with, pinned on
// the OpenGL device: a V16U16 bump stage bending a lookup made from
// camera-space positions through a COUNT2 texture matrix, the A8 mask stage
// that lets a second texture through, and a V8U8 bump stage bending a lookup
// made from the vertex's second coordinate set, with and without its map.
#include <bit>
#include <cstring>

#include "tests/support/gl_device_fixture.h"

namespace zor::gfx {
namespace {

using testing::GlDeviceTest;
using testing::Near;

struct Xyz2Vertex {
  float x, y, z;
  float u0, v0;
  float u1, v1;
};
constexpr uint32_t kXyz2Fvf = D3DFVF_XYZ | D3DFVF_TEX2;

// Texel (i, j) of a 4 x 4 picture.
uint32_t Texel(int i, int j) { return D3DCOLOR_ARGB(255, 40 + 60 * i, 30 + 60 * j, 200); }

class GlBumpCascadeTest : public GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (!device_) return;
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    device_->SetRenderState(D3DRS_LIGHTING, 0);
    device_->SetRenderState(D3DRS_ZENABLE, 0);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  }
  std::shared_ptr<Texture> Picture4x4() {
    std::vector<uint32_t> texels;
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) texels.push_back(Texel(i, j));
    return MakeTexture(4, 4, texels);
  }
  std::shared_ptr<Texture> Filled(D3DFORMAT format, uint32_t w, uint32_t h, const void* bytes, size_t size) {
    auto t = device_->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED);
    D3DLOCKED_RECT r;
    EXPECT_TRUE(t->LockRect(0, &r, nullptr, 0));
    std::memcpy(r.pBits, bytes, size);
    t->UnlockRect(0);
    return t;
  }
  void BumpMatrix(float m00, float m01, float m10, float m11) {
    device_->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, std::bit_cast<uint32_t>(m00));
    device_->SetTextureStageState(0, D3DTSS_BUMPENVMAT01, std::bit_cast<uint32_t>(m01));
    device_->SetTextureStageState(0, D3DTSS_BUMPENVMAT10, std::bit_cast<uint32_t>(m10));
    device_->SetTextureStageState(0, D3DTSS_BUMPENVMAT11, std::bit_cast<uint32_t>(m11));
  }
  // The whole target with identity transforms; both sets span the unit square.
  void DrawScreenSquare() {
    const Xyz2Vertex q[] = {{-1, 1, 0.5f, 0, 0, 0, 0}, {1, 1, 0.5f, 1, 0, 1, 0},
                            {-1, -1, 0.5f, 0, 1, 0, 1}, {1, -1, 0.5f, 1, 1, 1, 1}};
    device_->SetFVF(kXyz2Fvf);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(Xyz2Vertex));
  }
  // Stage 1 reads camera-space x, y mapped onto the unit square, v downward.
  void CameraSpaceLookupOnStage1() {
    Matrix tex;
    tex.m[0][0] = 0.5f;
    tex.m[1][1] = -0.5f;
    tex.m[3][0] = 0.5f;
    tex.m[3][1] = 0.5f;
    device_->SetTransform(D3DTS_TEXTURE1, tex);
    device_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1 | D3DTSS_TCI_CAMERASPACEPOSITION);
    device_->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  }
  // Stage 0 applies `op` to its texture and the colour so far.
  void Stage0(D3DTEXTUREOP op) {
    device_->SetTextureStageState(0, D3DTSS_COLOROP, op);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
  }
  void SelectTextureOnStage1() {
    device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device_->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  }
  // The texel each 16 x 12 cell of the 64 x 48 target shows, at its centre.
  uint32_t CellColour(int i, int j) { return Pixel(8 + 16 * i, 6 + 12 * j); }
};

TEST_F(GlBumpCascadeTest, GlassBallBumpBendsTheCameraSpaceLookup) {
  const int16_t slope[2] = {32767, 0};  // du 1, dv 0
  device_->SetTexture(0, Filled(D3DFMT_V16U16, 1, 1, slope, sizeof slope));
  device_->SetTexture(1, Picture4x4());
  Stage0(D3DTOP_BUMPENVMAP);
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  BumpMatrix(0, 0.25f, 0.25f, 0);  // du moves v one texel down, dv would move u
  SelectTextureOnStage1();
  CameraSpaceLookupOnStage1();
  device_->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  device_->SetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
  DrawScreenSquare();
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(Near(CellColour(i, j), Texel(i, (j + 1) % 4))) << i << ", " << j << std::hex << " " << CellColour(i, j);
}

// Where the A8 mask is opaque the second stage's texture is drawn; where it
// is clear the target shows through.
TEST_F(GlBumpCascadeTest, GlassBallMaskLetsTheBackdropThroughOutsideTheCircle) {
  const uint8_t mask[2] = {0, 255};
  device_->SetTexture(0, Filled(D3DFMT_A8, 2, 1, mask, sizeof mask));
  device_->SetTexture(1, Picture4x4());
  Stage0(D3DTOP_MODULATE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  SelectTextureOnStage1();
  CameraSpaceLookupOnStage1();
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  DrawScreenSquare();
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(CellColour(0, j), 0xFF0000FFu) << j;
    EXPECT_EQ(CellColour(1, j), 0xFF0000FFu) << j;
    EXPECT_TRUE(Near(CellColour(2, j), Texel(2, j))) << j;
    EXPECT_TRUE(Near(CellColour(3, j), Texel(3, j))) << j;
  }
}

class GlBumpLakeTest : public GlBumpCascadeTest {
 protected:
  // Stage 0 bumps (map or none, clamped), stage 1 reads the second set, mirrored.
  void DrawLake(std::shared_ptr<Texture> map) {
    device_->SetTexture(0, std::move(map));
    device_->SetTexture(1, Picture4x4());
    device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device_->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    device_->SetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    Stage0(D3DTOP_BUMPENVMAP);
    BumpMatrix(0.25f, 0, 0, 0.25f);
    SelectTextureOnStage1();
    device_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    DrawScreenSquare();
  }
};

TEST_F(GlBumpLakeTest, LakeBumpBendsTheMirrorThroughTheSecondSet) {
  const int8_t slope[2] = {127, 0};
  DrawLake(Filled(D3DFMT_V8U8, 1, 1, slope, sizeof slope));
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)  // one texel right; past the edge the mirror turns back
      EXPECT_TRUE(Near(CellColour(i, j), Texel(i < 3 ? i + 1 : 3, j))) << i << ", " << j;
}

// Without its map the bump stage offsets nothing and the lookup after it is
// undisturbed: the lake without a ripple map shows a plain mirror.
TEST_F(GlBumpLakeTest, BumpStageWithoutItsMapLeavesTheLookupUndisturbed) {
  DrawLake(nullptr);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(CellColour(i, j), Texel(i, j))) << i << ", " << j;
}

}  // namespace
}  // namespace zor::gfx
