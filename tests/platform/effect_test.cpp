#include "platform/effects/effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "platform/device/recording/recording_device.h"
#include "platform/effects/effect_registry.h"
#include "tests/support/preloading_device.h"

namespace zor {
namespace {

using gfx::D3DRS_ALPHABLENDENABLE;
using gfx::D3DRS_SRCBLEND;

std::shared_ptr<const EffectDescription> TwoPassEffect() {
  auto d = std::make_shared<EffectDescription>();
  d->parameters = {{"Scale", 4, {1, 2, 3, 4}}, {"Amount", 1, {}}, {"Picture", 0, {}}, {"World", 16, {}}};
  EffectPass first{std::make_shared<const std::string>("void main() { o_color = texture(Picture, v_tex0.xy); }\n"), nullptr,
                   {{D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_SRCBLEND, gfx::D3DBLEND_ONE}},
                   {{0, gfx::D3DSAMP_ADDRESSU, gfx::D3DTADDRESS_CLAMP}}};
  EffectPass second{std::make_shared<const std::string>("void main() { o_color = vec4(1.0); }\n"), nullptr,
                    {{D3DRS_ALPHABLENDENABLE, 0}}, {}};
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

// What a draw sets after Keep is undone by Restore: every parameter's
// floats, the texture a pass binds (set, replaced or cleared) and the
// technique; a texture left unset stays unset.
TEST_F(EffectTest, RestorePutsBackWhatKeepHeld) {
  const auto picture = device.CreateTexture(4, 4, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
  const auto other = device.CreateTexture(4, 4, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
  const auto textureDrawn = [&](Effect& e) {
    e.Begin();
    e.BeginPass(0);
    const auto bound = device.GetTexture(0);
    e.EndPass();
    e.End();
    return bound;
  };
  for (const bool set : {true, false}) {
    SCOPED_TRACE(set);
    Effect e{device, TwoPassEffect()};
    if (set) e.SetTexture("Picture", picture);
    e.SetFloat("Amount", 0.5f);
    const Effect::Settings kept = e.Keep();
    const float scale[4] = {5, 6, 7, 8};
    e.SetFloatArray("Scale", scale, 4);
    e.SetFloat("Amount", 2);
    e.SetTexture("Picture", set ? nullptr : other);
    e.SetTechnique("Other");
    e.Restore(kept);
    EXPECT_EQ(e.Technique(), "Main");
    EXPECT_EQ(*e.GetFloats("Scale"), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(*e.GetFloats("Amount"), (std::vector<float>{0.5f}));
    EXPECT_EQ(textureDrawn(e), set ? picture : nullptr);
  }
}

// A technique replaces what it covers only in one pass that writes its
// pixels whole: blending and alpha test off, no channel masked, nothing
// discarded. Of two techniques of one name, the one SetTechnique takes counts.
TEST(EffectReplaces, OnlyOneWholeWritingPassReplaces) {
  const auto body = std::make_shared<const std::string>("void main() { o_color = vec4(1.0); }\n");
  const auto discarding = std::make_shared<const std::string>("void main() { if (v_tex0.x > 0.5) discard; o_color = vec4(1.0); }\n");
  const EffectPass opaque{body, nullptr, {{D3DRS_ALPHABLENDENABLE, 0}}, {}};
  EffectPass blended = opaque, unstated = opaque, masked = opaque, tested = opaque, untested = opaque, cut = opaque;
  blended.render_states = {{D3DRS_ALPHABLENDENABLE, 1}};
  unstated.render_states = {};  // blending as the caller left it
  masked.render_states.push_back({gfx::D3DRS_COLORWRITEENABLE, 0x7});
  tested.render_states.push_back({gfx::D3DRS_ALPHATESTENABLE, 1});
  untested.render_states.push_back({gfx::D3DRS_ALPHATESTENABLE, 0});
  cut.fragment = discarding;
  auto d = std::make_shared<EffectDescription>();
  d->techniques = {{"Opaque", {opaque}},     {"Blended", {blended}},   {"Unstated", {unstated}},
                   {"Masked", {masked}},     {"Tested", {tested}},     {"Untested", {untested}},
                   {"Discards", {cut}},      {"TwoPasses", {opaque, opaque}}, {"Twice", {opaque}},
                   {"Twice", {blended}},     {"None", {}}};
  gfx::RecordingDevice device{8, 8};
  const Effect effect{device, d};
  const struct {
    const char* technique;
    bool replaces;
  } cases[] = {{"Opaque", true},  {"Blended", false},   {"Unstated", false}, {"Masked", false},
               {"Tested", false}, {"Untested", true},   {"Discards", false}, {"TwoPasses", false},
               {"Twice", false},  {"None", false},      {"Missing", false}};
  for (const auto& c : cases) EXPECT_EQ(effect.Replaces(c.technique), c.replaces) << c.technique;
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
  const std::string bound = "const float zor_bound_Picture = 1.0;\n";
  EXPECT_NE(program->FragmentMain().find(bound), std::string::npos);
  EXPECT_NE(program->VertexMain().find(bound), std::string::npos);
  effect.EndPass();
  EXPECT_FALSE(device.GetShaderProgram());
  // The shader is told that none is bound, in a program of its own; binding
  // one again goes back to the first.
  effect.SetTexture("Picture", nullptr);
  effect.BeginPass(0);
  const auto unbound = device.GetShaderProgram();
  ASSERT_TRUE(unbound);
  EXPECT_NE(unbound, program);
  EXPECT_NE(unbound->FragmentMain().find("const float zor_bound_Picture = 0.0;\n"), std::string::npos);
  EXPECT_EQ(unbound->Floats().at("Amount"), (std::vector<float>{0.5f}));
  effect.EndPass();
  effect.SetTexture("Picture", picture);
  effect.BeginPass(0);
  EXPECT_EQ(device.GetShaderProgram(), program);
  effect.EndPass();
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

TEST_F(EffectTest, APassThatSamplesStage0LeavesTheCallersTextureThere) {
  auto d = std::make_shared<EffectDescription>();
  d->parameters = {{"Picture", 0, {}}};
  EffectPass reads;
  reads.fragment = std::make_shared<const std::string>("void main() { o_color = texture(zor_Stage0, v_tex0.xy); }\n");
  reads.samples_stage0 = true;
  d->techniques = {{"Reads", {reads}}};
  Effect effect(device, d);
  auto texture = [&] { return device.CreateTexture(4, 4, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED); };
  const auto callers = texture(), picture = texture(), before = texture(), drawn = texture();
  device.SetTexture(0, callers);
  device.SetTexture(1, before);
  effect.SetTexture("Picture", picture);

  ASSERT_EQ(effect.Begin(), 1u);
  effect.BeginPass(0);
  const auto program = device.GetShaderProgram();
  ASSERT_TRUE(program);
  EXPECT_EQ(program->Samplers().at("zor_Stage0"), 0);
  EXPECT_EQ(program->Samplers().at("Picture"), 1);
  EXPECT_NE(program->FragmentMain().find("uniform sampler2D zor_Stage0;"), std::string::npos);
  EXPECT_EQ(device.GetTexture(0), callers);
  EXPECT_EQ(device.GetTexture(1), picture);
  device.SetTexture(0, drawn);  // what a draw service sets inside the pass stays
  effect.EndPass();
  effect.End();
  EXPECT_EQ(device.GetTexture(0), drawn);
  EXPECT_EQ(device.GetTexture(1), before);
}

// Every pass of every technique gets its program ahead, once, and the variant
// for the outside of hinted bounds where the pass reads zor_outside; the
// passes then draw through those very programs when their vertices go through
// the transforms and the textures they read are set, whether the textures
// they do not read are set or not.
TEST(EffectAhead, EveryPassIsMadeOnceAndItsDrawsFindIt) {
  test::PreLoadingDevice device(32, 32);
  auto description = std::make_shared<EffectDescription>(*TwoPassEffect());
  EffectPass edged;
  edged.fragment = std::make_shared<const std::string>("void main() { o_color = vec4(zor_outside); }\n");
  description->techniques.push_back({"Edged", {edged}});
  Effect effect(device, description);
  int calls = 0;
  while (effect.PrepareProgram()) ASSERT_LE(++calls, 6);
  // Main's two passes, Other's, OwnMatrix's and Edged's with its outside variant.
  ASSERT_EQ(device.made.size(), 6u);
  EXPECT_FALSE(effect.PrepareProgram());
  EXPECT_EQ(device.made.size(), 6u);

  auto picture = device.CreateTexture(4, 4, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
  effect.SetTexture("Picture", picture);
  auto drawn = [&](const char* technique, uint32_t pass) {
    effect.SetTechnique(technique);
    effect.Begin();
    effect.BeginPass(pass);
    const std::pair<const gfx::ShaderProgram*, const gfx::ShaderProgram*> programs{
        device.GetShaderProgram().get(), device.State().shader_outside.get()};
    effect.End();
    return programs;
  };
  device.SetFVF(gfx::D3DFVF_XYZ | gfx::D3DFVF_TEX1);
  EXPECT_EQ(drawn("Main", 0).first, device.made[0]);
  EXPECT_EQ(drawn("Main", 1).first, device.made[1]);
  EXPECT_EQ(drawn("Other", 0).first, device.made[2]);
  {
    gfx::ScopedDrawBounds bounds(&device, gfx::D3DRECT{0, 0, 8, 8}, true);
    EXPECT_EQ(drawn("Edged", 0), std::make_pair(device.made[4], device.made[5]));
  }
  // A pass with its own vertex stage ignores the vertex format.
  device.SetFVF(gfx::D3DFVF_XYZRHW | gfx::D3DFVF_TEX1);
  EXPECT_EQ(drawn("OwnMatrix", 0).first, device.made[3]);
  // Pre-transformed vertices need a program of their own, made at the draw;
  // so does a pass drawn without a texture it reads.
  auto made_ahead = [&](const gfx::ShaderProgram* p) {
    return std::find(device.made.begin(), device.made.end(), p) != device.made.end();
  };
  EXPECT_FALSE(made_ahead(drawn("Main", 0).first));
  device.SetFVF(gfx::D3DFVF_XYZ | gfx::D3DFVF_TEX1);
  effect.SetTexture("Picture", nullptr);
  EXPECT_FALSE(made_ahead(drawn("Main", 0).first));
  // Main's second pass does not read the picture: it draws without it
  // through the program made ahead.
  EXPECT_EQ(drawn("Main", 1).first, device.made[1]);
}

// Draws noted to leave a texture unset find their programs made ahead too:
// those of the passes that read it, the others' serving them already.
TEST(EffectAhead, DrawsNotedToLeaveATextureUnsetFindTheirProgramsMadeAhead) {
  test::PreLoadingDevice device(32, 32);
  Effect effect(device, TwoPassEffect());
  effect.ExpectDrawsWithout({"Amount"});  // not a texture: nothing
  effect.ExpectDrawsWithout({"Picture"});
  effect.ExpectDrawsWithout({"Picture"});
  while (effect.PrepareProgram()) ASSERT_LE(device.made.size(), 5u);
  // Main's two passes, Other's and OwnMatrix's, and Main's first without the picture.
  ASSERT_EQ(device.made.size(), 5u);
  device.SetFVF(gfx::D3DFVF_XYZ | gfx::D3DFVF_TEX1);
  auto picture = device.CreateTexture(4, 4, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
  for (const auto& texture : {picture, std::shared_ptr<gfx::Texture>()}) {
    effect.SetTexture("Picture", texture);
    effect.Begin();
    effect.BeginPass(0);
    EXPECT_NE(std::find(device.made.begin(), device.made.end(), device.GetShaderProgram().get()), device.made.end());
    effect.End();
  }
}

// Draws noted to leave several textures unset at once find their programs
// made ahead: one program per pass for each set noted, told apart by the
// textures the pass reads; a texture left unset alone, not noted, does not.
TEST(EffectAhead, DrawsNotedToLeaveSeveralTexturesUnsetFindTheirProgramsMadeAhead) {
  test::PreLoadingDevice device(32, 32);
  auto d = std::make_shared<EffectDescription>();
  d->parameters = {{"Picture", 0, {}}, {"Scale", 1, {}}, {"Mask", 0, {}}, {"Noise", 0, {}}};
  const auto pass = [](const char* body) { return EffectPass{std::make_shared<const std::string>(body), nullptr, {}, {}}; };
  d->techniques = {
      {"Main", {pass("void main() { o_color = texture(Picture, v_tex0.xy) * texture(Mask, v_tex0.xy)"
                     " + texture(Noise, v_tex0.xy); }\n")}},
      {"Copy", {pass("void main() { o_color = texture(Picture, v_tex0.xy) * texture(Mask, v_tex0.xy); }\n")}}};
  Effect effect(device, d);
  effect.ExpectDrawsWithout({"Mask", "Noise"});
  effect.ExpectDrawsWithout({"Noise"});
  effect.ExpectDrawsWithout({"Scale", "Noise"});  // the same set: a number counts for nothing
  while (effect.PrepareProgram()) ASSERT_LE(device.made.size(), 5u);
  // Both passes with everything set and without mask and noise; Main without
  // the noise (Copy's program for that is the one with everything set).
  ASSERT_EQ(device.made.size(), 5u);

  device.SetFVF(gfx::D3DFVF_XYZ | gfx::D3DFVF_TEX1);
  auto texture = [&] { return device.CreateTexture(4, 4, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED); };
  const auto picture = texture(), mask = texture(), noise = texture();
  struct Case {
    const char* technique;
    bool mask, noise, ahead;
  };
  for (const Case& c : {Case{"Main", true, true, true}, Case{"Main", false, false, true}, Case{"Main", true, false, true},
                        Case{"Main", false, true, false}, Case{"Copy", false, false, true},
                        Case{"Copy", false, true, true}, Case{"Copy", true, false, true}}) {
    SCOPED_TRACE(std::string(c.technique) + (c.mask ? " mask" : "") + (c.noise ? " noise" : ""));
    effect.SetTexture("Picture", picture);
    effect.SetTexture("Mask", c.mask ? mask : nullptr);
    effect.SetTexture("Noise", c.noise ? noise : nullptr);
    effect.SetTechnique(c.technique);
    effect.Begin();
    effect.BeginPass(0);
    const gfx::ShaderProgram* drawn = device.GetShaderProgram().get();
    EXPECT_EQ(std::find(device.made.begin(), device.made.end(), drawn) != device.made.end(), c.ahead);
    effect.End();
  }
}

// A description of one technique called `technique` over a texture parameter.
std::shared_ptr<EffectDescription> OneTechnique(const char* technique) {
  auto d = std::make_shared<EffectDescription>();
  d->parameters = {{"Texture", 0, {}}};
  EffectPass white;
  white.fragment = std::make_shared<const std::string>("void main() { o_color = vec4(1.0); }\n");
  d->techniques = {{technique, {white}}};
  return d;
}

TEST(EffectRegistry, FamiliesRegisterByIdAndByNameAndTwiceIsHarmless) {
  EXPECT_EQ(FindEffectFamily(202)->family, "GaussianBlur");  // built in
  const auto first = OneTechnique("First");
  ASSERT_TRUE(RegisterEffectFamily(61001, "RegistryTestA", first));
  const EffectFamily* a = FindEffectFamily(61001);
  ASSERT_TRUE(a);
  EXPECT_EQ(FindEffectFamily("RegistryTestA"), a);
  EXPECT_EQ(a->description, first);
  // The same again, even with another description: kept as it was.
  EXPECT_TRUE(RegisterEffectFamily(61001, "RegistryTestA", first));
  EXPECT_TRUE(RegisterEffectFamily(61001, "RegistryTestA", OneTechnique("Second")));
  EXPECT_EQ(FindEffectFamily(61001), a);
  EXPECT_EQ(a->description, first);
  // An id or a name another effect holds, no name, no description: refused.
  EXPECT_FALSE(RegisterEffectFamily(61001, "RegistryTestB", first));
  EXPECT_FALSE(RegisterEffectFamily(61002, "RegistryTestA", first));
  EXPECT_FALSE(RegisterEffectFamily(202, "RegistryTestC", first));
  EXPECT_FALSE(RegisterEffectFamily(61003, "", first));
  EXPECT_FALSE(RegisterEffectFamily(61004, "RegistryTestD", nullptr));
  for (uint32_t id : {61002u, 61003u, 61004u}) EXPECT_FALSE(FindEffectFamily(id)) << id;
  EXPECT_FALSE(FindEffectFamily("RegistryTestB"));
  // A family without a resource id is found by name only.
  EXPECT_TRUE(RegisterEffectFamily(0, "RegistryTestNoId", first));
  EXPECT_TRUE(RegisterEffectFamily(0, "RegistryTestNoId", first));
  EXPECT_TRUE(FindEffectFamily("RegistryTestNoId"));
  EXPECT_FALSE(FindEffectFamily(0));
}

TEST(EffectRegistry, FamiliesAddTechniquesToARegisteredEffect) {
  gfx::RecordingDevice device{32, 32};
  EffectCache cache(device);
  ASSERT_TRUE(RegisterEffectFamily(61010, "RegistryTestGrow", OneTechnique("Base")));
  const auto earlier = cache.Get(61010);
  const EffectPass base = FindEffectFamily(61010)->description->techniques[0].passes[0];

  EffectDescription glow;
  glow.parameters = {{"GlowColor", 4, {1, 0.5f, 0, 1}}, {"Texture", 4, {}}};
  glow.techniques = {{"Glow", {base}}, {"Base", {}}};
  ASSERT_TRUE(AddEffectTechniques("RegistryTestGrow", glow));
  ASSERT_TRUE(AddEffectTechniques("RegistryTestGrow", glow));  // twice: nothing more
  EXPECT_FALSE(AddEffectTechniques("NoSuchFamily", glow));

  const EffectDescription& grown = *FindEffectFamily(61010)->description;
  ASSERT_EQ(grown.techniques.size(), 2u);
  EXPECT_EQ(grown.techniques[0].name, "Base");
  EXPECT_EQ(grown.techniques[0].passes.size(), 1u);  // names it had stay as they were
  EXPECT_EQ(grown.techniques[1].name, "Glow");
  ASSERT_EQ(grown.parameters.size(), 2u);
  EXPECT_TRUE(grown.parameters[0].IsTexture());
  EXPECT_EQ(grown.parameters[1].name, "GlowColor");

  Effect now(device, FindEffectFamily(61010)->description);
  now.SetTechnique("Glow");
  EXPECT_EQ(now.Technique(), "Glow");
  EXPECT_EQ(*now.GetFloats("GlowColor"), (std::vector<float>{1, 0.5f, 0, 1}));
  // An instance made before keeps the description it was made from.
  EXPECT_EQ(cache.Get(61010), earlier);
  earlier->SetTechnique("Glow");
  EXPECT_EQ(earlier->Technique(), "Base");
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
