// Whole projects whose slides are shown by the flame and underwater
// renderers (an old-version one each too), written through Save, read back
// through the loader and played for a few frames on the recording device.
// They are fuzz seeds of fuzz/corpus/project/: run with
// ZOR_WRITE_SEEDS=<folder> to write them there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fx/renderers/fake_undervater.h"
#include "fx/renderers/flame_light.h"
#include "platform/device/recording/recording_device.h"
#include "player/app/project_loader.h"
#include "player/device/device_record.h"
#include "player/render/render_context.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/project_writer.h"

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

TEST(FlameUnderwaterSeedProjects, LoadAndPlay) {
  gfx::RecordingDevice device(64, 64);
  RenderContext context;
  context.MakeCurrent();
  const std::pair<std::string, std::string> seeds[] = {{"flame_light", SeedProject<TQ_FlameLight>()},
                                                       {"fake_undervater", SeedProject<FakeUndervater>()}};
  for (const auto& [name, bytes] : seeds) {
    SCOPED_TRACE(name);
    CurrentDeviceRecord().device = &device;
    if (const char* folder = std::getenv("ZOR_WRITE_SEEDS"))
      std::ofstream(std::string(folder) + "/" + name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    std::unique_ptr<ShowRoot> root = LoadProjectBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_TRUE(root);
    auto* show = dynamic_cast<TQ_SlideShow_Light*>(root.get());
    ASSERT_TRUE(show);
    root->PrepareSlides();
    root->SetFitMode(1);
    for (float t : {0.0f, 0.5f, 1.0f, 3.0f}) {
      root->Update(t);
      root->Render();
    }
    root.reset();
  }
  CurrentDeviceRecord() = DeviceRecord{};
}

}  // namespace
}  // namespace zor::test
