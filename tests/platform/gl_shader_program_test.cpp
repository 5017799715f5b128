// Caller-written GLSL programs drawn through the OpenGL device.
#include <optional>
#include <vector>

#include "tests/support/gl_device_fixture.h"

namespace zor::gfx {
namespace {

using testing::GlDeviceTest;

constexpr const char* kVertex = R"(
out vec2 uv;
void main() {
  uv = a_tex0.xy;
  gl_Position = zor_ClipToGl(u_world_view_proj * vec4(a_position.xyz, 1.0));
}
)";

constexpr const char* kFragment = R"(
uniform sampler2D Picture;
uniform vec4 Tint;
in vec2 uv;
out vec4 color;
void main() { color = texture(Picture, uv) * Tint; }
)";

struct Vertex {
  float x, y, z, u, v;
};
// The whole viewport, clockwise on screen.
constexpr Vertex kQuad[] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};

class GlShaderProgramTest : public GlDeviceTest {
 protected:
  void Draw() {
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, kQuad, sizeof(Vertex));
  }
};

TEST_F(GlShaderProgramTest, DrawsWithDeviceTransformsTexturesAndValues) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  auto program = device_->CreateShaderProgram(kVertex, kFragment);
  device_->SetTexture(1, MakeTexture(2, 1, {0xFFFF0000, 0xFF00FF00}));
  program->SetSampler("Picture", 1);
  const float tint[4] = {1, 1, 1, 1};
  program->SetFloats("Tint", tint, 4);
  const float half[2] = {0.5f, 0.5f};
  program->SetFloats("Tint", half, 2);  // z and w keep their values
  program->SetFloats("Unknown", half, 2);
  Matrix world;  // squeeze the quad into the left half
  world.m[0][0] = 0.5f;
  world.m[3][0] = -0.5f;
  device_->SetTransform(D3DTS_WORLD, world);
  device_->SetShaderProgram(program);
  Draw();
  EXPECT_TRUE(testing::Near(Pixel(4, 20), 0xFF800000)) << std::hex << Pixel(4, 20);
  EXPECT_TRUE(testing::Near(Pixel(28, 20), 0xFF008000)) << std::hex << Pixel(28, 20);
  EXPECT_EQ(Pixel(40, 20), 0xFF000000u);

  // Back to the fixed-function stages: white vertices, no texture on stage 0.
  device_->SetShaderProgram(nullptr);
  device_->SetRenderState(D3DRS_LIGHTING, 0);
  device_->SetTransform(D3DTS_WORLD, Matrix{});
  Draw();
  EXPECT_EQ(Pixel(40, 20), 0xFFFFFFFFu);
}

// Half red drawn over blue through the program, half green through its
// outside variant: which pixels each reaches under each kind of hint.
TEST_F(GlShaderProgramTest, OutsideVariantDrawsAroundHintedBoundsOnlyWhenPromised) {
  constexpr const char* kFlat = "uniform vec4 Tint;\nout vec4 color;\nvoid main() { color = Tint; }\n";
  auto program = device_->CreateShaderProgram(kVertex, kFlat);
  auto variant = device_->CreateShaderProgram(kVertex, kFlat);
  const float red[4] = {1, 0, 0, 0.5f}, green[4] = {0, 1, 0, 0.5f};
  program->SetFloats("Tint", red, 4);
  variant->SetFloats("Tint", green, 4);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Half of 255 over opaque blue: the colour 128, blue 127, alpha 0.5 x 0.5
  // + 1 x 0.5 (191).
  const uint32_t blue = 0xFF0000FF, overRed = 0xBF80007F, overGreen = 0xBF00807F;
  const D3DRECT box{10, 6, 30, 20}, none{20, 20, 20, 30};
  struct Case {
    const char* what;
    std::optional<D3DRECT> bounds;
    bool promised, withVariant, ignored;
    uint32_t in, out;
  };
  const Case cases[] = {
      {"the variant around the box", box, true, true, false, overRed, overGreen},
      {"promised but no variant: drawn whole", box, true, false, false, overRed, overRed},
      {"a variant not promised: outside unchanged", box, false, true, false, overRed, blue},
      {"hints ignored: drawn whole", box, true, true, true, overRed, overRed},
      {"empty bounds: the variant everywhere", none, true, true, false, overGreen, overGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, blue, 1.0f, 0);
    device_->IgnoreDrawBoundsHints(c.ignored);
    device_->HintDrawBounds(c.bounds, c.promised);
    device_->SetShaderProgram(program, c.withVariant ? variant : nullptr);
    Draw();
    device_->HintDrawBounds(std::nullopt);
    const std::vector<uint32_t> p = Pixels();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool in = x >= box.x1 && x < box.x2 && y >= box.y1 && y < box.y2;
        const uint32_t want = in ? c.in : c.out, got = p[size_t(y) * kWidth + x];
        ASSERT_TRUE(testing::Near(got, want)) << x << "," << y << " " << std::hex << got << " want " << want;
      }
  }
}

TEST_F(GlShaderProgramTest, ProgramThatDoesNotCompileDrawsNothing) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device_->SetShaderProgram(device_->CreateShaderProgram("void main() { error }", kFragment));
  Draw();
  EXPECT_EQ(Pixel(10, 10), 0xFF000000u);
}

// A program made ahead of its first draw: the fixed-function draws between
// keep their own program, and the program then draws as one made at its draw
// (red at half alpha over white: 0.5 * red + 0.5 * white, alpha 0.5 * 0.5 + 1 * 0.5).
TEST_F(GlShaderProgramTest, AProgramMadeAheadLeavesTheFixedFunctionDrawsAlone) {
  device_->SetRenderState(D3DRS_LIGHTING, 0);
  Draw();  // the fixed-function program of these states is chosen
  constexpr const char* kFlat = "uniform vec4 Tint;\nout vec4 color;\nvoid main() { color = Tint; }\n";
  auto program = device_->CreateShaderProgram(kVertex, kFlat);
  const float red[4] = {1, 0, 0, 0.5f};
  program->SetFloats("Tint", red, 4);
  device_->PreLoad(*program);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
  Draw();  // the same states: white vertices, no texture
  EXPECT_EQ(Pixel(10, 10), 0xFFFFFFFFu) << std::hex << Pixel(10, 10);

  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device_->SetShaderProgram(program);
  Draw();
  EXPECT_TRUE(testing::Near(Pixel(10, 10), 0xBFFF8080)) << std::hex << Pixel(10, 10);
}

}  // namespace
}  // namespace zor::gfx
