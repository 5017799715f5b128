// Caller-written GLSL programs drawn through the OpenGL device.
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

TEST_F(GlShaderProgramTest, ProgramThatDoesNotCompileDrawsNothing) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device_->SetShaderProgram(device_->CreateShaderProgram("void main() { error }", kFragment));
  Draw();
  EXPECT_EQ(Pixel(10, 10), 0xFF000000u);
}

}  // namespace
}  // namespace zor::gfx
