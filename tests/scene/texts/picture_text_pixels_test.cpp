// The picture text and the 3D text drawn on the OpenGL device of a hidden
// window, read back pixel by pixel.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "player/render/slide_renderer.h"
#include "scene/texts/picture_text.h"
#include "scene/texts/text_3d.h"
#include "tests/scene/texts/picture_text_fixtures.h"
#include "tests/support/player_gl_fixture.h"

namespace zor::test {
namespace {

class TextPixelsTest : public PlayerGlTest {
 protected:
  static constexpr int kW = 200, kH = 200;

  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped()) return;
    OpenPlayerDevice(kW, kH);
    if (HasFatalFailure()) return;
    document_.ViewSettings().pictureWidth = kW;
    document_.ViewSettings().pictureHeight = kH;
    document_.MakeCurrent();
    picture_ = ShowPlainPicture(renderer_, kW, kH, 0xFF000000);
  }
  // The object drawn once over black.
  void Render(TQ_ABObj& object) {
    object.Update(0.0f);
    device_->BeginScene();
    device_->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    object.Draw(renderer_);
    device_->EndScene();
  }
  static int Brightness(uint32_t argb) { return int(argb >> 16 & 0xFF) + int(argb >> 8 & 0xFF) + int(argb & 0xFF); }

  TQ_2D_Light renderer_;
  TextureRef picture_;
};

// Two letters, each a square seen from both sides: the first turned towards
// the light, the second away from it.
TEST_F(TextPixelsTest, LettersFacingTheLightAreBrighter) {
  GlyphMeshRecord mesh(0);
  for (uint32_t letter = 0; letter < 2; ++letter) {
    const float x = 20.0f * float(letter), nz = letter == 0 ? 1.0f : -1.0f;
    const uint16_t first = uint16_t(mesh.vertices);
    for (const auto& [px, py] : {std::pair{x, 0.f}, std::pair{x + 10, 0.f}, std::pair{x, 10.f}, std::pair{x + 10, 10.f}}) {
      mesh.vertexFloats.insert(mesh.vertexFloats.end(), {px, py, 0.f, 0.f, 0.f, nz});
      ++mesh.vertices;
    }
    for (uint16_t i : {0, 1, 2, 2, 1, 3, 0, 2, 1, 1, 2, 3}) mesh.indices.push_back(uint16_t(first + i));
    for (int face = 0; face < 4; ++face) mesh.attributes.push_back(letter + 1);
    mesh.faces += 4;
  }
  ByteFixture f;
  f.Level(u"ZOR_3DTex", 2).F32(100).F32(100).F32(0).U32(0).I32(1).U32(0).U32(90).U32(90);
  f.I32(0).I32(0).U32(0).U32(1).I32(0).I32(0).U32(0).U32(100).U32(0).U32(0);
  mesh.Write(f);
  for (float v : {0.f, 0.f, 0.f, 0.f, 10.f, 0.f, 30.f, 0.f, 0.f, 30.f, 10.f, 0.f}) f.F32(v);
  f.U32(2);
  for (float x : {0.f, 20.f})
    for (float v : {x, 0.f, 0.f, x, 10.f, 0.f, x + 10, 0.f, 0.f, x + 10, 10.f, 0.f}) f.F32(v);
  f.U32(0).I32(0);
  f.Level(u"ZOR_Text", 1).I32(2).Wide(u"AB").I32(1).Wide(u"Arial").U32(4).I32(700).I32(0).U32(0xFFFFFF).U32(0);
  f.I32(0).I32(0).I32(0);
  Tail(f, u"3d");
  const auto text = ReadAs<ZOR_3DTex>(f);
  ASSERT_TRUE(text);
  ASSERT_TRUE(text->mesh);
  auto object = text->CreateRenderObject();
  Render(*object);
  // The text is 120 x 40 pixels about (100, 100): letter 1 about x = 60,
  // letter 2 about x = 140.
  const int lit = Brightness(Pixel(60, 100)), away = Brightness(Pixel(140, 100));
  EXPECT_GT(lit, 600) << std::hex << Pixel(60, 100);
  EXPECT_LT(away, lit - 300) << std::hex << Pixel(140, 100);
  EXPECT_EQ(Pixel(100, 100) & 0xFFFFFF, 0u) << "between the letters";
}

// A picture text with green letters over its background picture: letters
// where the text picture covers, the background elsewhere; hidden, only the
// background.
TEST_F(TextPixelsTest, PictureTextLettersOverTheirBackground) {
  // A 16 x 16 text picture, its left half covered; a blue background.
  std::vector<uint32_t> letters(16 * 16, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) letters[size_t(y) * 16 + x] = 0xFFFFFFFF;
  const LinkKey keys[3] = {{u"text.png", 1}, {u"look.png", 2}, {u"back.png", 3}};
  const TextureRef pictures[3] = {MakeTexture(16, 16, letters), nullptr, MakeTexture(4, 4, std::vector<uint32_t>(16, 0xFF0000FF))};
  for (int i : {0, 2}) {
    FrameTextureSet& set = document_.GetImageTextures(keys[i], 1);
    set.textures = {pictures[i]};
    set.delays = {0};
    set.width = set.height = set.textureWidth = set.textureHeight = i == 0 ? 16 : 4;
  }
  ZOR_2DTex text;
  text.effectLink.SetKey({u"common_res.dll", 5003});
  const Vec3 corners[4] = {{50, 50, 0}, {50, 150, 0}, {150, 50, 0}, {150, 150, 0}};
  for (int i = 0; i < 4; ++i) text.placement.corners[size_t(i)].value = corners[i];
  for (int i : {0, 2}) text.textPictures.value.links.push_back(std::make_unique<TQ_ImageFileLink>(keys[i]));
  text.textPictures.value.links.insert(text.textPictures.value.links.begin() + 1,
                                       std::make_unique<TQ_ImageFileLink>(keys[1]));
  text.style.font.colour.colour.value = 0x0000FF00;  // green
  // A picture 100 pixels wide shows 100 texels: stretch the quad's
  // coordinates to the whole 16-texel picture.
  auto object = text.CreateRenderObject();
  auto& copy = static_cast<ZOR_2DTex&>(static_cast<ZOR_TextObj&>(*object).Text());
  ASSERT_TRUE(copy.effect);
  copy.layout = LayOutPictureText(copy.placement, copy.entries[0], &copy.entries[2], 0, 0);
  copy.layout.text[1].u = copy.layout.text[3].u = 1;
  copy.layout.text[2].v = copy.layout.text[3].v = 1;
  copy.textQuad.FillBilinear(copy.layout.text[0], copy.layout.text[1], copy.layout.text[2], copy.layout.text[3]);
  Render(*object);
  EXPECT_EQ(Pixel(70, 100) & 0xFFFFFF, 0x00FF00u) << std::hex << Pixel(70, 100);
  EXPECT_EQ(Pixel(130, 100) & 0xFFFFFF, 0x0000FFu) << std::hex << Pixel(130, 100);
  EXPECT_EQ(Pixel(20, 20) & 0xFFFFFF, 0u) << std::hex << Pixel(20, 20);
}

}  // namespace
}  // namespace zor::test
