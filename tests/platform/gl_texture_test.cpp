// Texture formats, addressing and generated coordinates on the OpenGL device.
#include <cstring>

#include "tests/support/gl_device_fixture.h"

namespace zor::gfx {
namespace {

using testing::GlDeviceTest;

// Field order follows the D3DFVF_XYZRHW | D3DFVF_TEX1 layout, four position floats and then one
// coordinate pair, so the struct can go to DrawPrimitiveUP as it is, with its size as the stride.
struct TexVertex {
  float x, y, z, rhw;
  float u, v;
};

class GlTextureTest : public GlDeviceTest {
 protected:
  // Stage 0 passes the texture's colour and alpha straight through, so a pixel read back is the
  // sampled texel, with no vertex colour mixed in. A null device_ after the base SetUp ends the
  // setup early.
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (!device_) return;
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  }
  // Pixels [x, x + w) of row y show u from 0 to u_end.
  void DrawRow(float x, float y, float w, float u_end) {
    // Direct3D 9 puts pixel centres at whole coordinates, so moving the quad by half a pixel lines
    // its edges up with pixel edges. Pixel i of the row then samples u = (i + 0.5) / w * u_end.
    const TexVertex q[] = {{x - 0.5f, y - 0.5f, 0.5f, 1, 0, 0}, {x + w - 0.5f, y - 0.5f, 0.5f, 1, u_end, 0},
                           {x - 0.5f, y + 0.5f, 0.5f, 1, 0, 1}, {x + w - 0.5f, y + 0.5f, 0.5f, 1, u_end, 1}};
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(TexVertex));
  }
  // The copy is one block that ignores r.Pitch, so bytes must hold a single row of texels or of
  // compressed blocks.
  std::shared_ptr<Texture> Filled(D3DFORMAT format, uint32_t w, uint32_t h, const std::vector<uint8_t>& bytes) {
    auto t = device_->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED);
    D3DLOCKED_RECT r;
    EXPECT_TRUE(t->LockRect(0, &r, nullptr, 0));
    std::memcpy(r.pBits, bytes.data(), bytes.size());
    t->UnlockRect(0);
    return t;
  }
};

TEST_F(GlTextureTest, FormatsReadAsDirect3D9Reads) {
  const struct {
    const char* name;
    D3DFORMAT format;
    uint32_t size;
    std::vector<uint8_t> bytes;
    // The bytes are little-endian, so 0x20, 0x40, 0xFF, 0x80 read as 0x80FF4020. In V8U8, 127 is
    // +1 and 0x80 is -1, which the render target clamps to 0.
    uint32_t want;
  } cases[] = {
      {"A8R8G8B8", D3DFMT_A8R8G8B8, 1, {0x20, 0x40, 0xFF, 0x80}, 0x80FF4020},
      {"X8R8G8B8 reads alpha 1", D3DFMT_X8R8G8B8, 1, {0x20, 0x40, 0xFF, 0x00}, 0xFFFF4020},
      {"A8 reads black with alpha", D3DFMT_A8, 1, {0x80}, 0x80000000},
      {"V8U8 reads (u, v, 1, 1)", D3DFMT_V8U8, 1, {127, 0x80}, 0xFFFF00FF},
      {"DXT1", D3DFMT_DXT1, 4, {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0}, 0xFFFF0000},
  };
  int row = 0;
  for (const auto& c : cases) {
    device_->SetTexture(0, Filled(c.format, c.size, c.size, c.bytes));
    DrawRow(0, float(row), 4, 1);
    EXPECT_EQ(Pixel(1, row), c.want) << c.name << ": " << std::hex << Pixel(1, row);
    ++row;
  }
}

TEST_F(GlTextureTest, AddressModesWrapMirrorAndClamp) {
  std::vector<uint32_t> texels;
  // Red alone tells the texels apart: 0x10, 0x40, 0x70 and 0xA0.
  for (int i = 0; i < 4; ++i) texels.push_back(0xFF000000u | uint32_t(0x10 + 0x30 * i) << 16);
  device_->SetTexture(0, MakeTexture(4, 1, texels));
  const struct {
    uint32_t mode;
    int expected_texel[8];
  } cases[] = {{D3DTADDRESS_WRAP, {0, 1, 2, 3, 0, 1, 2, 3}},
               {D3DTADDRESS_MIRROR, {0, 1, 2, 3, 3, 2, 1, 0}},
               {D3DTADDRESS_CLAMP, {0, 1, 2, 3, 3, 3, 3, 3}}};
  int row = 0;
  for (const auto& c : cases) {
    device_->SetSamplerState(0, D3DSAMP_ADDRESSU, c.mode);
    // Eight pixels across two repeats of four texels hit each texel at its centre. Pixel 5 has u =
    // 1.375: wrap gives 0.375 (texel 1), mirror 0.625 (texel 2) and clamp the last texel.
    DrawRow(0, float(row), 8, 2);
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(Pixel(x, row), texels[c.expected_texel[x]]) << "mode " << c.mode << " pixel " << x;
    ++row;
  }
}

TEST_F(GlTextureTest, CameraSpacePositionThroughTheTextureMatrix) {
  std::vector<uint32_t> texels;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) texels.push_back(D3DCOLOR_ARGB(255, 60 * i, 60 * j, 0));
  device_->SetTexture(0, MakeTexture(4, 4, texels));
  device_->SetRenderState(D3DRS_LIGHTING, 0);
  device_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
  // Without a transform flag the stage would ignore its texture matrix.
  device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  Matrix view;  // camera space is world moved right by 1
  view.m[3][0] = 1;
  // The view shift makes camera x differ from world x, so coordinates generated from the wrong
  // space would pick other texels. The projection cancels it on screen only.
  device_->SetTransform(D3DTS_VIEW, view);
  Matrix projection;  // and back again for the screen
  projection.m[3][0] = -1;
  device_->SetTransform(D3DTS_PROJECTION, projection);
  Matrix tex;  // camera x in [0, 2] and y in [-1, 1] to u, v in [0, 1], v downward
  tex.m[0][0] = 0.5f;
  tex.m[1][1] = -0.5f;
  tex.m[3][1] = 0.5f;
  device_->SetTransform(D3DTS_TEXTURE0, tex);
  const struct {
    float x, y, z;
  } q[] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
  device_->SetFVF(D3DFVF_XYZ);
  device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(q[0]));
  // Texels are stored row by row, so the index is row * 4 + column; the three pixels fall on the
  // diagonal cells 0, 2 and 3.
  EXPECT_EQ(Pixel(8, 6), texels[0]);
  EXPECT_EQ(Pixel(40, 30), texels[2 * 4 + 2]);
  EXPECT_EQ(Pixel(60, 44), texels[3 * 4 + 3]);
}

}  // namespace
}  // namespace zor::gfx
