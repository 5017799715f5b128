// Every generator kind written into a project by its own Save, read back
// through the loader and played on the recording device. With
// ZOR_WRITE_SEEDS naming a folder, the projects are also written there as
// seeds of the project fuzz target.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/timing/random_timeline.h"
#include "platform/device/recording/recording_device.h"
#include "player/app/project_loader.h"
#include "player/device/device_record.h"
#include "player/render/render_context.h"
#include "player/show/slide_show.h"
#include "scene/generators/aurora.h"
#include "scene/generators/bling.h"
#include "scene/generators/brown_animation.h"
#include "scene/generators/custom_airbrush.h"
#include "scene/generators/falling_stars.h"
#include "scene/generators/firework.h"
#include "scene/generators/lightning.h"
#include "scene/generators/particles_obj.h"
#include "scene/generators/path_animation.h"
#include "scene/generators/plant.h"
#include "scene/generators/radial_rays.h"
#include "scene/generators/smoke.h"
#include "scene/generators/static_animation.h"
#include "scene/generators/twinkling_stars.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/project_writer.h"
#include "tests/support/seed_play.h"

namespace zor::test {
namespace {

const LinkKey kPicture{u"spark.png", 1};
const LinkKey kEffect{u"generator.fx", 2};

// A little of everything a kind draws with: two pictures, an effect, a colour.
template <class T>
std::unique_ptr<T> Made(std::function<void(T&)> settle) {
  auto g = std::make_unique<T>();
  g->imageLinks.push_back(std::make_unique<TQ_ImageFileLink>(kPicture));
  g->imageLinks.push_back(std::make_unique<TQ_ImageFileLink>(kPicture));
  g->effectLink.SetKey(kEffect);
  g->colour1.colour.value = 0x3080FF;
  settle(*g);
  return g;
}

const struct Kind {
  const char* name;
  std::function<std::unique_ptr<TQ_ABObj_Constructor>()> make;
} kKinds[] = {
    {"twinkling_stars", [] { return Made<TQ_TwinklingStars>([](auto& g) {
       g.brushSize.value = 8;
       for (int i = 0; i < 3; ++i) g.AddStroke({10.0f * i, 20, 0}, 1, 0, 0, 0);
     }); }},
    {"custom_airbrush", [] { return Made<TQ_CustomAirBrush>([](auto& g) {
       g.imageLink.SetKey(kPicture);
       g.AddStroke({30, 30, 0}, 0, 0, 0, 0);
     }); }},
    {"bling", [] { return Made<TQ_Bling>([](auto& g) {
       g.riseTime.value = 20;
       g.fallTime.value = 30;
       g.brushSize.value = 12;
       g.AddStroke({40, 40, 0}, 1, 0, 0.5f, 0);
     }); }},
    {"aurora", [] { return Made<TQ_Aurora>([](auto& g) {
       g.height.value = 60;
       for (int i = 0; i < 3; ++i) g.AddStroke({20.0f * i, 50, 0}, 1, 0.5f, 0, float(i));
     }); }},
    {"falling_stars", [] { return Made<TQ_FallingStars>([](auto& g) {
       g.starRate.value = 200;
       g.starSpeed.value = 10;
       g.steadyTime.value = 50;
       g.region.SetCentredRect(100, 50, 80, 40, 0);
       g.emissionRate.value = 10;
       g.emissionSwitch.value = 1;
     }); }},
    {"firework", [] { return Made<TQ_FireworkSimple>([](auto& g) {
       g.starCount.value = 4;
       g.starSpeed.value = 10;
       g.lifetime.value = 50;
       g.emissionSwitch.value = 1;
       g.originTimeScale.value = 50;
     }); }},
    {"lightning", [] { return Made<TQ_LightningGN>([](auto& g) {
       g.endPoint.value = {100, 150, 0};
       g.passes.value = 3;
       g.coreWidth.value = 4;
       g.branches.value = 2;
       g.subBranches.value = 1;
       g.twigs.value = 1;
       g.jaggedness.value = 40;
       g.branchLength.value = 40;
       auto timeline = std::make_unique<ZOR_RandomTimeLine>();
       g.timing.value = ZOR_SmartTiming::kRandom;
       g.timing.SetTimeline(std::move(timeline));
     }); }},
    {"plant", [] { return Made<TQ_Plant>([](auto& g) {
       g.rectangle.SetCentredRect(40, 80, 60, 60, 0);
       g.windMagnitude.value = 10;
     }); }},
    {"radial_rays", [] { return Made<TQ_RadialRays>([](auto& g) {
       g.rayCount.value = 5;
       g.rayLength.value = 50;
       g.rayWidth.value = 8;
       g.randomise.value = 1;
       g.blendMode.value = 1;
     }); }},
    {"smoke", [] { return Made<TQ_Smoke>([](auto& g) {
       g.originLifetime.value = 25;
       g.originRate.value = 3;
       g.originParameter.value = 20;
     }); }},
    {"static_animation", [] { return Made<TQ_StaticAnimation>([](auto& g) {
       g.rectangle.SetCentredRect(30, 30, 50, 50, 0);
     }); }},
    {"brown_animation", [] { return Made<TQ_BrownAnimation>([](auto& g) {
       g.count.value = 3;
       g.region.SetCentredRect(100, 60, 80, 50, 0);
     }); }},
    {"path_animation", [] { return Made<TQ_PathAnimtion>([](auto& g) {
       g.path.emplace_back(new DX_SmartPnt(0, 0));
       g.path.emplace_back(new DX_SmartPnt(80, 40));
       g.orientation.value = 1;
     }); }},
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

class GeneratorProject : public testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    DeviceRecord& record = CurrentDeviceRecord();
    record.device = &device_;
    record.backBufferWidth = 160;
    record.backBufferHeight = 100;
    context_.MakeCurrent();
  }
  void TearDown() override { CurrentDeviceRecord() = DeviceRecord{}; }

  gfx::RecordingDevice device_{160, 100};
  RenderContext context_;
};

TEST_P(GeneratorProject, WrittenReadAndPlayed) {
  const Kind& kind = GetParam();
  std::string bytes;
  {
    TQ_DocResManager document;
    document.MakeCurrent();
    TQ_SlideShow_Light show;
    const std::vector<uint32_t> texels(4, 0xFFFFFFFF);
    show.slides.push_back(PictureSlide(document, {u"back.png", 3}, EncodePicture(PictureFile::Png, 2, 2, texels, false)));
    EmbeddedFile picture;
    picture.path = kPicture.path;
    picture.bytes = EncodePicture(PictureFile::Png, 2, 2, texels, true);
    picture.size = uint32_t(picture.bytes.size());
    AppendRecordCopy(document.GetLinkFiles(kPicture), picture);
    EmbeddedFile effect;
    effect.path = kEffect.path;
    effect.bytes = {'f', 'x'};
    effect.size = 2;
    AppendRecordCopy(document.GetLinkFiles(kEffect), effect);
    show.slides[0]->firstObjects.push_back(kind.make());
    bytes = SaveProject(show, document);
    SetCurrentDocument(nullptr);
  }
  std::unique_ptr<ShowRoot> root = PlaySeed("generator_" + std::string(kind.name), bytes, device_,
                                            {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.25f,
                                             2.5f, 2.75f, 3.0f});
  ASSERT_TRUE(root);
  auto& show = dynamic_cast<TQ_SlideShow_Light&>(*root);
  ASSERT_EQ(show.slides[0]->firstRender.size(), 1u);
  auto* object = dynamic_cast<TQ_ParticlesObj*>(show.slides[0]->firstRender[0].Get());
  ASSERT_NE(object, nullptr);
  auto* generator = dynamic_cast<TQ_TexParticleGenerator*>(&object->Generator());
  ASSERT_NE(generator, nullptr);
  EXPECT_EQ(generator->textureSets.size(), 2u);
  EXPECT_TRUE(generator->Frame(0));
  EXPECT_TRUE(generator->effect);  // the carried effect file stands for our family's
  EXPECT_FALSE(device_.Draws().empty());
}

INSTANTIATE_TEST_SUITE_P(GeneratorStream, GeneratorProject, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zor::test
