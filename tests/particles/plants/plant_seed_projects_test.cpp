// Whole projects holding one plant tree each, written through the classes'
// own Save, read back through the loader and played for a few frames. They
// are the fuzz seeds of fuzz/corpus/project/: run with ZOR_WRITE_SEEDS=<folder>
// to write them there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "particles/physics/point_emitter.h"
#include "particles/physics/point_source.h"
#include "particles/presets/plants/party_balloon.h"
#include "particles/presets/plants/plant_curve.h"
#include "particles/presets/plants/plant_root.h"
#include "particles/presets/plants/plant_stem.h"
#include "particles/presets/plants/plant_trace.h"
#include "platform/device/recording/recording_device.h"
#include "player/app/project_loader.h"
#include "player/device/device_record.h"
#include "player/render/render_context.h"
#include "player/show/slide_show.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/project_writer.h"

namespace zor::test {
namespace {

// Drawing's texture links and the frame list filled in SeedProject must use this same key, or the
// links would name a picture that the saved document does not hold.
const LinkKey kDot{u"dot.png", 11};

// Gives back the concrete node type rather than a base pointer, so that Seed can still set fields
// of a balloon, trace or curve before moving the node into the tree.
template <class Node>
std::unique_ptr<Node> Drawing(int32_t glow) {
  auto node = std::make_unique<Node>();
  node->geometry = TQ_SafePtr<ZOR_PtclSys_Geometry>(new ZOR_PSGeometry_Point);
  TQ_SafePtr<ZOR_TextureSRC> source(new ZOR_ImgFileTex);
  // Emptied first so that the source ends up with exactly three links, whatever it was built with.
  // All three name the same picture.
  source->links.clear();
  for (int i = 0; i < 3; ++i) source->links.push_back(std::make_unique<TQ_ImageFileLink>(kDot));
  node->texture.AssignValue(source);
  node->spriteSize.value = 6;
  node->colours.colours.value = {0x40C0FF, 0xFFFFFF};
  node->colours.mode.value = 1;
  node->glowMode.value = glow;
  node->glowBlurAmount.value = 30;
  node->glowBrightness.SetValue(100);
  return node;
}

// The names plant_tree and plant_preset share the last branch, a leaf with glow mode 2, and differ
// only in the class of the root. The other three keep the plain root and change the drawing node.
std::unique_ptr<TQ_ABObj_Constructor> Seed(const std::string& name) {
  std::unique_ptr<ZOR_PSTree_Root> tree =
      name == "plant_preset" ? std::make_unique<ZOR_PtclSysPreset>() : std::make_unique<ZOR_PSTree_Root>();
  tree->position.value = {32, 32, 0};
  auto stem = std::make_unique<ZOR_PSTree_Stem>(TQ_SafePtr<ZOR_PtclSys_Geometry>(new ZOR_PSGeomEmit_Point));
  std::unique_ptr<ZOR_PSTree_Node> drawing;
  if (name == "plant_balloon") {
    auto balloon = Drawing<ZOR_PartyBalloon>(2);
    balloon->lightMap1.SetValue(50);
    drawing = std::move(balloon);
  } else if (name == "plant_trace") {
    auto trace = Drawing<ZOR_PSTree_Trace>(1);
    trace->lifetime.value = 0.5f;
    drawing = std::move(trace);
  } else if (name == "plant_curve") {
    auto curve = Drawing<ZOR_PSTree_Curve>(0);
    curve->innerGlowAmount.value = 20;
    curve->innerGlowColour.colour.value = 0xFFFFFF;
    drawing = std::move(curve);
  } else {
    drawing = Drawing<ZOR_PSTree_Leaf>(2);
  }
  // The drawing goes into the stem before the stem goes into the tree, because `stem` is null once
  // it has been moved from.
  stem->children.value.emplace_back(std::move(drawing));
  tree->nodes.value.emplace_back(std::move(stem));
  return tree;
}

std::string SeedProject(const std::string& name) {
  TQ_DocResManager document;
  TQ_SlideShow_Light show;
  // The pixel vector needs one colour per pixel: 16 for 4 x 4, 64 for 8 x 8.
  const std::vector<uint8_t> dot = EncodePicture(PictureFile::Png, 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF), true);
  const std::vector<uint8_t> picture = EncodePicture(PictureFile::Png, 8, 8, std::vector<uint32_t>(64, 0xFF204080), false);
  TQ_SafePtr<TQ_SlideContainer> slide = PictureSlide(document, {u"back.png", 10}, picture);
  // A reference, so resizing and filling it changes the document's own list, which SaveProject
  // then writes.
  ImageFrameList& frames = document.GetFrameList(kDot);
  frames.resize(1);
  // The buffer must have its full size before the copy, since std::copy writes through the pointer
  // and never makes room.
  frames[0].data.Allocate(uint32_t(dot.size()));
  std::copy(dot.begin(), dot.end(), frames[0].data.Data());
  document.GetImageTextures(kDot, 1);
  slide->firstObjects.push_back(Seed(name));
  show.slides.push_back(slide);
  return SaveProject(show, document);
}

TEST(PlantSeedProjects, LoadAndPlay) {
  gfx::RecordingDevice device(64, 64);
  RenderContext context;
  context.MakeCurrent();
  for (const std::string name : {"plant_tree", "plant_preset", "plant_balloon", "plant_trace", "plant_curve"}) {
    SCOPED_TRACE(name);
    CurrentDeviceRecord().device = &device;
    const std::string bytes = SeedProject(name);
    // The folder has to exist already, as ofstream creates only the file. Binary mode keeps
    // newline bytes from being translated on Windows.
    if (const char* folder = std::getenv("ZOR_WRITE_SEEDS"))
      std::ofstream(std::string(folder) + "/" + name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    std::unique_ptr<ShowRoot> root = LoadProjectBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_TRUE(root);
    root->PrepareSlides();
    root->SetFitMode(1);
    device.ClearLog();
    // The gaps of 0.5 s and 1 s exceed the 0.2 s to which a tree cuts its step, so five gaps move
    // a tree at speed 100 on by at most 1 s.
    for (float t : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f}) {
      root->Update(t);
      root->Render();
    }
    size_t triangles = 0;
    for (const gfx::RecordedDraw& d : device.Draws())
      if (d.state.fvf == SpriteVertex::kFvf) triangles += d.call.primitive_count;
    // The curve has to load and play through all six frames, but its triangle count is not
    // checked.
    if (name != "plant_curve") {
      EXPECT_GT(triangles, 0u) << "the tree drew";
    }
    root.reset();
  }
  // The record is shared and outlives this test, while `device` is a local, so the pointer is
  // cleared before the device goes.
  CurrentDeviceRecord() = DeviceRecord{};
}

}  // namespace
}  // namespace zor::test
