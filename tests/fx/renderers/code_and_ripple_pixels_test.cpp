// The falling code and the water ring drawn on the OpenGL back end, headless,
// and read back pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/random.h"
#include "fx/renderers/matrix_code_light.h"
#include "fx/renderers/water_ring_light.h"
#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"
#include "player/document/view_settings.h"
#include "player/show/slide_container.h"
#include "tests/player/show_fakes.h"
#include "tests/support/player_gl_fixture.h"

namespace zor::test {
namespace {

constexpr int kW = 256, kH = 128;

class MatrixCodeWaterRingPixelsTest : public PlayerGlTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped()) return;
    OpenPlayerDevice(kW, kH, 1);
    if (HasFatalFailure()) return;
    document_.MakeCurrent();
  }
  // Files `argb` (w x h) in the document under `key`.
  void File(const LinkKey& key, uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
    TextureList& list = document_.GetTextures(key);
    list.textures = {MakeTexture(w, h, argb)};
    list.width = w;
    list.height = h;
    list.aspect = float(h) / float(w);
  }
  // Device objects, states and the picture mapped over the whole back buffer.
  void Prepare(TQ_2D_Light& renderer) {
    renderer.CreateDeviceObjects();
    renderer.OnResetDevice();
    QuadRect full;
    full.SetFullBackBuffer();
    renderer.MapPicture(full);
  }
  void Frame(TQ_2D_Light& renderer, float t) {
    renderer.UpdateCamera(t);
    device_->BeginScene();
    const bool pass = renderer.NeedsPass();
    if (pass) {
      device_->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0, 1.0f, 0);
      renderer.BeginFrame();
    }
    renderer.DrawBackground(0);
    renderer.RenderObjects({}, pass ? 1 : 0);
    renderer.DrawBorders();
    device_->EndScene();
  }
  uint32_t Red(const std::vector<uint32_t>& p, int x, int y) { return p[size_t(y) * kW + x] >> 16 & 0xFF; }

};

// A strip of 18 slices, each black with a white dot at its centre.
std::vector<uint32_t> DotStrip() {
  std::vector<uint32_t> argb(32 * 512, 0xFF000000u);
  for (int s = 0; s < 18; ++s) {
    const int cy = int((s + 0.5f) * 512 / 18);
    for (int y = cy - 4; y <= cy + 4; ++y)
      for (int x = 12; x < 20; ++x) argb[size_t(y) * 32 + x] = 0xFFFFFFFFu;
  }
  return argb;
}

TEST_F(MatrixCodeWaterRingPixelsTest, GlyphsSitOnCellCentres) {
  File({u"common_res.dll", 40}, 32, 512, DotStrip());
  File({u"common_res.dll", 5}, kW, kH, std::vector<uint32_t>(size_t(kW) * kH, 0xFF000000u));
  TQ_MatrixCodeLight code;
  code.glyphSize.value = 16;
  code.density.value = 100;
  code.dropMode.value = 1;
  code.glyphColour.value = 0x00FFFFFF;
  code.brightColour.value = 0x00FFFFFF;
  Prepare(code);
  ASSERT_TRUE(code.HasCode());
  SRand(7);
  for (int i = 0; i < 12; ++i) Frame(code, 0.02f * float(i));
  const std::vector<uint32_t> pixels = Pixels();
  // The quads of this frame: their centres light up, their corners stay dark.
  auto* v = code.quadBuffers[0]->vertices.Lock<SpriteVertex>();
  ASSERT_NE(v, nullptr);
  int lit = 0;
  for (int32_t q = 0; q < code.quadCapacity; ++q) {
    const SpriteVertex* quad = v + 4 * q;
    if ((quad[0].colour >> 24) < 200) continue;
    const int cx = int(quad[0].x + quad[3].x) / 2, cy = int(quad[0].y + quad[3].y) / 2;
    if (cx >= kW || cy >= kH) continue;
    ++lit;
    EXPECT_GT(Red(pixels, cx, cy), 100u) << cx << "," << cy;
    EXPECT_LT(Red(pixels, cx - 6, cy - 6), 40u) << cx << "," << cy;
  }
  code.quadBuffers[0]->vertices.Unlock();
  EXPECT_GT(lit, 5);
}

// Stripes for the water to bend.
std::vector<uint32_t> Stripes() {
  std::vector<uint32_t> argb(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) argb[size_t(y) * kW + x] = (x / 8 + y / 8) % 2 ? 0xFFE0E0E0u : 0xFF202020u;
  return argb;
}

TEST_F(MatrixCodeWaterRingPixelsTest, ADropChangesOnlyPixelsNearItsCell) {
  File({u"common_res.dll", 5}, kW, kH, Stripes());
  TQ_WaterRingLight water;
  water.dropRate.SetValue(0);
  Prepare(water);
  WaterRippleGrid& grid = water.grid;
  ASSERT_EQ(grid.columns, 128u);
  ASSERT_EQ(grid.rows, 64u);
  std::fill(grid.cells.begin(), grid.cells.end(), RippleCell{});
  Frame(water, 0.0f);
  const std::vector<uint32_t> flat = Pixels();
  SRand(2024);
  const uint32_t c = uint32_t(Rand()) % 126 + 1, r = uint32_t(Rand()) % 62 + 1;
  SRand(2024);
  grid.dropImpulse = 2.0f;
  grid.Drop();
  Frame(water, 0.02f);
  const std::vector<uint32_t> rippled = Pixels();
  const float px = float(c) / float(grid.columns - 1) * kW, py = float(r) / float(grid.rows - 1) * kH;
  int changedNear = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (gfx::testing::Near(flat[size_t(y) * kW + x], rippled[size_t(y) * kW + x], 8)) continue;
      const float d = std::hypot(float(x) - px, float(y) - py);
      EXPECT_LT(d, 24.0f) << "pixel " << x << "," << y << " far from the drop at " << px << "," << py;
      ++changedNear;
    }
  EXPECT_GT(changedNear, 0);
}

// An object that can be rehearsed and draws nothing of its own.
class RehearsedObject final : public TQ_ABObj {
 public:
  RehearsedObject() : TQ_ABObj(std::make_unique<CountingConstructor>()) {}
  void Update(float) override {}
  bool CanRehearse() const override { return true; }
};

// An object over the water rehearsed while another slide plays: the water
// drawn under it maps its picture into the document's view, and the slide
// playing meanwhile finds the view it mapped, not the water's.
TEST_F(MatrixCodeWaterRingPixelsTest, AnObjectRehearsedOverTheWaterLeavesTheViewOfTheSlidePlaying) {
  File({u"common_res.dll", 5}, kW, kH, Stripes());
  TQ_SlideContainer slide;
  auto* water = new TQ_WaterRingLight;
  slide.renderer = TQ_SafePtr<TQ_2D_Light>(water);
  Prepare(*water);
  ASSERT_EQ(water->sceneMode.value, 0);  // the water drawn as the slide's picture
  slide.firstRender.emplace_back(new RehearsedObject);
  DocViewSettings& view = CurrentViewSettings();
  ASSERT_EQ(view.pictureWidth, uint32_t(kW));  // the water maps into this view
  DocViewSettings playing;
  playing.scaleX = 0.5f, playing.scaleY = 0.25f;
  playing.pictureWidth = 640, playing.pictureHeight = 480;
  view = playing;
  EXPECT_TRUE(slide.PrepareAhead(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
  EXPECT_EQ(view.scaleX, playing.scaleX);
  EXPECT_EQ(view.scaleY, playing.scaleY);
  EXPECT_EQ(view.pictureWidth, playing.pictureWidth);
  EXPECT_EQ(view.pictureHeight, playing.pictureHeight);
  EXPECT_EQ(view.fitted.Rect().width, playing.fitted.Rect().width);
}

}  // namespace
}  // namespace zor::test
