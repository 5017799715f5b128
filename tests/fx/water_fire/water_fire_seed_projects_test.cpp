// Whole projects holding the water, shape and fire effects, written through
// their own Save, read back through the loader and played for a few frames on
// the recording device. They are the fuzz seeds of fuzz/corpus/project/: run
// with ZOR_WRITE_SEEDS=<folder> to write them there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fx/water_fire/bump_fx.h"
#include "fx/water_fire/cloud_fx.h"
#include "fx/water_fire/fire_fx.h"
#include "fx/water_fire/heat_distortion.h"
#include "fx/water_fire/ostrel_fx.h"
#include "fx/water_fire/perspective_fx.h"
#include "fx/water_fire/water_fx.h"
#include "fx/water_fire/waterfall_fx.h"
#include "fx/water_fire/waves_fx.h"
#include "platform/device/recording/recording_device.h"
#include "player/app/project_loader.h"
#include "player/device/device_record.h"
#include "player/render/render_context.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/project_writer.h"
#include "tests/support/seed_play.h"

namespace zor::test {
namespace {

// Effects in all three modes, over an effect quad of the picture's middle.
template <class T>
std::unique_ptr<TQ_ABObj_Constructor> Effect(int32_t mode) {
  auto fx = std::make_unique<T>();
  fx->mode.value = mode;
  fx->quad.SetCentredRect(4, 4, 4, 4, 0);
  return fx;
}

std::vector<std::unique_ptr<TQ_ABObj_Constructor>> Seed(const std::string& name) {
  std::vector<std::unique_ptr<TQ_ABObj_Constructor>> objects;
  if (name == "fx_water") {
    objects.push_back(Effect<TQ_WavesFX>(0));
    objects.push_back(Effect<TQ_WaterFX>(1));
    auto fall = std::make_unique<TQ_WaterfallFX>();
    fall->layerCount.value = 3;
    fall->noiseAmplitude.SetValue(10);
    fall->mode.value = 2;
    objects.push_back(std::move(fall));
  } else if (name == "fx_shapes") {
    objects.push_back(Effect<TQ_PerspectiveFX>(0));
    objects.push_back(Effect<TQ_StretchFX>(1));
    objects.push_back(Effect<TQ_OstrelLinear>(2));
    objects.push_back(Effect<TQ_OstrelRadial>(0));
    objects.push_back(Effect<TQ_OstrelVortical>(1));
  } else {
    objects.push_back(Effect<TQ_FireFX>(1));
    objects.push_back(Effect<TQ_CloudFX>(0));
    objects.push_back(Effect<TQ_HeatDistortion>(2));
    objects.push_back(Effect<TQ_BumpFX>(0));
  }
  return objects;
}

std::string SeedProject(const std::string& name) {
  TQ_DocResManager document;
  TQ_SlideShow_Light show;
  const std::vector<uint8_t> picture = EncodePicture(PictureFile::Png, 8, 8, std::vector<uint32_t>(64, 0xFF204080), false);
  TQ_SafePtr<TQ_SlideContainer> slide = PictureSlide(document, {u"back.png", 10}, picture);
  for (auto& object : Seed(name)) slide->firstObjects.push_back(std::move(object));
  show.slides.push_back(slide);
  return SaveProject(show, document);
}

TEST(FxWaterFireSeedProjects, LoadAndPlay) {
  gfx::RecordingDevice device(64, 64);
  RenderContext context;
  context.MakeCurrent();
  for (const std::string name : {"fx_water", "fx_shapes", "fx_fire"}) {
    SCOPED_TRACE(name);
    CurrentDeviceRecord().device = &device;
    const std::string bytes = SeedProject(name);
    {  // every object read back, before the slides are prepared
      std::unique_ptr<ShowRoot> read = LoadProjectBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
      auto* show = dynamic_cast<TQ_SlideShow_Light*>(read.get());
      ASSERT_TRUE(show);
      EXPECT_EQ(show->slides.at(0)->firstObjects.size(), Seed(name).size());
    }
    EXPECT_TRUE(PlaySeed(name, bytes, device));
    // Four frames played: the picture and every effect drew in each.
    EXPECT_GE(device.Draws().size(), 4 * (1 + Seed(name).size())) << "not every effect drew in every frame";
  }
  CurrentDeviceRecord() = DeviceRecord{};
}

}  // namespace
}  // namespace zor::test
