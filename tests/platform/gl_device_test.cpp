// Pixel tests of the OpenGL device, headless: each draws through the device and
// reads the target back, checking Direct3D 9's results.
#include <bit>
#include <functional>

#include "platform/device/gl/gl_device.h"
#include "platform/device/software_rasteriser.h"
#include "tests/support/gl_device_fixture.h"

namespace zor::gfx {
namespace {

using testing::GlDeviceTest;
using testing::Near;

struct RhwTexVertex {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};
constexpr uint32_t kRhwTexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct XyzVertex {
  float x, y, z;
  uint32_t color;
};
constexpr uint32_t kXyzFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// A strip covering [x1, x2) x [y1, y2) in pixels, clockwise on screen.
std::vector<RhwTexVertex> Quad(float x1, float y1, float x2, float y2, uint32_t color) {
  return {{x1, y1, 0.5f, 1, color, 0, 0}, {x2, y1, 0.5f, 1, color, 1, 0},
          {x1, y2, 0.5f, 1, color, 0, 1}, {x2, y2, 0.5f, 1, color, 1, 1}};
}

// The colour of `src` at alpha 128/255 blended over `dst` (SRCALPHA,
// INVSRCALPHA), channel by channel: alpha too, as both keep theirs.
uint32_t HalfOver(uint32_t src, uint32_t dst) {
  const double a = 128.0 / 255.0;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double s = shift == 24 ? 128.0 : double((src >> shift) & 255), d = double((dst >> shift) & 255);
    out |= uint32_t(s * a + d * (1 - a) + 0.5) << shift;
  }
  return out;
}

// GridTexel (i, j) of a 4x4 test picture.
uint32_t GridTexel(int i, int j) { return D3DCOLOR_ARGB(255, 40 + 50 * i, 40 + 50 * j, 200); }

// What the drivers say of themselves in GL_RENDERER and GL_VENDOR, and the
// user's override, which wins whatever they say.
TEST(SoftwareRasteriser, IsToldFromTheDriverStringsOrTheOverride) {
  const struct {
    const char *renderer, *vendor, *variable;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", "Mesa", nullptr, true},
      {"softpipe", "Mesa/X.org", nullptr, true},
      {"Software Rasterizer", "Mesa Project", nullptr, true},
      {"Generic renderer", "SOFTWARE vendor", "", true},
      {"AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)", "AMD", nullptr, false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "Intel", "auto", false},
      {"NVIDIA GeForce GTX 1080/PCIe/SSE2", "NVIDIA Corporation", nullptr, false},
      {nullptr, nullptr, nullptr, false},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", "Mesa", "gpu", false},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", "Mesa", "GPU", false},
      {"NVIDIA GeForce GTX 1080/PCIe/SSE2", "NVIDIA Corporation", "Software", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.renderer ? c.renderer : "null") << " / "
                                      << (c.variable ? c.variable : "unset"));
    EXPECT_EQ(IsSoftwareRasteriser(c.renderer, c.vendor, RasteriserOverride(c.variable)), c.software);
  }
}

class GlPixelTest : public GlDeviceTest {
 protected:
  void DrawQuad(const std::vector<RhwTexVertex>& q) {
    device_->SetFVF(kRhwTexFvf);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q.data(), sizeof(RhwTexVertex));
  }
  std::shared_ptr<Texture> Picture4x4() {
    std::vector<uint32_t> texels;
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) texels.push_back(GridTexel(i, j));
    return MakeTexture(4, 4, texels);
  }
};

TEST_F(GlPixelTest, ClearFillsTheViewportOnlyAndClipsRects) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF336699, 1.0f, 0);
  for (uint32_t p : Pixels()) ASSERT_EQ(p, 0xFF336699u);

  device_->SetViewport({4, 6, 10, 8, 0, 1});
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  const D3DRECT rects[] = {{0, 0, 6, 8}, {12, 12, 40, 40}};
  device_->Clear(2, rects, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
  EXPECT_EQ(Pixel(3, 6), 0xFF336699u);    // left of the viewport
  EXPECT_EQ(Pixel(4, 6), 0xFF00FF00u);    // first rect inside the viewport
  EXPECT_EQ(Pixel(5, 7), 0xFF00FF00u);
  EXPECT_EQ(Pixel(6, 7), 0xFFFF0000u);
  EXPECT_EQ(Pixel(13, 13), 0xFF00FF00u);  // second rect, clipped at 14 x 14
  EXPECT_EQ(Pixel(14, 13), 0xFF336699u);
  EXPECT_EQ(Pixel(13, 14), 0xFF336699u);
  EXPECT_EQ(Pixel(5, 5), 0xFF336699u);    // above the viewport
}

TEST_F(GlPixelTest, PretransformedQuadLandsTexelsOnExactPixels) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device_->SetTexture(0, Picture4x4());
  // The usual half-pixel shift maps texel centres to pixel centres.
  DrawQuad(Quad(9.5f, 9.5f, 13.5f, 13.5f, 0xFFFFFFFF));
  const std::vector<uint32_t> px = Pixels();
  for (int y = 8; y < 16; ++y) {
    for (int x = 8; x < 16; ++x) {
      const bool inside = x >= 10 && x < 14 && y >= 10 && y < 14;
      const uint32_t want = inside ? GridTexel(x - 10, y - 10) : 0xFF000000u;
      EXPECT_EQ(px[y * kWidth + x], want) << x << "," << y;
    }
  }
}

TEST_F(GlPixelTest, TransformedQuadThroughAPixelProjectionLandsOnExactPixels) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device_->SetRenderState(D3DRS_LIGHTING, 0);
  device_->SetTexture(0, Picture4x4());
  // Off-centre orthographic projection from pixels, y down, like a picture quad's.
  Matrix projection;
  projection.m[0][0] = 2.0f / kWidth;
  projection.m[1][1] = -2.0f / kHeight;
  projection.m[3][0] = -1.0f;
  projection.m[3][1] = 1.0f;
  device_->SetTransform(D3DTS_PROJECTION, projection);
  Matrix world;  // and a world shift to 9.5, 9.5
  world.m[3][0] = world.m[3][1] = 9.5f;
  device_->SetTransform(D3DTS_WORLD, world);
  const struct {
    float x, y, z, u, v;
  } q[] = {{0, 0, 0.5f, 0, 0}, {4, 0, 0.5f, 1, 0}, {0, 4, 0.5f, 0, 1}, {4, 4, 0.5f, 1, 1}};
  device_->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
  device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(q[0]));
  const std::vector<uint32_t> px = Pixels();
  for (int y = 9; y < 15; ++y) {
    for (int x = 9; x < 15; ++x) {
      const bool inside = x >= 10 && x < 14 && y >= 10 && y < 14;
      EXPECT_EQ(px[y * kWidth + x], inside ? GridTexel(x - 10, y - 10) : 0xFF000000u) << x << "," << y;
    }
  }
}

TEST_F(GlPixelTest, WholePixelEdgesCoverPixelsWhoseCentresAreInside) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  DrawQuad(Quad(2, 3, 5, 7, 0xFFFFFFFF));
  EXPECT_EQ(Pixel(1, 3), 0xFF000000u);
  EXPECT_EQ(Pixel(2, 3), 0xFFFFFFFFu);  // centre on the top-left edge: drawn
  EXPECT_EQ(Pixel(4, 6), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(5, 6), 0xFF000000u);  // right and bottom edges excluded
  EXPECT_EQ(Pixel(4, 7), 0xFF000000u);
  EXPECT_EQ(Pixel(2, 2), 0xFF000000u);
}

TEST_F(GlPixelTest, ModulateMultipliesTextureAndDiffuse) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device_->SetTexture(0, MakeTexture(1, 1, {0xFFFF8040}));
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  DrawQuad(Quad(0, 0, 8, 8, 0xFF808080));
  EXPECT_TRUE(Near(Pixel(4, 4), 0xFF804020)) << std::hex << Pixel(4, 4);
}

// A picture made between frames is uploaded once the frame is shown, before
// any draw reads it; a lock after that upload still reaches the next draw.
// Render targets get their storage only when asked (PreLoad) or drawn into.
TEST_F(GlPixelTest, TexturesMadeBetweenFramesAreUploadedAfterTheFrameAndLaterLocksStillDraw) {
  const auto picture = MakeTexture(1, 1, {0xFF204080});
  const auto target = device_->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
  ASSERT_TRUE(target);
  EXPECT_FALSE(picture->gpu);
  device_->Present();
  EXPECT_TRUE(picture->gpu);
  EXPECT_FALSE(target->gpu);
  device_->PreLoad(*target);
  EXPECT_TRUE(target->gpu);

  D3DLOCKED_RECT r;
  ASSERT_TRUE(picture->LockRect(0, &r, nullptr, 0));
  *static_cast<uint32_t*>(r.pBits) = 0xFFFF0000u;
  picture->UnlockRect(0);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device_->SetTexture(0, picture);
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  DrawQuad(Quad(0, 0, 8, 8, 0xFFFFFFFF));
  EXPECT_EQ(Pixel(4, 4), 0xFFFF0000u) << std::hex << Pixel(4, 4);
}

// While a project loads, every picture held back for the uploads after the
// frames goes up at once: none is left for the first frame's Present, a draw
// finds each made (the same GL object, nothing uploaded again) and it shows
// the picture's own texels. Render targets are still left to their first use.
TEST_F(GlPixelTest, PreLoadingWhatIsHeldBackUploadsEveryPictureAndLeavesNoneForTheFrames) {
  auto& gl = static_cast<GlDevice&>(*device_);
  const auto grid = Picture4x4();
  const auto dot = MakeTexture(1, 1, {0xFF204080});
  const auto wide = MakeTexture(64, 2, std::vector<uint32_t>(128, 0xFF102030));
  const auto target = device_->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
  ASSERT_TRUE(target);
  EXPECT_EQ(gl.HeldBackCount(), 3u);

  device_->PreLoadHeldBack();
  EXPECT_EQ(gl.HeldBackCount(), 0u);
  std::vector<const GpuObject*> made;
  for (const auto& picture : {grid, dot, wide}) {
    EXPECT_TRUE(picture->gpu);
    EXPECT_FALSE(picture->dirty);
    made.push_back(picture->gpu.get());
  }
  EXPECT_FALSE(target->gpu);

  device_->Present();
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device_->SetTexture(0, grid);
  DrawQuad(Quad(9.5f, 9.5f, 13.5f, 13.5f, 0xFFFFFFFF));
  EXPECT_EQ(grid->gpu.get(), made[0]);
  EXPECT_FALSE(grid->dirty);
  for (int y = 10; y < 14; ++y)
    for (int x = 10; x < 14; ++x) EXPECT_EQ(Pixel(x, y), GridTexel(x - 10, y - 10)) << x << "," << y;
}

TEST_F(GlPixelTest, StageWithTextureArgumentAndNoTextureGivesDiffuse) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device_->SetTexture(0, nullptr);  // stage 0 still MODULATEs TEXTURE and CURRENT
  DrawQuad(Quad(0, 0, 8, 8, 0xFF20A040));
  EXPECT_EQ(Pixel(4, 4), 0xFF20A040u);
}

TEST_F(GlPixelTest, AlphaBlendingMixesWithTheTarget) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  DrawQuad(Quad(0, 0, 8, 8, 0x80FF0000));
  const uint32_t p = Pixel(4, 4);
  EXPECT_TRUE(Near(p & 0x00FFFFFF, 0x0080007F)) << std::hex << p;
  // Additive: ONE / ONE.
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  DrawQuad(Quad(10, 0, 18, 8, 0xFF00FF00));
  EXPECT_EQ(Pixel(12, 4) & 0x00FFFFFF, 0x0000FFFFu);
}

// A hint of draw bounds leaves out what lies outside them and nothing else: a
// half-alpha blend lands inside as without a hint, no pixel outside changes,
// an empty hint draws nothing, clears ignore the hint, and once taken back
// the whole draw lands again.
TEST_F(GlPixelTest, DrawBoundsHintKeepsBlendedDrawsInsideAndClearsWhole) {
  const uint32_t blue = 0xFF0000FF;
  auto blendHalfRed = [&] {
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    DrawQuad(Quad(0, 0, float(kWidth), float(kHeight), 0x80FF0000));
  };
  // 0x80 / 255 of red over blue: red 128, blue 255 * 127 / 255 = 127.
  const uint32_t mixed = 0x0080007F;
  const D3DRECT inside{10, 6, 30, 20};
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, blue, 1.0f, 0);
  device_->HintDrawBounds(inside);
  blendHalfRed();
  std::vector<uint32_t> p = Pixels();
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool in = x >= inside.x1 && x < inside.x2 && y >= inside.y1 && y < inside.y2;
      const uint32_t c = p[size_t(y) * kWidth + x];
      ASSERT_TRUE(in ? Near(c & 0x00FFFFFF, mixed) : c == blue) << x << "," << y << " " << std::hex << c;
    }

  // A hint reaching past the target is cut to the viewport; an empty one draws nothing.
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, blue, 1.0f, 0);
  device_->HintDrawBounds(D3DRECT{-5, 40, 3, 100});
  blendHalfRed();
  device_->HintDrawBounds(D3DRECT{20, 20, 20, 30});
  blendHalfRed();
  EXPECT_TRUE(Near(Pixel(0, 47) & 0x00FFFFFF, mixed));
  EXPECT_TRUE(Near(Pixel(2, 40) & 0x00FFFFFF, mixed));
  EXPECT_EQ(Pixel(3, 40), blue);
  EXPECT_EQ(Pixel(2, 39), blue);
  EXPECT_EQ(Pixel(20, 25), blue);
  EXPECT_EQ(Pixel(19, 25), blue);

  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0);
  for (uint32_t c : Pixels()) ASSERT_EQ(c, 0xFF00FF00u);

  device_->HintDrawBounds(std::nullopt);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, blue, 1.0f, 0);
  blendHalfRed();
  for (uint32_t c : Pixels()) ASSERT_TRUE(Near(c & 0x00FFFFFF, mixed)) << std::hex << c;
}

TEST_F(GlPixelTest, ClipPlaneCutsAQuadInWorldSpace) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device_->SetRenderState(D3DRS_LIGHTING, 0);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  Matrix world;
  world.m[3][0] = 0.25f;  // the plane applies after the world transform
  device_->SetTransform(D3DTS_WORLD, world);
  device_->SetClipPlane(0, Plane{1, 0, 0, -0.25f});  // keep x >= 0.25
  device_->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
  const XyzVertex q[] = {{-1.25f, 1, 0.5f, 0xFFFFFFFF}, {0.75f, 1, 0.5f, 0xFFFFFFFF},
                         {-1.25f, -1, 0.5f, 0xFFFFFFFF}, {0.75f, -1, 0.5f, 0xFFFFFFFF}};
  device_->SetFVF(kXyzFvf);
  device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(XyzVertex));
  // World x 0.25 is 5/8 of the way across a 64-pixel viewport: pixel 40.
  EXPECT_EQ(Pixel(38, 20), 0xFF000000u);
  EXPECT_EQ(Pixel(42, 20), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(63, 47), 0xFFFFFFFFu);

  device_->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
  device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(XyzVertex));
  EXPECT_EQ(Pixel(38, 20), 0xFFFFFFFFu);
}

TEST_F(GlPixelTest, CullModeFollowsScreenWinding) {
  device_->SetRenderState(D3DRS_LIGHTING, 0);
  // Clockwise on screen: top-left, top-right, bottom-left.
  const XyzVertex cw[] = {{-1, 1, 0.5f, 0xFFFFFFFF}, {1, 1, 0.5f, 0xFFFFFFFF}, {-1, -1, 0.5f, 0xFFFFFFFF}};
  device_->SetFVF(kXyzFvf);
  const struct {
    uint32_t cull;
    bool drawn;
  } cases[] = {{D3DCULL_CCW, true}, {D3DCULL_CW, false}, {D3DCULL_NONE, true}};
  for (const auto& c : cases) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device_->SetRenderState(D3DRS_CULLMODE, c.cull);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(XyzVertex));
    EXPECT_EQ(Pixel(2, 2) == 0xFFFFFFFFu, c.drawn) << "cull " << c.cull;
  }
}

TEST_F(GlPixelTest, BumpEnvironmentMapOffsetsTheNextLookup) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  auto bump = device_->CreateTexture(1, 1, 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED);
  D3DLOCKED_RECT r;
  ASSERT_TRUE(bump->LockRect(0, &r, nullptr, 0));
  static_cast<int8_t*>(r.pBits)[0] = 127;  // du = 1
  static_cast<int8_t*>(r.pBits)[1] = 0;    // dv = 0
  bump->UnlockRect(0);
  device_->SetTexture(0, bump);
  device_->SetTexture(1, Picture4x4());
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
  device_->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, std::bit_cast<uint32_t>(0.25f));
  device_->SetTextureStageState(0, D3DTSS_BUMPENVMAT01, std::bit_cast<uint32_t>(0.0f));
  device_->SetTextureStageState(0, D3DTSS_BUMPENVMAT10, std::bit_cast<uint32_t>(0.0f));
  device_->SetTextureStageState(0, D3DTSS_BUMPENVMAT11, std::bit_cast<uint32_t>(0.0f));
  device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device_->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
  DrawQuad(Quad(9.5f, 9.5f, 13.5f, 13.5f, 0xFFFFFFFF));
  // du * 0.25 moves every lookup one texel right (wrapping).
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Pixel(10 + i, 11), GridTexel((i + 1) % 4, 1)) << i;
}

TEST_F(GlPixelTest, RenderToTextureKeepsOrientation) {
  auto target = device_->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
  ASSERT_TRUE(target);
  auto back = device_->GetRenderTarget(0);
  ASSERT_TRUE(device_->SetRenderTarget(0, target->GetSurfaceLevel(0)));
  EXPECT_EQ(device_->GetViewport().Width, 8u);
  device_->SetDepthStencilSurface(nullptr);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  DrawQuad(Quad(0, 0, 8, 4, 0xFFFF0000));  // top half red
  const std::vector<uint32_t> rt = Pixels(target->GetSurfaceLevel(0).get());
  EXPECT_EQ(rt[1 * 8 + 3], 0xFFFF0000u);
  EXPECT_EQ(rt[6 * 8 + 3], 0xFF000000u);

  device_->SetRenderTarget(0, back);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
  device_->SetTexture(0, target);
  DrawQuad(Quad(20 - 0.5f, 20 - 0.5f, 28 - 0.5f, 28 - 0.5f, 0xFFFFFFFF));
  EXPECT_EQ(Pixel(23, 21), 0xFFFF0000u);  // still on top
  EXPECT_EQ(Pixel(23, 26), 0xFF000000u);
}

TEST_F(GlPixelTest, ColorWriteMaskLeavesAlphaUntouched) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x80000000, 1.0f, 0);
  device_->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED |
                                                      D3DCOLORWRITEENABLE_GREEN |
                                                      D3DCOLORWRITEENABLE_BLUE);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f, 0);
  EXPECT_EQ(Pixel(1, 1), 0x80112233u);
  DrawQuad(Quad(0, 0, 8, 8, 0xFFFFFFFF));
  EXPECT_EQ(Pixel(4, 4), 0x80FFFFFFu);
  device_->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_GREEN);
  DrawQuad(Quad(10, 0, 18, 8, 0x00000000));
  EXPECT_EQ(Pixel(12, 4), 0x80110033u);
}

TEST_F(GlPixelTest, DirectionalLightShadesByNormal) {
  struct NormalVertex {
    float x, y, z, nx, ny, nz;
  };
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  D3DLIGHT9 light;
  light.Direction = {0, 0, 1};  // shining into the screen
  device_->SetLight(0, light);
  device_->LightEnable(0, true);
  D3DMATERIAL9 m;
  m.Diffuse = {1, 0.5f, 0, 1};
  m.Ambient = {1, 1, 1, 1};
  device_->SetMaterial(m);
  device_->SetRenderState(D3DRS_AMBIENT, 0xFF202020);
  const float c = 0.70710678f;  // normal at 45 degrees to the light: N.L = 0.707
  const NormalVertex tri[] = {{-1, 1, 0.5f, 0, c, -c}, {1, 1, 0.5f, 0, c, -c}, {-1, -1, 0.5f, 0, c, -c}};
  device_->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
  device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(NormalVertex));
  // 0x20 ambient + diffuse * 0.707.
  EXPECT_TRUE(Near(Pixel(2, 2), D3DCOLOR_ARGB(255, 0x20 + 180, 0x20 + 90, 0x20), 3)) << std::hex << Pixel(2, 2);
}

TEST_F(GlPixelTest, DepthClearOutsideZeroToOneClampsAndDepthTestHolds) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1000.0f, 0);
  auto near_quad = Quad(0, 0, 8, 8, 0xFFFF0000);
  for (auto& v : near_quad) v.z = 0.25f;
  DrawQuad(Quad(0, 0, 8, 8, 0xFF00FF00));  // z 0.5 passes a depth of 1
  EXPECT_EQ(Pixel(4, 4), 0xFF00FF00u);
  DrawQuad(near_quad);
  EXPECT_EQ(Pixel(4, 4), 0xFFFF0000u);
  DrawQuad(Quad(0, 0, 8, 8, 0xFF0000FF));  // behind the red one
  EXPECT_EQ(Pixel(4, 4), 0xFFFF0000u);
  device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  DrawQuad(Quad(0, 0, 8, 8, 0xFF0000FF));
  EXPECT_EQ(Pixel(4, 4), 0xFF0000FFu);
}

TEST_F(GlPixelTest, AlphaTestComparesWithTheReference) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device_->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
  device_->SetRenderState(D3DRS_ALPHAREF, 0x80);
  device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  DrawQuad(Quad(0, 0, 8, 8, 0x7FFFFFFF));
  DrawQuad(Quad(10, 0, 18, 8, 0x80FFFFFF));
  EXPECT_EQ(Pixel(4, 4), 0xFF000000u);
  EXPECT_EQ(Pixel(14, 4), 0x80FFFFFFu);
}

TEST_F(GlPixelTest, ProgramsAreCachedByTheStatesThatShapeThem) {
  auto* gl = dynamic_cast<GlDevice*>(device_.get());
  ASSERT_NE(gl, nullptr);
  const auto texture = MakeTexture(1, 1, {0xFFFFFFFF});
  DrawQuad(Quad(0, 0, 4, 4, 0xFFFFFFFF));
  const size_t first = gl->ProgramCount();
  device_->SetTexture(0, texture);  // stage 0 now reads a texture: a new program
  DrawQuad(Quad(0, 0, 4, 4, 0xFFFFFFFF));
  EXPECT_EQ(gl->ProgramCount(), first + 1);
  // Values only: same program.
  device_->SetTexture(0, MakeTexture(1, 1, {0xFF000000}));
  device_->SetRenderState(D3DRS_TEXTUREFACTOR, 0x12345678);
  device_->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, 0x3F800000);
  DrawQuad(Quad(0, 0, 4, 4, 0xFFFFFFFF));
  EXPECT_EQ(gl->ProgramCount(), first + 1);
  // Back to the first state: the cached program serves again.
  device_->SetTexture(0, nullptr);
  DrawQuad(Quad(0, 0, 4, 4, 0xFFFFFFFF));
  EXPECT_EQ(gl->ProgramCount(), first + 1);
  device_->SetTexture(0, texture);
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  DrawQuad(Quad(0, 0, 4, 4, 0xFFFFFFFF));
  EXPECT_EQ(gl->ProgramCount(), first + 2);
}

// States that differ only where the generated program reads nothing share
// one program, and it draws what each state asks for, at half alpha: the
// diffuse colour, or the texel times it. A state the program reads still
// makes a program of its own.
TEST_F(GlPixelTest, StatesThatDifferOnlyInWhatTheProgramDoesNotReadShareOneProgram) {
  auto* gl = dynamic_cast<GlDevice*>(device_.get());
  ASSERT_NE(gl, nullptr);
  constexpr uint32_t kBackdrop = 0xFF336699, kDiffuse = 0x80C08040, kTexel = 0xFF4080C0;
  const auto texture = MakeTexture(1, 1, {kTexel});
  const auto stage = [&](uint32_t i, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
    device_->SetTextureStageState(i, type, value);
  };
  // Stage 0 selects the diffuse colour and alpha; stage 1 is off.
  const auto plain = [&] {
    device_->SetTexture(0, nullptr);
    device_->SetRenderState(D3DRS_SPECULARENABLE, 0);
    for (D3DTEXTURESTAGESTATETYPE op : {D3DTSS_COLOROP, D3DTSS_ALPHAOP}) stage(0, op, D3DTOP_SELECTARG1);
    for (D3DTEXTURESTAGESTATETYPE arg : {D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2})
      stage(0, arg, D3DTA_DIFFUSE);
    stage(0, D3DTSS_TEXCOORDINDEX, 0);
    stage(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  };
  const auto modulate = [&] {
    device_->SetTexture(0, texture);
    stage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  };
  // The texel times the diffuse colour, channel by channel, with the diffuse alpha.
  const uint32_t modulated = 0x80000000u | uint32_t(0x40 * 0xC0 / 255.0 + 0.5) << 16 |
                             uint32_t(0x80 * 0x80 / 255.0 + 0.5) << 8 | uint32_t(0xC0 * 0x40 / 255.0 + 0.5);
  const struct {
    const char* what;
    std::function<void()> first, second;
    uint32_t colour;
  } cases[] = {
      {"an argument the operation leaves unread", [] {},
       [&] {
         stage(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
         stage(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);  // no texture bound, and none needed
       },
       kDiffuse},
      {"the arguments of a stage's disabled alpha",
       [&] {
         stage(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
         stage(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
         stage(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
       },
       [&] {
         stage(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
         stage(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
         stage(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
         stage(1, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
         stage(1, D3DTSS_ALPHAARG2, D3DTA_SPECULAR);
       },
       kDiffuse},
      {"CURRENT in the first stage, which is the diffuse colour", modulate,
       [&] {
         modulate();
         stage(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
       },
       modulated},
      {"a texture bound that nothing looks up", [] {},
       [&] {
         device_->SetTexture(0, texture);
         stage(0, D3DTSS_TEXCOORDINDEX, 1);
       },
       kDiffuse},
      {"specular on for unlit vertices without a specular colour", [] {},
       [&] { device_->SetRenderState(D3DRS_SPECULARENABLE, 1); }, kDiffuse},
  };
  device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device_->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF00FF00);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBackdrop, 1.0f, 0);
    plain();
    c.first();
    DrawQuad(Quad(0, 0, 4, 4, kDiffuse));
    const size_t programs = gl->ProgramCount();
    plain();
    c.second();
    DrawQuad(Quad(8, 0, 12, 4, kDiffuse));
    EXPECT_EQ(gl->ProgramCount(), programs);
    const uint32_t want = HalfOver(c.colour, kBackdrop);
    EXPECT_TRUE(Near(Pixel(2, 2), want)) << std::hex << Pixel(2, 2) << " not " << want;
    EXPECT_TRUE(Near(Pixel(10, 2), want)) << std::hex << Pixel(10, 2) << " not " << want;
  }
  // Read: the second argument selected, the texture factor's green.
  plain();
  const size_t programs = gl->ProgramCount();
  stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  stage(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
  DrawQuad(Quad(16, 0, 20, 4, kDiffuse));
  EXPECT_EQ(gl->ProgramCount(), programs + 1);
  EXPECT_TRUE(Near(Pixel(18, 2), HalfOver(0x8000FF00, kBackdrop)));
}

TEST_F(GlPixelTest, IndexedDrawFromBuffersWithBaseVertex) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  auto vb = device_->CreateVertexBuffer(8 * sizeof(RhwTexVertex), D3DUSAGE_WRITEONLY, kRhwTexFvf, D3DPOOL_MANAGED);
  auto ib = device_->CreateIndexBuffer(6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED);
  void* p = nullptr;
  ASSERT_TRUE(vb->Lock(0, 0, &p, 0));
  auto* v = static_cast<RhwTexVertex*>(p);
  const auto a = Quad(0, 0, 4, 4, 0xFFFF0000), b = Quad(8, 0, 12, 4, 0xFF00FF00);
  std::copy(a.begin(), a.end(), v);
  std::copy(b.begin(), b.end(), v + 4);
  vb->Unlock();
  ASSERT_TRUE(ib->Lock(0, 0, &p, 0));
  const uint16_t idx[] = {0, 1, 2, 2, 1, 3};
  std::memcpy(p, idx, sizeof idx);
  ib->Unlock();
  device_->SetFVF(kRhwTexFvf);
  device_->SetStreamSource(0, vb, 0, sizeof(RhwTexVertex));
  device_->SetIndices(ib);
  device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2);
  EXPECT_EQ(Pixel(1, 1), 0xFF000000u);
  EXPECT_EQ(Pixel(9, 1), 0xFF00FF00u);
  device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);
}

// A rehearsal makes what its draws need (their program, their textures and
// targets) and leaves no pixel and no state of its own behind: the same
// draws afterwards make nothing and draw what they would have drawn alone.
TEST_F(GlPixelTest, ARehearsalMakesWhatItsDrawsNeedAndLeavesNoPixelNorState) {
  auto* gl = dynamic_cast<GlDevice*>(device_.get());
  ASSERT_NE(gl, nullptr);
  constexpr uint32_t kBackdrop = 0xFF336699, kTargetBefore = 0xFF102030, kTexel = 0xFFC08040;
  constexpr int kSide = 8;
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBackdrop, 1.0f, 0);
  const auto picture = MakeTexture(1, 1, {kTexel});
  const auto target = device_->CreateTexture(kSide, kSide, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
  ASSERT_TRUE(target);
  ASSERT_TRUE(device_->WritePixels(*target->GetSurfaceLevel(0), std::vector<uint32_t>(kSide * kSide, kTargetBefore)));
  // A half-transparent white quad over [0, 8) x [0, 8), textured with the
  // texel, over the back buffer; then the target cleared red and the quad over it.
  bool rehearsing = false;
  const auto draw = [&] {
    rehearsing = device_->Rehearsing();
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device_->SetTexture(0, picture);
    DrawQuad(Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0x80FFFFFF));
    device_->SetRenderTarget(0, target->GetSurfaceLevel(0));
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    DrawQuad(Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0x80FFFFFF));
  };
  const size_t programs = gl->ProgramCount();
  ASSERT_EQ(picture->gpu, nullptr);  // a managed texture waits for its first draw or a Present

  device_->Rehearse(draw);

  EXPECT_TRUE(rehearsing);
  EXPECT_FALSE(device_->Rehearsing());
  // Made: the draws' program and the picture.
  EXPECT_EQ(gl->ProgramCount(), programs + 1);
  const GpuObject* made = picture->gpu.get();
  EXPECT_NE(made, nullptr);
  // Not drawn: every pixel of the back buffer and of the target as it was.
  for (uint32_t p : Pixels()) ASSERT_EQ(p, kBackdrop);
  for (uint32_t p : Pixels(target->GetSurfaceLevel(0).get())) ASSERT_EQ(p, kTargetBefore);
  // Every state as it was before.
  EXPECT_EQ(device_->GetRenderTarget(0), device_->GetBackBuffer());
  EXPECT_EQ(device_->GetTexture(0), nullptr);
  EXPECT_EQ(device_->GetRenderState(D3DRS_ZENABLE), uint32_t(D3DZB_TRUE));
  EXPECT_EQ(device_->GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
  EXPECT_EQ(device_->GetRenderState(D3DRS_DESTBLEND), uint32_t(D3DBLEND_ZERO));
  EXPECT_EQ(device_->GetTextureStageState(0, D3DTSS_ALPHAOP), uint32_t(D3DTOP_SELECTARG1));
  EXPECT_EQ(device_->GetFVF(), 0u);

  // Drawn for real: nothing new is made, and the pixels are those of the
  // draws alone, the quad blended at half alpha.
  draw();
  EXPECT_EQ(gl->ProgramCount(), programs + 1);
  EXPECT_EQ(picture->gpu.get(), made);
  const std::vector<uint32_t> inTarget = Pixels(target->GetSurfaceLevel(0).get());
  device_->SetRenderTarget(0, device_->GetBackBuffer());
  // Source over destination at alpha 128/255 (the texel's 255 times the
  // vertex's 128).
  const auto halfOver = HalfOver;
  const struct {
    const char* what;
    uint32_t pixel, want;
  } cases[] = {
      {"back buffer under the quad", Pixel(3, 3), halfOver(kTexel, kBackdrop)},
      {"back buffer beside it", Pixel(12, 3), kBackdrop},
      {"target under the quad", inTarget[3 * kSide + 3], halfOver(kTexel, 0xFFFF0000)},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(Near(c.pixel, c.want)) << c.what << ": " << std::hex << c.pixel << " not " << c.want;
}

}  // namespace
}  // namespace zor::gfx
