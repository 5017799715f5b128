// The 3D objects drawn on the OpenGL device of a hidden window, with quads
// shaped like the module's meshes and plain white pictures, read back pixel
// by pixel: a butterfly's wings show whichever side faces the viewer, and the
// clock's hands follow the time of day.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/render/slide_renderer.h"
#include "scene/objects3d/butterfly.h"
#include "scene/objects3d/clock.h"
#include "tests/scene/sprites/sprite_fixture.h"
#include "tests/support/player_gl_fixture.h"

namespace zor {
namespace {

// An .X text quad in the xz plane from (x0, z0) to (x1, z1), the module's
// shape for wings and the clock.
std::string FlatQuad(float x0, float x1, float z0, float z1) {
  auto v = [](float x, float z, const char* end) {
    return " " + std::to_string(x) + ";0;" + std::to_string(z) + end;
  };
  return "xof 0303txt 0032\nMesh {\n 4;\n" + v(x0, z1, ",\n") + v(x1, z1, ",\n") + v(x0, z0, ",\n") +
         v(x1, z0, ";\n") + " 2;\n 3;0,1,2;,\n 3;2,1,3;;\n MeshTextureCoords {\n  4;\n  0;0;,\n  1;0;,\n  0;1;,\n  1;1;;\n }\n}\n";
}

class Object3dPixels : public test::PlayerGlTest {
 protected:
  static constexpr int kW = 300, kH = 300;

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
  // The document carries `mesh` for the mesh link and a plain white picture
  // for the picture link.
  void Carry(const LinkKey& mesh, const std::string& text, const LinkKey& picture) {
    EmbeddedFile& record = document_.GetLinkFiles(mesh).emplace_back();
    record.path = u"mesh.x";
    record.bytes.assign(text.begin(), text.end());
    record.size = uint32_t(text.size());
    document_.GetTextures(picture).textures = {MakeTexture(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF))};
  }
  // The object drawn once over black.
  std::vector<uint32_t> Render(TQ_ABObj& object) {
    object.Update(0.0f);
    device_->BeginScene();
    device_->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    object.Draw(renderer_);
    device_->EndScene();
    return Pixels();
  }
  // Lit pixels of the columns [x0, x1) and rows [y0, y1).
  static int Lit(const std::vector<uint32_t>& pixels, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += (pixels[size_t(y) * kW + x] & 0xFFFFFF) != 0;
    return n;
  }

  TQ_2D_Light renderer_;
  TextureRef picture_;
  test::RandScope rand_{1};
};

// A butterfly in the middle with its wings raised, seen from ahead and then
// turned to be seen from behind: the fronts of the wings face the viewer in
// one view, their backs in the other, and both wings show either way, one each
// side of the body, in equal measure.
TEST_F(Object3dPixels, ButterflyWingsShowFromBothSides) {
  Carry({u"wing.x", 1}, FlatQuad(0, 80, -45, 45), {u"wing.png", 2});
  TQ_ButterflyConstructor butterflies;
  butterflies.mesh.SetKey({u"wing.x", 1});
  butterflies.picture.SetKey({u"wing.png", 2});
  butterflies.size.SetValue(200);
  butterflies.bodyPicture.SetKey({u"", 0});  // wings only
  auto object = butterflies.CreateRenderObject();
  auto& array = static_cast<TQ_3DObjArray&>(*object);
  ASSERT_EQ(array.Instances().size(), 1u);
  auto* flight = static_cast<AC_Butterfly*>(array.Instances()[0]->transformSource.get());
  int lit[2];
  for (int turned : {0, 1}) {
    SCOPED_TRACE(turned);
    const float heading = turned ? -90.0f : 90.0f;
    flight->flap = 30.0f;
    flight->flapSpeed = 0.0f;
    flight->heading = {heading, heading, 0.0f};
    flight->position = {kW / 2.0f, kH / 2.0f, 0.0f};
    const std::vector<uint32_t> pixels = Render(*object);
    EXPECT_GT(Lit(pixels, 0, kW / 2 - 10, 0, kH), 500);
    EXPECT_GT(Lit(pixels, kW / 2 + 10, kW, 0, kH), 500);
    lit[turned] = Lit(pixels, 0, kW, 0, kH);
  }
  EXPECT_NEAR(lit[1], lit[0], lit[0] / 10);
}

// Only the hands drawn (the face has no picture), the clock in the middle:
// at 3:00 the hour hand lies right of the centre, at 9:00 left of it, and the
// minute hand points up at both.
TEST_F(Object3dPixels, ClockHandsFollowTheTime) {
  Carry({u"clock.x", 1}, FlatQuad(-50, 50, -50, 50), {u"hand.png", 2});
  TQ_ClockConstructor clock;
  clock.mesh.SetKey({u"clock.x", 1});
  clock.handPicture.SetKey({u"hand.png", 2});
  clock.size.SetValue(200);
  clock.picture.SetKey({u"", 0});  // hands only
  auto object = clock.CreateRenderObject();
  static int hour;
  const LocalTimeSource system = SetLocalTimeSource([](ClockTime& out) {
    out = {hour, 0, 0};
    return true;
  });
  for (int h : {3, 9}) {
    SCOPED_TRACE(h);
    hour = h;
    const std::vector<uint32_t> pixels = Render(*object);
    const int right = Lit(pixels, kW / 2 + 15, kW, kH / 2 - 10, kH / 2 + 10);
    const int left = Lit(pixels, 0, kW / 2 - 15, kH / 2 - 10, kH / 2 + 10);
    EXPECT_GT(h == 3 ? right : left, 20);
    EXPECT_EQ(h == 3 ? left : right, 0);
    EXPECT_GT(Lit(pixels, kW / 2 - 10, kW / 2 + 10, 0, kH / 2 - 15), 20);  // the minute hand
    EXPECT_EQ(Lit(pixels, kW / 2 - 10, kW / 2 + 10, kH / 2 + 15, kH), 0);
  }
  SetLocalTimeSource(system);
}

}  // namespace
}  // namespace zor
