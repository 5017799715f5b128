// Projects holding the 3D objects: saved with the mesh and picture bytes they
// use, loaded back, prepared and played on the recording device. With
// ZOR_WRITE_SEEDS set to a folder the projects are written there as fuzz seeds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/math/transform.h"
#include "platform/device/recording/recording_device.h"
#include "player/app/project_loader.h"
#include "player/device/device_record.h"
#include "player/render/render_context.h"
#include "player/show/slide_show.h"
#include "scene/objects3d/butterfly.h"
#include "scene/objects3d/clock.h"
#include "scene/objects3d/falling_objects.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/project_writer.h"
#include "tests/support/seed_play.h"

namespace zor::test {
namespace {

// Two triangles 20 units across in the xy plane, as .X text.
std::vector<uint8_t> SmallMesh() {
  const std::string text =
      "xof 0303txt 0032\nMesh {\n 4;\n -10;-10;0;,\n 10;-10;0;,\n -10;10;0;,\n 10;10;0;;\n"
      " 2;\n 3;0,1,2;,\n 3;2,1,3;;\n MeshTextureCoords {\n  4;\n  0;1;,\n  1;1;,\n  0;0;,\n  1;0;;\n }\n}\n";
  return {text.begin(), text.end()};
}

// A square 100 units across in the xz plane, as the clock's parts are
// modelled (the face node turns them upright).
std::vector<uint8_t> ClockMesh() {
  const std::string text =
      "xof 0303txt 0032\nMesh {\n 4;\n -50;0;-50;,\n 50;0;-50;,\n -50;0;50;,\n 50;0;50;;\n"
      " 2;\n 3;0,1,2;,\n 3;2,1,3;;\n MeshTextureCoords {\n  4;\n  0;1;,\n  1;1;,\n  0;0;,\n  1;0;;\n }\n}\n";
  return {text.begin(), text.end()};
}

void Carry(TQ_DocResManager& document, const LinkKey& key, std::vector<uint8_t> bytes) {
  EmbeddedFile record;
  record.path = key.path;
  record.size = uint32_t(bytes.size());
  record.bytes = std::move(bytes);
  AppendRecordCopy(document.GetLinkFiles(key), record);
}

std::unique_ptr<TQ_ABObj_Constructor> Seed(const std::string& name, const std::vector<uint8_t>& picture) {
  if (name == "butterflies") {
    auto butterflies = std::make_unique<TQ_ButterflyConstructor>();
    butterflies->count.value = 3;
    butterflies->bodyPicture.SetKey({u"body.png", 21});
    butterflies->bodyMesh.SetKey({u"body.x", 22});
    butterflies->picture.SetKey({u"wing.png", 23});
    butterflies->mesh.SetKey({u"wing.x", 24});
    return butterflies;
  }
  if (name == "clock") {
    auto clock = std::make_unique<TQ_ClockConstructor>();
    clock->placement.anchorX.value = 4;
    clock->placement.anchorY.value = 4;
    clock->size.value = 6;
    clock->picture.SetKey({u"face.png", 25});
    clock->handPicture.SetKey({u"hand.png", 26});
    clock->mesh.SetKey({u"clock.x", 27});
    return clock;
  }
  auto leaves = std::make_unique<TQ_3D_in_2D_array_Constructor>();
  leaves->count.value = 4;
  leaves->params.size.value = 4;
  leaves->params.drift.value = 30;
  leaves->params.driftChangeRate.value = 10;
  leaves->params.direction.SetAngle(270);
  const std::vector<uint8_t> mesh = SmallMesh();
  leaves->meshFile.path = u"leaf.x";
  leaves->meshFile.bytes = mesh;
  leaves->meshFile.size = uint32_t(mesh.size());
  leaves->pictureFile.path = u"leaf.png";
  leaves->pictureFile.bytes = picture;
  leaves->pictureFile.size = uint32_t(picture.size());
  return leaves;
}

std::string SeedProject(const std::string& name) {
  TQ_DocResManager document;
  TQ_SlideShow_Light show;
  const std::vector<uint8_t> dot = EncodePicture(PictureFile::Png, 4, 4, std::vector<uint32_t>(16, 0xFFFF8000), true);
  const std::vector<uint8_t> back = EncodePicture(PictureFile::Png, 8, 8, std::vector<uint32_t>(64, 0xFF204080), false);
  TQ_SafePtr<TQ_SlideContainer> slide = PictureSlide(document, {u"back.png", 20}, back);
  for (const LinkKey& key : {LinkKey{u"body.png", 21}, LinkKey{u"wing.png", 23}, LinkKey{u"face.png", 25},
                             LinkKey{u"hand.png", 26}})
    Carry(document, key, dot);
  for (const LinkKey& key : {LinkKey{u"body.x", 22}, LinkKey{u"wing.x", 24}}) Carry(document, key, SmallMesh());
  Carry(document, {u"clock.x", 27}, ClockMesh());
  slide->firstObjects.push_back(Seed(name, dot));
  show.slides.push_back(slide);
  return SaveProject(show, document);
}

TEST(Object3dProject, LoadAndPlay) {
  gfx::RecordingDevice device(64, 64);
  RenderContext context;
  context.MakeCurrent();
  for (const std::string name : {"butterflies", "clock", "falling_leaves"}) {
    SCOPED_TRACE(name);
    CurrentDeviceRecord().device = &device;
    std::unique_ptr<ShowRoot> root = PlaySeed("objects3d_" + name, SeedProject(name), device, {0.0f, 0.5f, 1.0f});
    ASSERT_TRUE(root);
    size_t meshDraws = 0;
    for (const gfx::RecordedDraw& d : device.Draws())
      if (d.state.fvf == LitTexturedVertex::kFvf) ++meshDraws;
    EXPECT_GT(meshDraws, 0u) << "the carried meshes were drawn";
    root.reset();
  }
  CurrentDeviceRecord() = DeviceRecord{};
}

// The face is the mesh scaled by 0.01, stood upright and scaled by the size
// (6) about the anchor (4, 4): corners at 4 -+ 3 each way. Each hand is the
// mesh scaled by (0.01, 1, 0.3 or 0.38), moved 10 or 13 along z and turned
// about y inside the face, so it reaches at most 0.06 x |(0.5, 0.38 x 50 + 13)|
// from the anchor. Every part is drawn with its picture.
TEST(Object3dProject, ClockFaceSpansItsSizeAboutItsAnchorAndHoldsItsHands) {
  gfx::RecordingDevice device(64, 64);
  RenderContext context;
  context.MakeCurrent();
  CurrentDeviceRecord().device = &device;
  std::unique_ptr<ShowRoot> root = PlaySeed("objects3d_clock", SeedProject("clock"), device, {0.0f, 0.5f, 1.0f});
  ASSERT_TRUE(root);
  const float reach = 0.06f * std::hypot(0.5f, 0.38f * 50 + 13);
  size_t faces = 0, hands = 0;
  for (const gfx::RecordedDraw& d : device.Draws()) {
    if (d.state.fvf != LitTexturedVertex::kFvf) continue;
    const auto* v = reinterpret_cast<const LitTexturedVertex*>(d.vertices.data());
    std::vector<Vec3> at;
    for (size_t i = 0; i < d.vertices.size() / sizeof(LitTexturedVertex); ++i)
      at.push_back(Vec3TransformCoord({v[i].x, v[i].y, v[i].z}, d.state.world));
    ASSERT_EQ(at.size(), 4u);
    EXPECT_TRUE(d.state.textures[0]) << "each part draws its picture";
    const bool face = std::abs(at[0].x - 4) > reach || std::abs(at[0].y - 4) > reach;
    for (const Vec3& p : at) {
      if (face) {
        EXPECT_NEAR(std::abs(p.x - 4), 3.0f, 1e-4f);
        EXPECT_NEAR(std::abs(p.y - 4), 3.0f, 1e-4f);
        EXPECT_NEAR(p.z, 0.0f, 1e-4f);
      } else {
        EXPECT_LE(std::hypot(p.x - 4, p.y - 4), reach + 1e-4f);
      }
    }
    (face ? faces : hands) += 1;
  }
  // Both parts are two-sided: each is drawn again with the opposite culling.
  EXPECT_EQ(faces, 3u * 2) << "one face a frame";
  EXPECT_EQ(hands, 3u * 2 * 2) << "two hands a frame";
  root.reset();
  CurrentDeviceRecord() = DeviceRecord{};
}

}  // namespace
}  // namespace zor::test
