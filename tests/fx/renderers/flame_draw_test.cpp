// The flame renderer on the recording device: where its band and heat quads
// lie, when it asks for a pass, the band's draw with clip planes off and put
// back, and the composed slide drawn back through the heat.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/math/transform.h"
#include "fx/renderers/flame_light.h"
#include "tests/fx/renderers/renderer_fixtures.h"
#include "tests/player/render_fixture.h"
#include "tests/support/counting_listener.h"

namespace zor::test {
namespace {

const LinkKey kPicture{u"hearth.png", 4};

class FlameDrawTest : public RecordingRenderTest {
 protected:
  void SetUp() override {
    RecordingRenderTest::SetUp();
    document_.MakeCurrent();
    picture_ = Device().CreateTexture(400, 200, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
    FilePicture(document_, kPicture, picture_, 400, 200);
  }
  void TearDown() override {
    SetCurrentDocument(nullptr);
    RecordingRenderTest::TearDown();
  }
  void Prepare() {
    flame_.pictureLink.SetKey(kPicture);
    flame_.CreateDeviceObjects();
    flame_.OnResetDevice();
    flame_.MapPicture(QuadRect::FromSize(800, 600));
    Device().BeginScene();
  }
  static std::vector<WorldTexturedVertex> Vertices(QuadMesh& quad) {
    const WorldTexturedVertex* v = quad.vertices.Lock<WorldTexturedVertex>();
    std::vector<WorldTexturedVertex> copy(v, v + (v ? 4 : 0));
    quad.vertices.Unlock();
    return copy;
  }

  TQ_DocResManager document_;
  TextureRef picture_;
  TQ_FlameLight flame_;
};

void ExpectVertex(const WorldTexturedVertex& v, float x, float y, float u, float tv) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, 0);
  EXPECT_FLOAT_EQ(v.u, u);
  EXPECT_FLOAT_EQ(v.v, tv);
}

// The band is 0.65 picture heights tall; its bottom edge sits on the
// picture's bottom at size 0 and half a picture height lower at 100. The
// heat quad covers the picture whatever the size.
TEST_F(FlameDrawTest, BandFollowsItsSizeAndHeatCoversThePicture) {
  struct Case {
    uint32_t size;
    float top, bottom;
  };
  for (const Case& c : {Case{0, 70, 200}, Case{100, 170, 300}}) {
    SCOPED_TRACE(testing::Message() << "size " << c.size);
    flame_.flameSize.SetValue(c.size);
    Prepare();
    const auto band = Vertices(flame_.flameQuad);
    ASSERT_EQ(band.size(), 4u);
    ExpectVertex(band[0], 0, c.top, 0, 0);
    ExpectVertex(band[1], 400, c.top, 1, 0);
    ExpectVertex(band[2], 0, c.bottom, 0, 0.95f);
    ExpectVertex(band[3], 400, c.bottom, 1, 0.95f);
    const auto heat = Vertices(flame_.heat.quad);
    ASSERT_EQ(heat.size(), 4u);
    ExpectVertex(heat[0], 0, 200, 0, 1);
    ExpectVertex(heat[1], 0, 0, 0, 0);
    ExpectVertex(heat[2], 400, 200, 1, 1);
    ExpectVertex(heat[3], 400, 0, 1, 0);
    EXPECT_FLOAT_EQ(flame_.heat.aspect, 0.5f);
  }
}

TEST_F(FlameDrawTest, OnlyHeatOneAsksForAPassAndAMissingHeatEffectSwitchesItOff) {
  for (const auto& [heatOn, pass] : {std::pair{0, false}, {1, true}, {2, false}}) {
    flame_.heatOn.SetValue(heatOn);
    EXPECT_EQ(flame_.NeedsPass(), pass) << "heat " << heatOn;
  }
  // Without a document there is no heat effect: the layer goes off, told.
  SetCurrentDocument(nullptr);
  flame_.heatOn.SetValue(1);
  CountingListener listener;
  flame_.heatOn.AddListener(&listener);
  flame_.CreateDeviceObjects();
  flame_.heatOn.RemoveListener(&listener);
  EXPECT_EQ(flame_.heatOn.value, 0);
  EXPECT_EQ(listener.calls, 1);
  EXPECT_FALSE(flame_.NeedsPass());
}

// The band draws through "AsEffect" with clip planes off, which come back
// as they were; it sets none of the fire's tints, brightness or density.
TEST_F(FlameDrawTest, BandDrawsAsEffectWithClipPlanesOffAndRestored) {
  Prepare();
  auto fire = std::make_shared<RecordingEffect>();
  flame_.fire.effect = fire;
  gfx::Device& d = Device();
  for (int32_t flameOn : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "flame " << flameOn);
    flame_.flameOn.SetValue(flameOn);
    fire->techniques.clear();
    d.SetRenderState(gfx::D3DRS_CLIPPLANEENABLE, 5);
    Device().ClearLog();
    flame_.DrawBackground(0);
    const auto& draws = Device().Draws();
    ASSERT_EQ(draws.size(), flameOn ? 2u : 1u);  // the picture, then the band
    EXPECT_EQ(d.GetRenderState(gfx::D3DRS_CLIPPLANEENABLE), 5u);
    if (!flameOn) {
      EXPECT_TRUE(fire->techniques.empty());
      continue;
    }
    const gfx::RecordedDraw& band = draws[1];
    EXPECT_EQ(band.state.render[gfx::D3DRS_CLIPPLANEENABLE], 0u);
    EXPECT_EQ(band.call.type, gfx::D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(band.call.primitive_count, 2u);
    EXPECT_EQ(band.state.fvf, WorldTexturedVertex::kFvf);
    const auto* v = reinterpret_cast<const WorldTexturedVertex*>(band.vertices.data());
    EXPECT_FLOAT_EQ(v[0].y, 70);
    EXPECT_FLOAT_EQ(v[3].y, 200);
    EXPECT_EQ(fire->techniques, std::vector<std::string>{"AsEffect"});
    for (const char* name : {"ColorK1", "ColorK2", "Brightness", "Density"}) {
      auto named = [&](const auto& p) { return p.first == name; };
      EXPECT_TRUE(std::none_of(fire->floats.begin(), fire->floats.end(), named)) << name;
      EXPECT_TRUE(std::none_of(fire->arrays.begin(), fire->arrays.end(), named)) << name;
    }
  }
}

// The drift and scales reach the heat effect each frame; at the end the
// finished pass is drawn back over the picture through the distortion,
// then the bars. Any heat value but 1 draws only the bars.
TEST_F(FlameDrawTest, HeatDrawsTheComposedSlideBackThroughTheDistortion) {
  Prepare();
  auto heat = std::make_shared<RecordingEffect>();
  flame_.heat.effect = heat;
  flame_.UpdateCamera(1.0f);
  flame_.UpdateCamera(1.1f);
  const float b = 1.0f - 0.009f * 88;
  auto last = [&](const std::string& name) {
    std::vector<float> found;
    for (const auto& [n, values] : heat->arrays)
      if (n == name) found = values;
    return found;
  };
  ASSERT_EQ(last("Offset").size(), 2u);
  EXPECT_NEAR(last("Offset")[0], 0.005f, 1e-6f);
  EXPECT_NEAR(last("Offset")[1], -0.005f, 1e-6f);
  ASSERT_EQ(last("bump_scale").size(), 2u);
  EXPECT_FLOAT_EQ(last("bump_scale")[0], b);
  EXPECT_FLOAT_EQ(last("bump_scale")[1], 0.5f * b);
  ASSERT_FALSE(heat->floats.empty());
  EXPECT_EQ(heat->floats.back().first, "stenght");
  EXPECT_FLOAT_EQ(heat->floats.back().second, 0.05f * 0.05f);

  gfx::Device& d = Device();
  for (int32_t heatOn : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "heat " << heatOn);
    flame_.heatOn.SetValue(heatOn);
    heat->techniques.clear();
    heat->textures.clear();
    const bool pass = flame_.NeedsPass();
    if (pass) flame_.BeginFrame();
    flame_.DrawBackground(0);
    flame_.RenderObjects({}, pass ? 1 : 0);
    d.SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, 0);
    d.SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_CW);
    context_.parallax = MatrixTranslation(5, 7, 0);  // as the last object drawn may leave it
    Device().ClearLog();
    flame_.DrawBorders();
    const auto& draws = Device().Draws();
    ASSERT_EQ(draws.size(), pass ? 5u : 4u);  // the heat quad, then four bars
    EXPECT_EQ(d.GetRenderState(gfx::D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(d.GetRenderState(gfx::D3DRS_CULLMODE), uint32_t(gfx::D3DCULL_NONE));
    if (!pass) {
      EXPECT_TRUE(heat->techniques.empty());
      continue;
    }
    const gfx::RecordedDraw& back = draws[0];
    EXPECT_EQ(back.call.type, gfx::D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(back.call.primitive_count, 2u);
    EXPECT_EQ(back.state.fvf, WorldTexturedVertex::kFvf);
    // Back exactly where the slide was composed: no object's depth shifts it.
    EXPECT_EQ(context_.parallax, Matrix{});
    EXPECT_EQ(back.state.world, context_.WorldOf(Matrix{}));
    EXPECT_EQ(heat->techniques, std::vector<std::string>{"BumpmapDistortLow2"});
    ASSERT_EQ(heat->textures.size(), 2u);  // "Background", then "Bumpmap"
    EXPECT_NE(heat->textures[0], nullptr);
    EXPECT_NE(heat->textures[0], picture_);
    EXPECT_EQ(heat->textures[1], flame_.heat.bumpTexture);
  }
}

}  // namespace
}  // namespace zor::test
