// Whole projects whose slides are shown by the flame and underwater
// renderers (an old-version one each too), written through Save, read back
// through the loader and played for a few frames on the recording device.
// They are fuzz seeds of fuzz/corpus/project/: run with
// ZOR_WRITE_SEEDS=<folder> to write them there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fx/renderers/fake_undervater.h"
#include "fx/renderers/flame_light.h"
#include "platform/device/recording/recording_device.h"
#include "player/app/project_loader.h"
#include "player/device/device_record.h"
#include "player/render/render_context.h"
#include "player/render/vertex_layouts.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/project_writer.h"
#include "tests/support/seed_play.h"

namespace zor::test {
namespace {

template <class T>
std::string SeedProject() {
  TQ_DocResManager document;
  TQ_SlideShow_Light show;
  const LinkKey key{u"back.png", 10};
  const std::vector<uint8_t> picture = EncodePicture(PictureFile::Png, 8, 8, std::vector<uint32_t>(64, 0xFF204080), false);
  TQ_SafePtr<TQ_SlideContainer> slide = PictureSlide(document, key, picture);
  auto* renderer = new T;
  renderer->pictureLink.SetKey(key);
  slide->renderer = TQ_SafePtr<TQ_2D_Light>(renderer);
  show.slides.push_back(slide);
  return SaveProject(show, document);
}

// Each of the four frames played draws the slide picture, then the
// renderer's own layers through their shaders, each a quad: the flame its
// fire band and the heat draw-back, the underwater renderer its water.
TEST(FlameUnderwaterSeedProjects, LoadAndPlay) {
  gfx::RecordingDevice device(64, 64);
  RenderContext context;
  context.MakeCurrent();
  const struct {
    const char* name;
    std::string bytes;
    size_t layers;
  } seeds[] = {{"flame_light", SeedProject<TQ_FlameLight>(), 2}, {"fake_undervater", SeedProject<FakeUndervater>(), 1}};
  for (const auto& seed : seeds) {
    SCOPED_TRACE(seed.name);
    CurrentDeviceRecord().device = &device;
    std::unique_ptr<ShowRoot> root = PlaySeed(seed.name, seed.bytes, device);
    ASSERT_TRUE(root);
    EXPECT_TRUE(dynamic_cast<TQ_SlideShow_Light*>(root.get()));
    const std::vector<gfx::RecordedDraw>& draws = device.Draws();
    int frames = 0;
    for (size_t i = 0; i < draws.size(); ++i) {
      const gfx::DeviceState& picture = draws[i].state;
      if (picture.shader || picture.fvf != WorldTexturedVertex::kFvf || !picture.textures[0]) continue;
      ++frames;
      ASSERT_LE(i + seed.layers, draws.size() - 1) << "frame " << frames;
      for (size_t k = 1; k <= seed.layers; ++k) {
        EXPECT_TRUE(draws[i + k].state.shader) << "frame " << frames << ", layer " << k;
        EXPECT_EQ(draws[i + k].call.primitive_count, 2u) << "frame " << frames << ", layer " << k;
      }
    }
    EXPECT_EQ(frames, 4);
    root.reset();
  }
  CurrentDeviceRecord() = DeviceRecord{};
}

}  // namespace
}  // namespace zor::test
