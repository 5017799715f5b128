// What the 3D objects hand the device, on the recording device: the parts'
// node lists, the wings' cull modes and the meshes each part draws.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/document/doc_res_manager.h"
#include "player/render/slide_renderer.h"
#include "scene/objects3d/angles.h"
#include "scene/objects3d/butterfly.h"
#include "scene/objects3d/clock.h"
#include "scene/objects3d/falling_objects.h"
#include "tests/player/render_fixture.h"
#include "tests/scene/sprites/sprite_fixture.h"
#include "tests/support/picture_fixtures.h"

namespace zor {
namespace {

using gfx::RecordedDraw;

// An .X text mesh of `triangles` separate triangles, each 10 units across.
std::string XTriangles(int triangles) {
  // Vertex i lies at z = i / 3, with x = 10 on a triangle's second corner and y = 10 on its third,
  // so the second triangle has the corners (0,0,1), (10,0,1) and (0,10,1). An entry closes with
  // ";" and then takes "," before a further entry or a second ";" at the end of the list.
  std::string s = "xof 0303txt 0032\nMesh {\n " + std::to_string(3 * triangles) + ";\n";
  for (int i = 0; i < 3 * triangles; ++i)
    s += " " + std::to_string(i % 3 == 1 ? 10 : 0) + ";" + std::to_string(i % 3 == 2 ? 10 : 0) + ";" +
         std::to_string(i / 3) + ";" + (i + 1 < 3 * triangles ? "," : ";") + "\n";
  s += " " + std::to_string(triangles) + ";\n";
  // Triangle i uses vertices 3i to 3i + 2 and shares none, e.g. "3;3,4,5;" for the second.
  for (int i = 0; i < triangles; ++i)
    s += " 3;" + std::to_string(3 * i) + "," + std::to_string(3 * i + 1) + "," + std::to_string(3 * i + 2) + ";" +
         (i + 1 < triangles ? "," : ";") + "\n";
  return s + "}\n";
}

// The bytes are copied, so a temporary string will do, and size is taken from the same string so
// that the two agree.
void Fill(EmbeddedFile& record, const std::string& bytes, std::u16string_view path) {
  record.path = path;
  record.bytes.assign(bytes.begin(), bytes.end());
  record.size = uint32_t(bytes.size());
}

std::string Picture() {
  const std::vector<uint8_t> png = test::EncodePicture(test::PictureFile::Png, 4, 4, std::vector<uint32_t>(16, 0xFF00FF00), true);
  return {png.begin(), png.end()};
}

// A document that carries the module's butterfly meshes (body: one triangle,
// wing: two) and the textures of both pictures, as a project that stored
// them would.
class Object3dDraw : public test::RecordingRenderTest {
 protected:
  void SetUp() override {
    RecordingRenderTest::SetUp();
    document_.ViewSettings().pictureWidth = 400;
    document_.ViewSettings().pictureHeight = 300;
    // The document becomes current before a test builds an object, because the constructors
    // receive link keys but no document to look them up in.
    document_.MakeCurrent();
    // Butterflies() sets no mesh keys, so these two have to match the constructor's defaults. The
    // different triangle counts let a test tell a body draw (1) from a wing draw (2).
    Carry({u"common_res.dll", 68}, XTriangles(1), u"body.x");
    Carry({u"common_res.dll", 69}, XTriangles(2), u"wing.x");
    for (const LinkKey& picture : {LinkKey{u"body.png", 1}, LinkKey{u"wing.png", 2}}) {
      // The loader gets a view into this string, which has to live until the call returns.
      const std::string png = Picture();
      document_.GetTextures(picture).textures = {
          ResourceCache::LoadTextureMemory({reinterpret_cast<const uint8_t*>(png.data()), png.size()}).texture};
    }
  }
  // document_ is destroyed with the fixture, so it must stop being the current document before
  // that.
  void TearDown() override {
    SetCurrentDocument(nullptr);
    RecordingRenderTest::TearDown();
  }
  void Carry(const LinkKey& key, const std::string& bytes, std::u16string_view path) {
    Fill(document_.GetLinkFiles(key).emplace_back(), bytes, path);
  }
  // The constructor is local and gone once this returns, so the render object has to work without
  // it.
  std::unique_ptr<TQ_ABObj> Butterflies(uint32_t count) {
    TQ_ButterflyConstructor butterflies;
    butterflies.count.value = count;
    butterflies.bodyPicture.SetKey({u"body.png", 1});
    butterflies.picture.SetKey({u"wing.png", 2});
    return butterflies.CreateRenderObject();
  }

  TQ_DocResManager document_;
  TQ_2D_Light renderer_;
  test::RandScope rand_{1};
};

TEST_F(Object3dDraw, PartsListTheirNodesAndDrawTheirOwnMeshes) {
  auto object = Butterflies(2);
  auto& array = static_cast<TQ_3DObjArray&>(*object);
  MeshParts& parts = array.Parts();
  ASSERT_EQ(parts.size(), 2u);
  const InstanceList& instances = array.Instances();
  // The body part draws at the instance nodes themselves, the wing part at their two children,
  // butterfly by butterfly: 2 instances give 2 body nodes and 4 wing nodes.
  EXPECT_EQ(parts[0]->instances, instances);
  EXPECT_EQ(parts[1]->instances, (std::vector<TransformNode*>{instances[0]->children[0], instances[0]->children[1],
                                                              instances[1]->children[0], instances[1]->children[1]}));
  EXPECT_FALSE(parts[0]->alpha);
  EXPECT_TRUE(parts[1]->alpha);
  // Two resources of one module are two meshes.
  EXPECT_EQ(parts[0]->triangleCount, 1u);
  EXPECT_EQ(parts[1]->triangleCount, 2u);

  object->Update(0.1f);
  object->Draw(renderer_);
  const std::vector<RecordedDraw>& draws = Device().Draws();
  // Two bodies once; four wings, each from both sides.
  ASSERT_EQ(draws.size(), 2u + 8u);
  for (size_t i = 0; i < draws.size(); ++i) {
    SCOPED_TRACE(i);
    // Draws come part by part: 0 and 1 are the bodies, 2 to 9 the wings. Comparing the buffer's
    // address as well shows which mesh was bound, not just how large it was.
    EXPECT_EQ(draws[i].call.primitive_count, i < 2 ? 1u : 2u);
    EXPECT_EQ(draws[i].call.vertex_buffer, i < 2 ? parts[0]->vertices.buffer.get() : parts[1]->vertices.buffer.get());
  }
}

// A wing facing the viewer draws its front first; the flap's sign turns which
// side that is, and the mirrored wing always the other way.
TEST_F(Object3dDraw, WingCullingFollowsTheFlap) {
  auto object = Butterflies(1);
  auto& array = static_cast<TQ_3DObjArray&>(*object);
  auto* flight = static_cast<AC_Butterfly*>(array.Instances()[0]->transformSource.get());
  for (float flap : {30.0f, -30.0f}) {
    SCOPED_TRACE(flap);
    // Without this the second round would still find the five draws of the first and fail the
    // count below.
    Device().ClearLog();
    flight->flap = flap;
    // Zero flap speed and an unchanged time hold the wings at the angle just set.
    flight->flapSpeed = 0.0f;
    object->Update(0.0f);
    object->Draw(renderer_);
    const std::vector<RecordedDraw>& draws = Device().Draws();
    ASSERT_EQ(draws.size(), 5u);
    const uint32_t front = flap > 0 ? gfx::D3DCULL_CCW : gfx::D3DCULL_CW;
    const uint32_t back = flap > 0 ? gfx::D3DCULL_CW : gfx::D3DCULL_CCW;
    // Draw 0 is the body, so the wings start at 1. At flap 30 the modes run CCW, CW, CW, CCW; at
    // -30 they run CW, CCW, CCW, CW.
    EXPECT_EQ(draws[1].state.render[gfx::D3DRS_CULLMODE], front);
    EXPECT_EQ(draws[2].state.render[gfx::D3DRS_CULLMODE], back);
    EXPECT_EQ(draws[3].state.render[gfx::D3DRS_CULLMODE], back);
    EXPECT_EQ(draws[4].state.render[gfx::D3DRS_CULLMODE], front);
  }
}

// Falling copies draw through the two-sided service; the product order turns
// the model about its centre before it swings and moves to its place.
TEST_F(Object3dDraw, FallingCopiesDrawTwiceEachInTheirOrder) {
  TQ_3D_in_2D_array_Constructor leaves;
  leaves.count.value = 3;
  leaves.params.size.value = 20;
  Fill(leaves.meshFile, XTriangles(2), u"leaf.x");
  Fill(leaves.pictureFile, Picture(), u"leaf.png");
  auto object = leaves.CreateRenderObject();
  auto& array = static_cast<TQ_3D_in_2D_array&>(*object);
  MeshData& part = array.Part();
  // The radius is a divisor in the expected scale below, so a zero here would make the rest of the
  // test meaningless.
  ASSERT_GT(part.node.radius, 0.0f);
  for (TransformNode* copy : part.node.children) {
    EXPECT_EQ(copy->radius, part.node.radius);
    EXPECT_EQ(copy->local, MatrixTranslation(-part.node.center.x, -part.node.center.y, -part.node.center.z));
  }
  object->Update(0.05f);
  TransformNode* first = part.node.children[0];
  const auto& leaf = static_cast<const TQ_LeafFallAnim&>(*first->transformSource);
  // The size spans the model's diameter: size 20 asks for a radius of 10, hence 10 / radius.
  const float s = 10.0f / part.node.radius;
  using objects3d::RotationX, objects3d::RotationY, objects3d::RotationZ;
  // Factors apply from left to right. The spins go in the order 0, 2, 1, and rotations do not
  // commute, so the order matters. The shift by 50 along z comes before the two swings, which
  // therefore carry the copy around a point 50 units away.
  const Matrix expected = first->local * MatrixScaling(s, s, s) * RotationX(leaf.turns[0].angle) *
                          RotationZ(leaf.turns[2].angle) * RotationY(leaf.turns[1].angle) *
                          MatrixTranslation(0, 0, 50) * RotationY(leaf.turns[3].angle) * RotationX(leaf.turns[4].angle) *
                          MatrixTranslation(leaf.position.x, leaf.position.y, 0);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(first->world.m[r][c], expected.m[r][c], 1e-3f);
  object->Draw(renderer_);
  const std::vector<RecordedDraw>& draws = Device().Draws();
  ASSERT_EQ(draws.size(), 6u);
  EXPECT_EQ(draws[0].state.render[gfx::D3DRS_CULLMODE], gfx::D3DCULL_CCW);
  EXPECT_EQ(draws[1].state.render[gfx::D3DRS_CULLMODE], gfx::D3DCULL_CW);
  EXPECT_EQ(draws[0].state.stage[0][gfx::D3DTSS_COLOROP], gfx::D3DTOP_SELECTARG1);

  // With no copies the object is still created and can be drawn; it just issues no calls.
  leaves.count.value = 0;
  Device().ClearLog();
  leaves.CreateRenderObject()->Draw(renderer_);
  EXPECT_TRUE(Device().Draws().empty());
}

// A part whose mesh or picture did not load draws nothing.
TEST_F(Object3dDraw, PartsWithoutMeshOrPictureDrawNothing) {
  // The body has a picture but no mesh, while the wings lack their picture, so the two parts cover
  // one missing resource each.
  TQ_ButterflyConstructor butterflies;
  butterflies.bodyPicture.SetKey({u"body.png", 1});
  butterflies.bodyMesh.SetKey({u"missing.x", 0});
  butterflies.picture.SetKey({u"", 0});
  auto object = butterflies.CreateRenderObject();
  object->Update(0.1f);
  object->Draw(renderer_);
  EXPECT_TRUE(Device().Draws().empty());
}

}  // namespace
}  // namespace zor
