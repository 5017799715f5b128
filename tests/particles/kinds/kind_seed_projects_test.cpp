// Whole projects holding particle trees of the effect kinds, motion laws,
// emitting, text and exploding-picture physics, written through the classes'
// own Save, read back through the loader and played for a few frames. They
// are the fuzz seeds ptree_* of fuzz/corpus/project/ (ZOR_WRITE_SEEDS).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geom2d/shapes/figure_shapes.h"
#include "particles/physics/centred_laws.h"
#include "particles/physics/const_group.h"
#include "particles/physics/explode_node.h"
#include "particles/physics/exploding_picture.h"
#include "particles/physics/lattice_physics.h"
#include "particles/physics/motion_laws.h"
#include "particles/physics/source_physics.h"
#include "particles/physics/text_node.h"
#include "particles/physics/text_physics.h"
#include "particles/tree/angle_effects.h"
#include "particles/tree/colour_effects.h"
#include "particles/tree/force_effects.h"
#include "particles/tree/multiplicator_effects.h"
#include "particles/tree/orientation_effects.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/picture_node.h"
#include "particles/tree/time_func_effects.h"
#include "player/device/device_record.h"
#include "player/render/render_context.h"
#include "player/show/slide_show.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/project_writer.h"
#include "tests/support/seed_play.h"

namespace zor::test {
namespace {

// Both the frames filed in SeedProject and the image link made in AddNode use this key, so a node
// finds the sprite carried in the project. Its path and id differ from the slide picture's
// {u"back.png", 10}, which keeps the two images apart in the document.
const LinkKey kSprite{u"sprite.png", 11};

// Makes the origin figure for the emitting, lattice and text physics below. The position is
// planar, with z left at 0.
std::unique_ptr<ZOR_VGeom2D_Rect> Area(float x, float y, uint32_t w, uint32_t h) {
  auto area = std::make_unique<ZOR_VGeom2D_Rect>();
  area->position.SetValue({x, y, 0});
  area->width.SetValue(w);
  area->height.SetValue(h);
  return area;
}

// A picture node with `physics` (its own kind when none is given) drawing the carried sprite.
ZOR_PtclSysNode_Picture& AddNode(ZOR_PtclSys_Node& parent, std::unique_ptr<ZOR_PtclSysNode_Picture> node,
                                 std::unique_ptr<ZOR_PtclSys_Physics> physics = nullptr) {
  // Without a given physics the one made by the node's own constructor stays. The
  // exploding-picture seed depends on this, since it then casts node.physics to the exploding
  // class.
  if (physics) node->physics = TQ_SafePtr<ZOR_PtclSys_Physics>(std::move(physics));
  auto source = std::make_unique<ZOR_ImgFileTex>();
  // Whatever links a fresh source starts with are dropped, so the sprite is the one link saved.
  // The main path and id must repeat that link's key.
  source->links.clear();
  source->links.push_back(std::make_unique<TQ_ImageFileLink>(kSprite));
  source->mainPath = kSprite.path;
  source->mainId = kSprite.id;
  node->texture.AssignValue(TQ_SafePtr<ZOR_TextureSRC>(source.release()));
  node->size.value = 8;
  // The node is moved into the parent here, so callers go on with the returned reference and not
  // with the pointer they passed in.
  return parent.AddChildNode(std::move(node));
}

// E is wrapped in ZOR_PtclSysEffect<E>, the class that is actually instantiated, and the safe
// pointer takes over the new object.
template <class E>
void AddEffect(ZOR_PtclSysNode_Picture& node) {
  node.effects.Add(TQ_SafePtr<ZOR_ParticlSystem_Effect>(new ZOR_PtclSysEffect<E>));
}

// Count and emission times keep their defaults; the seeds that use this differ in the law alone.
// The law is moved into the source, so a law object can serve one source.
std::unique_ptr<ZOR_PtclSysPhys_SourceFig> Source(std::unique_ptr<ZOR_PtclSys_MotionLaw> law) {
  auto source = std::make_unique<ZOR_PtclSysPhys_SourceFig>();
  source->origin.SetGeom(Area(32, 32, 20, 20));
  source->law = TQ_SafePtr<ZOR_PtclSys_MotionLaw>(std::move(law));
  return source;
}

// The caller makes the object and passes it in, so plain and crawling text get the same set-up
// while keeping their own class.
std::unique_ptr<ZOR_PtclSysPhys_Text> Text(std::unique_ptr<ZOR_PtclSysPhys_Text> text) {
  text->origin.SetGeom(Area(32, 32, 48, 24));
  // The glyph below uses key 65 twice and key 66 once, so both keys need an entry here with their
  // part of the texture.
  text->keyMap[65] = {0, 0, 0.5f, 1};
  text->keyMap[66] = {0.5f, 0, 1, 1};
  GlyphPointRecord glyph;
  glyph.width = 30;
  // The last point carries false where the first two carry true, so both values of the flag go
  // through saving and loading.
  glyph.points = {{65, -10, 0, 8, 10, true}, {66, 0, 0, 8, 10, true}, {65, 10, 0, 8, 10, false}};
  text->glyphs = {glyph};
  // Stored as a percentage: 50 reads as 0.5, as the stored-form test for text shows.
  text->appearTime.SetValue(50);
  return text;
}

using Tree = std::function<void(ZOR_PtclSysNode_Root&)>;

// Built once and kept for the whole run. The name serves as the failure trace and the seed's name;
// the function adds nodes to the root of a freshly made tree.
const std::vector<std::pair<std::string, Tree>>& Seeds() {
  static const std::vector<std::pair<std::string, Tree>> seeds = {
      {"ptree_effects", [](ZOR_PtclSysNode_Root& root) {
         auto group = std::make_unique<ZOR_PtclSysPhys_ConstPntGroup>();
         // A fresh exploding picture or text has a count of 1, and LoadAndPlay wants more than one
         // live particle, so this group is given six.
         group->count.value = 6;
         auto& node = AddNode(root, std::make_unique<ZOR_PtclSysNode_Picture>(), std::move(group));
         // All the effects sit on one node, so they act on the same particles. ColorD is not added
         // by itself, but the record of ColorV contains its level.
         AddEffect<ZOR_PtclSysEffect_Pulsation>(node);
         AddEffect<ZOR_PtclSysEffect_Vibration>(node);
         AddEffect<ZOR_PtclSysEffect_Deformation>(node);
         AddEffect<ZOR_PtclSysEffect_Swinging>(node);
         AddEffect<ZOR_OrientationInMotion>(node);
         AddEffect<ZOR_PtclSysEffect_AlignToSource>(node);
         AddEffect<ZOR_PtclSysEffect_ColorV>(node);
         AddEffect<ZOR_PtclSysEff_ColorGradient>(node);
         AddEffect<ZOR_PtclSysEffect_BgTex>(node);
         AddEffect<ZOR_PtclSysEffect_ScrollTex>(node);
         AddEffect<ZOR_PtclSysEffect_AngleBase>(node);
         AddEffect<ZOR_PtclSysEffect_AngleDyn>(node);
         AddEffect<ZOR_PtclSysEffect_Spin>(node);
         AddEffect<ZOR_PtclSysEff_VariatorMF>(node);
         AddEffect<ZOR_PtclSysEff_Graph>(node);
         AddEffect<ZOR_PtclSysEff_Gradient>(node);
         AddEffect<ZOR_PtclSysEffect_ForceGravitation>(node);
         AddEffect<ZOR_PtclSysEffect_ForceDrag>(node);
         AddEffect<ZOR_PtclSysEffect_MotionLaw>(node);
       }},
      {"ptree_laws", [](ZOR_PtclSysNode_Root& root) {
         std::vector<std::unique_ptr<ZOR_PtclSys_MotionLaw>> laws;
         laws.push_back(std::make_unique<ZOR_PtclSysMLaw_Kinematic>());
         laws.push_back(std::make_unique<ZOR_PtclSysMLaw_Vector>());
         laws.push_back(std::make_unique<ZOR_PtclSysMLaw_Normal>());
         laws.push_back(std::make_unique<ZOR_PtclSysMLaw_VelocityField>());
         laws.push_back(std::make_unique<ZOR_PtclSysMLaw_Loop>());
         laws.push_back(std::make_unique<ZOR_PtclSysMLaw_Radial>());
         laws.push_back(std::make_unique<ZOR_PtclSysMLaw_Spiral>());
         laws.push_back(std::make_unique<ZOR_PtclSysMLCentred_Tunel>());
         // One picture node per law, because a source holds a single law. Moving out of the vector
         // leaves empty pointers behind, which are not used again.
         for (auto& law : laws) AddNode(root, std::make_unique<ZOR_PtclSysNode_Picture>(), Source(std::move(law)));
       }},
      {"ptree_lattice", [](ZOR_PtclSysNode_Root& root) {
         auto lattice = std::make_unique<ZOR_PtclSysPhys_Lattice>();
         lattice->origin.SetGeom(Area(32, 32, 40, 40));
         lattice->mirrorU.value = 1;
         lattice->count.value = 5;  // passes a second: the first within the frames played
         AddNode(root, std::make_unique<ZOR_PtclSysNode_Picture>(), std::move(lattice));
       }},
      {"ptree_text", [](ZOR_PtclSysNode_Root& root) {
         AddNode(root, std::make_unique<ZOR_PtclSysNodePic_2DText>(), Text(std::make_unique<ZOR_PtclSysPhys_Text>()));
       }},
      {"ptree_crawling_text", [](ZOR_PtclSysNode_Root& root) {
         // Same node class as the plain text seed; the difference lies wholly in the physics
         // passed to it.
         AddNode(root, std::make_unique<ZOR_PtclSysNodePic_2DText>(),
                 Text(std::make_unique<ZOR_PtclSysPhys_CrawlingText>()));
       }},
      {"ptree_exploding_picture", [](ZOR_PtclSysNode_Root& root) {
         auto& node = AddNode(root, std::make_unique<ZOR_PtclSysNodePic_Explode>());
         // The cast holds because AddNode got no physics and a fresh explode node makes an
         // exploding picture itself. The count is raised from its default of 1 to 16.
         static_cast<ZOR_PtclSysPhys_ExplodingPic&>(*node.physics).count.value = 16;
       }},
  };
  return seeds;
}

// A picture slide holding one tree over its picture, the sprite carried as frames.
std::string SeedProject(const Tree& fill) {
  TQ_DocResManager document;
  TQ_SlideShow_Light show;
  // The pixel count must equal width times height: 8 x 8 needs 64 entries here, and the 4 x 4
  // sprite below needs 16.
  const std::vector<uint8_t> picture = EncodePicture(PictureFile::Png, 8, 8, std::vector<uint32_t>(64, 0xFF204080), false);
  TQ_SafePtr<TQ_SlideContainer> slide = PictureSlide(document, {u"back.png", 10}, picture);
  const std::vector<uint8_t> sprite = EncodePicture(PictureFile::Png, 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF), true);
  // A reference into the document, so resizing and filling it changes what SaveProject writes. The
  // frame holds the encoded PNG bytes, not the pixels.
  ImageFrameList& frames = document.GetFrameList(kSprite);
  frames.resize(1);
  frames[0].data.Allocate(uint32_t(sprite.size()));
  std::copy(sprite.begin(), sprite.end(), frames[0].data.Data());
  document.GetImageTextures(kSprite, ZOR_PtclSysNode_Picture::kFrameUsage);
  auto tree = std::make_unique<ZOR_PtclSys_Constructor>();
  fill(*tree->root);
  // The tree is the first object put on the slide by this function; LoadAndPlay looks for it at
  // index 0 of firstRender after loading.
  slide->firstObjects.push_back(std::move(tree));
  show.slides.push_back(slide);
  return SaveProject(show, document);
}

// Particles alive in the tree under `node`.
size_t LiveParticles(const ZOR_PtclSys_Node& node) {
  // A node without a particle list counts as 0, yet its children are still visited. The node's own
  // particles are included, so the test asks for more than 1 to allow for one at the root.
  size_t n = node.GetParticles() ? node.GetParticles()->size() : 0;
  for (const auto& child : node.children.value) n += LiveParticles(*child);
  return n;
}

// Vertices of the particle trees' format that `device` drew with some alpha.
int64_t VisibleTreeVertices(const gfx::RecordingDevice& device) {
  int64_t visible = 0;
  for (const gfx::RecordedDraw& d : device.Draws()) {
    // Draws in another vertex format are skipped, since the cast below would misread their bytes.
    if (d.state.fvf != DoubleTexturedVertexFvf::kFvf) continue;
    const auto* v = reinterpret_cast<const DoubleTexturedVertexFvf*>(d.vertices.data());
    const size_t count = d.vertices.size() / sizeof(DoubleTexturedVertexFvf);
    // Alpha is the top byte of the colour: 0xFF204080 >> 24 gives 0xFF and counts, while
    // 0x00FFFFFF gives 0 and does not.
    for (size_t k = 0; k < count; ++k) visible += (v[k].colour >> 24) != 0;
  }
  return visible;
}

TEST(ParticleKindSeedProjects, LoadAndPlay) {
  gfx::RecordingDevice device(64, 64);
  RenderContext context;
  context.MakeCurrent();
  for (const auto& [name, fill] : Seeds()) {
    SCOPED_TRACE(name);
    CurrentDeviceRecord().device = &device;
    // Six moments over three seconds, so effects and emission that need time to show get it before
    // the counts below.
    std::unique_ptr<ShowRoot> root = PlaySeed(name, SeedProject(fill), device, {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f});
    ASSERT_TRUE(root);
    // A cast to a reference throws when the class is wrong, so a seed that loads as something else
    // fails here and is not used through a bad pointer.
    auto& show = dynamic_cast<TQ_SlideShow_Light&>(*root);
    auto& object = dynamic_cast<ZOR_PtclSys_Obj&>(*show.slides.at(0)->firstRender.at(0));
    const ZOR_PtclSysNode_Root& tree = *object.Owner().root;
    ASSERT_FALSE(tree.children.value.empty()) << "the nodes were read";
    EXPECT_GT(LiveParticles(tree), 1u) << "the tree made particles below its root";
    EXPECT_GT(VisibleTreeVertices(device), 0) << "the tree drew vertices that are not wholly transparent";
    // The show is destroyed while the device is still the current one.
    root.reset();
  }
  // The device is a local of this test, so the global record must not keep pointing to it after
  // the return.
  CurrentDeviceRecord() = DeviceRecord{};
}

}  // namespace
}  // namespace zor::test
