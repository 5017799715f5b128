// A whole project whose tree has every look on (a glow blending by screen, a
// radial glow and a shadow), written through the classes' own Save, read back
// through the loader and played for a few frames. It is the fuzz seed
// particle_looks of fuzz/corpus/project/ (ZOR_WRITE_SEEDS=<folder> writes it).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "particles/physics/const_group.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/picture_node.h"
#include "player/device/device_record.h"
#include "player/render/render_context.h"
#include "player/show/slide_show.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/project_writer.h"
#include "tests/support/seed_play.h"

namespace zor::test {
namespace {

const LinkKey kSprite{u"sprite.png", 11};
constexpr uint32_t kSparks = 4;

TQ_SafePtr<ZOR_TextureSRC> Sprite() {
  auto source = std::make_unique<ZOR_ImgFileTex>();
  source->links.clear();
  source->links.push_back(std::make_unique<TQ_ImageFileLink>(kSprite));
  source->mainPath = kSprite.path;
  source->mainId = kSprite.id;
  return TQ_SafePtr<ZOR_TextureSRC>(source.release());
}

// A picture slide holding a tree of four sparks with every look on, the
// sprite carried as frames.
std::string LooksProject() {
  TQ_DocResManager document;
  TQ_SlideShow_Light show;
  const std::vector<uint8_t> picture = EncodePicture(PictureFile::Png, 8, 8, std::vector<uint32_t>(64, 0xFF204080), false);
  TQ_SafePtr<TQ_SlideContainer> slide = PictureSlide(document, {u"back.png", 10}, picture);
  const std::vector<uint8_t> sprite = EncodePicture(PictureFile::Png, 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF), true);
  FileFrame(document, kSprite, sprite, ZOR_PtclSysNode_Picture::kFrameUsage);

  auto sparks = std::make_unique<ZOR_PtclSysNode_Picture>();
  static_cast<ZOR_PtclSysPhys_ConstPntGroup&>(*sparks->physics).count.value = kSparks;
  sparks->texture.AssignValue(Sprite());
  sparks->size.value = 8;
  PtclSysOptions& looks = sparks->options;
  looks.glow.enabled.value = 1;
  looks.glow.blendMode.value = 1;
  looks.radialGlow.enabled.value = 1;
  looks.radialGlow.texture.AssignValue(Sprite());
  looks.shadow.enabled.value = 1;
  auto tree = std::make_unique<ZOR_PtclSys_Constructor>();
  tree->root->AddChildNode(std::move(sparks));
  slide->firstObjects.push_back(std::move(tree));
  show.slides.push_back(slide);
  return SaveProject(show, document);
}

TEST(ParticleLooksSeedProject, EveryLookIsReadFindsItsEffectsAndDraws) {
  gfx::RecordingDevice device(64, 64);
  RenderContext context;
  context.MakeCurrent();
  CurrentDeviceRecord().device = &device;
  std::unique_ptr<ShowRoot> root = PlaySeed("particle_looks", LooksProject(), device);
  ASSERT_TRUE(root);
  auto& show = dynamic_cast<TQ_SlideShow_Light&>(*root);
  auto& object = dynamic_cast<ZOR_PtclSys_Obj&>(*show.slides.at(0)->firstRender.at(0));
  auto& sparks = dynamic_cast<ZOR_PtclSysNode_Picture&>(*object.Owner().root->children.value.at(0));
  const PtclSysOptions& looks = sparks.options;
  EXPECT_EQ(looks.glow.blendMode.value, 1);
  EXPECT_TRUE(looks.glow.Enabled() && looks.radialGlow.Enabled() && looks.shadow.Enabled());
  // The glow found the blur and made its targets; a screen glow takes a pass.
  EXPECT_TRUE(looks.GlowDrawable());
  EXPECT_EQ(object.NeedsPass(), 1);
  EXPECT_TRUE(looks.radialGlow.effect);
  EXPECT_TRUE(looks.shadow.blur.effect);
  // The radial glow's buffer beside the sparks' own: a soft sprite each.
  ASSERT_EQ(object.BufferCount(), 2u);
  EXPECT_EQ(object.Buffer(0)->quadCount, kSparks);
  EXPECT_EQ(object.Buffer(1)->quadCount, kSparks);
  root.reset();
  CurrentDeviceRecord() = DeviceRecord{};
}

}  // namespace
}  // namespace zor::test
