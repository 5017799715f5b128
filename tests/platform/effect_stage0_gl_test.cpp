// An effect pass that samples the texture the caller set on device stage 0,
// drawn on the OpenGL device: the caller's texture and the effect's own
// texture parameter meet in one pass.
#include "platform/effects/effect.h"
#include "tests/support/effect_quad.h"
#include "tests/support/gl_device_fixture.h"

namespace zor {
namespace {

using gfx::testing::GlDeviceTest;
using gfx::testing::Near;

std::shared_ptr<const EffectDescription> Stage0Effect() {
  auto d = std::make_shared<EffectDescription>();
  d->parameters = {{"Tint", 0, {}}};
  // Red and green from the caller's texture, blue from the effect's own.
  EffectPass mixes, own;
  mixes.fragment = std::make_shared<const std::string>(
      "uniform sampler2D Tint;\n"
      "void main() {\n"
      "  o_color = vec4(texture(zor_Stage0, v_tex0.xy).rg, texture(Tint, v_tex0.xy).b, 1.0);\n"
      "}\n");
  mixes.samples_stage0 = true;
  own.fragment = std::make_shared<const std::string>(
      "uniform sampler2D Tint;\nvoid main() { o_color = texture(Tint, v_tex0.xy); }\n");
  d->techniques = {{"Mixes", {mixes}}, {"Own", {own}}};
  return d;
}

class EffectStage0Test : public GlDeviceTest {
 protected:
  // The whole back buffer through the current technique.
  void DrawFullScreen(Effect& effect) {
    device_->BeginScene();
    device_->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    test::DrawPixelsThroughEffect(*device_, effect, kWidth, kHeight);
    device_->EndScene();
  }
};

TEST_F(EffectStage0Test, APassReadsTheCallersStage0TextureBesideItsOwnParameters) {
  // The caller's texture: red on the left half, green on the right, drawn
  // with the stage's own point sampling so the halves stay sharp.
  const auto halves = MakeTexture(2, 1, {0xFFFF0000, 0xFF00FF00});
  device_->SetTexture(0, halves);
  for (auto filter : {gfx::D3DSAMP_MINFILTER, gfx::D3DSAMP_MAGFILTER})
    device_->SetSamplerState(0, filter, gfx::D3DTEXF_POINT);
  Effect effect(*device_, Stage0Effect());
  effect.SetTexture("Tint", MakeTexture(1, 1, {0xFF0000FF}));

  DrawFullScreen(effect);
  EXPECT_TRUE(Near(Pixel(5, 20), 0xFFFF00FF));
  EXPECT_TRUE(Near(Pixel(kWidth - 5, 20), 0xFF00FFFF));
  EXPECT_EQ(device_->GetTexture(0), halves);

  // A pass that does not sample stage 0 binds its parameter there instead.
  effect.SetTechnique("Own");
  DrawFullScreen(effect);
  EXPECT_TRUE(Near(Pixel(5, 20), 0xFF0000FF));
  EXPECT_TRUE(Near(Pixel(kWidth - 5, 20), 0xFF0000FF));
  EXPECT_EQ(device_->GetTexture(0), halves);  // put back by End
}

}  // namespace
}  // namespace zor
