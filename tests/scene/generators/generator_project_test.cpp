// Every generator kind written into a project by its own Save, read back
// through the loader and played on the recording device. With
// ZOR_WRITE_SEEDS naming a folder, the projects are also written there as
// seeds of the project fuzz target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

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
// A glint's size (0 to 1) climbs over the rise time and falls over the fall
// time in steps of the glint clock, counted while its life is inside each
// phase: the rise may stop a step short of 1 or a step past it, and the fall
// may take a step more than it needs. The longest step is a pre-run's tenth of
// the whole life (0.05 s here; a frame's is 0.2 s x 0.1). A glint's side is
// ((1 - least) x size + least) x brush x the stroke's factor 1, least = 50 %,
// brush 12.
constexpr float kBlingRise = 0.2f, kBlingFall = 0.3f, kBlingStep = 0.1f * (kBlingRise + kBlingFall);
constexpr float kBlingLeast = 0.5f, kBlingBrush = 12;
constexpr float kBlingSmallest =
    ((1 - kBlingLeast) * -(kBlingStep / kBlingRise + kBlingStep / kBlingFall) + kBlingLeast) * kBlingBrush;
constexpr float kBlingLargest = ((1 - kBlingLeast) * (1 + kBlingStep / kBlingRise) + kBlingLeast) * kBlingBrush;
const float kBlingReach = kBlingLargest * std::sqrt(0.5f);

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

// `where` holds every visible sprite vertex a kind draws, worked from its
// settings: stroke points and brush sizes, rectangles, paths and ray lengths.
const struct Kind {
  const char* name;
  std::function<std::unique_ptr<TQ_ABObj_Constructor>()> make;
  SlideBox where;
} kKinds[] = {
    {"twinkling_stars", [] { return Made<TQ_TwinklingStars>([](auto& g) {
       g.brushSize.value = 8;
       for (int i = 0; i < 3; ++i) g.AddStroke({10.0f * i, 20, 0}, 1, 0, 0, 0);
     }); }, {-8, 12, 28, 28}},  // within a brush of the points (0..20, 20)
    {"custom_airbrush", [] { return Made<TQ_CustomAirBrush>([](auto& g) {
       g.imageLink.SetKey(kPicture);
       g.brushSize.value = 10;
       g.AddStroke({30, 30, 0}, 0, 0, 0, 0);
     }); }, {25, 25, 35, 35}},  // a square brush of 10 on (30, 30): the picture is square
    {"bling", [] { return Made<TQ_Bling>([](auto& g) {
       g.riseTime.value = 20;
       g.fallTime.value = 30;
       g.brushSize.value = 12;
       g.glintSpeed.value = 5;  // a tenth of the show's time
       g.minimumSize.value = 50;
       g.AddStroke({40, 40, 0}, 1, 0, 0.5f, 0);
     }); }, {40 - kBlingReach, 40 - kBlingReach, 40 + kBlingReach, 40 + kBlingReach}},
    {"aurora", [] { return Made<TQ_Aurora>([](auto& g) {
       g.height.value = 60;
       for (int i = 0; i < 3; ++i) g.AddStroke({20.0f * i, 50, 0}, 1, 0.5f, 0, float(i));
     }); }, {0, 20, 40, 80}},  // the strips between the points, half the height above and below
    {"falling_stars", [] { return Made<TQ_FallingStars>([](auto& g) {
       g.starRate.value = 200;
       g.starSpeed.value = 10;
       g.steadyTime.value = 50;
       g.region.SetCentredRect(100, 50, 80, 40, 0);
       g.emissionRate.value = 10;
       g.emissionSwitch.value = 1;
     }); }, {-15, -30, 175, 110}},  // the region (30..130, 15..65) and half a second of fall at 80 px/s
    {"firework", [] { return Made<TQ_FireworkSimple>([](auto& g) {
       g.starCount.value = 4;
       g.starSpeed.value = 10;
       g.lifetime.value = 50;
       g.emissionSwitch.value = 1;
       g.originTimeScale.value = 50;
     }); }, {-40, -40, 40, 40}},  // a second of flight at 40 px/s from its position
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
     }); }, {-40, -40, 140, 190}},  // from (0, 0) to (100, 150), branches of 40 aside
    {"plant", [] { return Made<TQ_Plant>([](auto& g) {
       g.rectangle.SetCentredRect(40, 80, 60, 60, 0);
       g.windMagnitude.value = 10;
     }); }, {40, 20, 80, 100}},  // its rectangle
    {"radial_rays", [] { return Made<TQ_RadialRays>([](auto& g) {
       g.rayCount.value = 5;
       g.rayLength.value = 50;
       g.rayWidth.value = 8;
       g.randomise.value = 1;
       g.blendMode.value = 1;
     }); }, {-54, -54, 54, 54}},  // rays of 50 around the position, 8 wide
    {"smoke", [] { return Made<TQ_Smoke>([](auto& g) {
       g.originLifetime.value = 25;
       g.originRate.value = 3;
       g.originParameter.value = 20;
     }); }, {-100, -100, 100, 100}},  // a second of drift at 100 px/s from its position
    {"static_animation", [] { return Made<TQ_StaticAnimation>([](auto& g) {
       g.rectangle.SetCentredRect(30, 30, 50, 50, 0);
     }); }, {35, 35, 65, 65}},  // its rectangle
    {"brown_animation", [] { return Made<TQ_BrownAnimation>([](auto& g) {
       g.count.value = 3;
       g.region.SetCentredRect(100, 60, 80, 50, 0);
       g.size.value = 100;
     }); }, {29, 19, 131, 81}},  // the region and half the 2-pixel picture
    {"path_animation", [] { return Made<TQ_PathAnimtion>([](auto& g) {
       g.path.emplace_back(new DX_SmartPnt(0, 0));
       g.path.emplace_back(new DX_SmartPnt(80, 40));
       g.orientation.value = 1;
       g.size.value = 100;
     }); }, {-1.5f, -1.5f, 81.5f, 41.5f}},  // the path and the 2-pixel picture turned along it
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

  // `kind` on a white picture slide, written, loaded and played for three seconds.
  std::unique_ptr<ShowRoot> Play(const Kind& kind) {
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
    return PlaySeed("generator_" + std::string(kind.name), bytes, device_,
                    {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.25f, 2.5f, 2.75f, 3.0f});
  }

  gfx::RecordingDevice device_{160, 100};
  RenderContext context_;
};

constexpr uint32_t kColourOneRgb = 0xFF8030;  // colour 1 as the vertices carry it (stored red in the low byte)

TEST_P(GeneratorProject, WrittenReadAndPlayed) {
  const Kind& kind = GetParam();
  std::unique_ptr<ShowRoot> root = Play(kind);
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

// What a viewer sees of every kind: sprites in colour 1, where the settings
// put them, each draw spanning more than a point.
TEST_P(GeneratorProject, ShowsColourOneWhereItsSettingsPutIt) {
  const Kind& kind = GetParam();
  std::unique_ptr<ShowRoot> root = Play(kind);
  ASSERT_TRUE(root);
  ExpectShownWithin(device_, kind.where, kColourOneRgb);
}

const Kind& KindNamed(const std::string& name) {
  return *std::find_if(std::begin(kKinds), std::end(kKinds), [&](const Kind& k) { return k.name == name; });
}

// Every corner of a turned glint lies half its side's diagonal from its point.
TEST_F(GeneratorProject, BlingGlintsStayBetweenTheLeastSizeAndTheBrush) {
  std::unique_ptr<ShowRoot> root = Play(KindNamed("bling"));
  ASSERT_TRUE(root);
  size_t corners = 0;
  for (const gfx::RecordedDraw& d : device_.Draws())
    for (const SpriteVertex& v : ShownSpriteVertices(d)) {
      const float reach = std::hypot(v.x - 40.0f, v.y - 40.0f);
      EXPECT_GE(reach, kBlingSmallest * std::sqrt(0.5f) - 1e-3f);
      EXPECT_LE(reach, kBlingLargest * std::sqrt(0.5f) + 1e-3f);
      ++corners;
    }
  EXPECT_GT(corners, 0u);
}

// The path sprite walks 3 px per second of its clock, whose frames count at
// most 0.2 s: twelve frames after the first it stands 7.2 px along the path
// from (0, 0) to (80, 40), the 2-pixel picture turned along it.
TEST_F(GeneratorProject, PathSpriteStandsWhereItsClockWalkedIt) {
  std::unique_ptr<ShowRoot> root = Play(KindNamed("path_animation"));
  ASSERT_TRUE(root);
  std::vector<SpriteVertex> last;
  for (const gfx::RecordedDraw& d : device_.Draws())
    if (std::vector<SpriteVertex> shown = ShownSpriteVertices(d); !shown.empty()) last = std::move(shown);
  ASSERT_FALSE(last.empty());
  const float along = 7.2f / std::hypot(80.0f, 40.0f);
  const float cx = 80 * along, cy = 40 * along;
  for (const SpriteVertex& v : last) EXPECT_NEAR(std::hypot(v.x - cx, v.y - cy), std::sqrt(2.0f), 0.01f);
  // Turned along the path: a side runs along its direction (2, 1).
  const SpriteVertex& a = last[0];
  bool sideAlongPath = false;
  for (const SpriteVertex& b : last)
    sideAlongPath |= std::abs(std::hypot(b.x - a.x, b.y - a.y) - 2.0f) < 0.01f && std::abs((b.x - a.x) - 2 * (b.y - a.y)) < 0.01f;
  EXPECT_TRUE(sideAlongPath);
}

INSTANTIATE_TEST_SUITE_P(GeneratorStream, GeneratorProject, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zor::test
