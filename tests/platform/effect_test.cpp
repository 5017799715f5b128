#include "platform/effects/effect.h"

#include <gtest/gtest.h>

#include "platform/device/recording/recording_device.h"
#include "platform/effects/effect_registry.h"

namespace zor {
namespace {

using gfx::D3DRS_ALPHABLENDENABLE;
using gfx::D3DRS_SRCBLEND;

std::shared_ptr<const EffectDescription> TwoPassEffect() {
  auto d = std::make_shared<EffectDescription>();
  d->parameters = {{"Scale", 4, {1, 2, 3, 4}}, {"Amount", 1, {}}, {"Picture", 0, {}}, {"World", 16, {}}};
  EffectPass first{std::make_shared<const std::string>("void main() { o_color = vec4(1.0); }\n"), nullptr,
                   {{D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_SRCBLEND, gfx::D3DBLEND_ONE}},
                   {{0, gfx::D3DSAMP_ADDRESSU, gfx::D3DTADDRESS_CLAMP}}};
  EffectPass second{first.fragment, nullptr, {{D3DRS_ALPHABLENDENABLE, 0}}, {}};
  EffectPass own = second;
  own.vertex = std::make_shared<const std::string>("uniform mat4 World;\nvoid main() { gl_Position = World * a_position; }\n");
  d->techniques = {{"Main", {first, second}}, {"Other", {second}}, {"OwnMatrix", {own}}};
  return d;
}

class EffectTest : public ::testing::Test {
 protected:
  gfx::RecordingDevice device{32, 32};
  Effect effect{device, TwoPassEffect()};
};

TEST_F(EffectTest, UnknownNamesChangeNothingAndShortArraysWriteTheLeadingComponents) {
  effect.SetFloat("Nope", 5);
  effect.SetTexture("Scale", nullptr);
  effect.SetTechnique("Missing");
  EXPECT_EQ(effect.Technique(), "Main");
  EXPECT_FALSE(effect.GetFloats("Nope"));
  EXPECT_EQ(*effect.GetFloats("Scale"), (std::vector<float>{1, 2, 3, 4}));

  const float two[2] = {9, 8};
  effect.SetFloatArray("Scale", two, 2);
  EXPECT_EQ(*effect.GetFloats("Scale"), (std::vector<float>{9, 8, 3, 4}));
  effect.SetVector("Amount", {7, 6, 5, 4});
  EXPECT_EQ(*effect.GetFloats("Amount"), (std::vector<float>{7}));
  Matrix m;
  m.m[3][0] = 12;
  effect.SetMatrix("World", m);
  EXPECT_EQ((*effect.GetFloats("World"))[12], 12.0f);
}

TEST_F(EffectTest, PassesSetTheirStatesAndEndRestoresThem) {
  device.SetRenderState(D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
  const uint32_t address = device.GetSamplerState(0, gfx::D3DSAMP_ADDRESSU);
  auto picture = device.CreateTexture(4, 4, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
  effect.SetTexture("Picture", picture);
  effect.SetFloat("Amount", 0.5f);

  ASSERT_EQ(effect.Begin(), 2u);
  effect.BeginPass(0);
  EXPECT_EQ(device.GetRenderState(D3DRS_ALPHABLENDENABLE), 1u);
  EXPECT_EQ(device.GetRenderState(D3DRS_SRCBLEND), uint32_t(gfx::D3DBLEND_ONE));
  EXPECT_EQ(device.GetSamplerState(0, gfx::D3DSAMP_ADDRESSU), uint32_t(gfx::D3DTADDRESS_CLAMP));
  const auto program = device.GetShaderProgram();
  ASSERT_TRUE(program);
  EXPECT_EQ(program->Samplers().at("Picture"), 0);
  EXPECT_EQ(device.GetTexture(0), picture);
  EXPECT_EQ(program->Floats().at("Amount"), (std::vector<float>{0.5f}));
  EXPECT_EQ(program->Floats().at("Scale"), (std::vector<float>{1, 2, 3, 4}));
  effect.EndPass();
  EXPECT_FALSE(device.GetShaderProgram());
  effect.BeginPass(1);
  EXPECT_EQ(device.GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
  effect.EndPass();
  effect.End();

  EXPECT_EQ(device.GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);  // Direct3D's initial value
  EXPECT_EQ(device.GetRenderState(D3DRS_SRCBLEND), uint32_t(gfx::D3DBLEND_SRCALPHA));
  EXPECT_EQ(device.GetSamplerState(0, gfx::D3DSAMP_ADDRESSU), address);
  EXPECT_FALSE(device.GetTexture(0));
  EXPECT_FALSE(device.GetShaderProgram());

  device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  effect.SetTechnique("Other");
  effect.Begin(kEffectDoNotSaveState);
  effect.BeginPass(0);
  effect.EndPass();
  effect.End();
  EXPECT_EQ(device.GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
}

TEST_F(EffectTest, VertexStageFollowsTheVertexFormatUnlessThePassBringsItsOwn) {
  auto vertex_of_pass = [&] {
    effect.Begin();
    effect.BeginPass(0);
    const std::string source = device.GetShaderProgram()->VertexMain();
    effect.EndPass();
    effect.End();
    return source;
  };
  device.SetFVF(gfx::D3DFVF_XYZ | gfx::D3DFVF_TEX1);
  EXPECT_NE(vertex_of_pass().find("u_world_view_proj"), std::string::npos);
  device.SetFVF(gfx::D3DFVF_XYZRHW | gfx::D3DFVF_TEX1);
  EXPECT_NE(vertex_of_pass().find("zor_PixelToGl"), std::string::npos);
  effect.SetTechnique("OwnMatrix");
  EXPECT_NE(vertex_of_pass().find("World * a_position"), std::string::npos);
  const auto fragment = [&] {
    effect.Begin();
    effect.BeginPass(0);
    return device.GetShaderProgram()->FragmentMain();
  }();
  EXPECT_EQ(fragment.find("in vec4 v_diffuse;"), 0u);
}

TEST(EffectCache, SharedInstancesKeepTheirTechniqueAndParameters) {
  gfx::RecordingDevice device{32, 32};
  EffectCache cache(device);
  const auto blur = cache.Get(202);
  ASSERT_TRUE(blur);
  EXPECT_EQ(blur->Technique(), "GaussianBlurVFirst");
  blur->SetTechnique("GaussianBlurH");
  blur->SetFloat("TexW", 128);
  const auto again = cache.Get(202);
  EXPECT_EQ(again, blur);
  EXPECT_EQ(again->Technique(), "GaussianBlurH");
  EXPECT_EQ((*again->GetFloats("TexW"))[0], 128.0f);
  EXPECT_EQ(cache.Get("GaussianBlur"), blur);
  EXPECT_FALSE(cache.Get(999));
  EXPECT_FALSE(cache.Get(0));
  EXPECT_FALSE(cache.Get("NoSuchFamily"));
}

}  // namespace
}  // namespace zor
