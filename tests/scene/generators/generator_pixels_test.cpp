// Generators drawn on the OpenGL back end through a slide's renderer, read
// back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"
#include "player/render/slide_renderer.h"
#include "scene/generators/aurora.h"
#include "scene/generators/firework.h"
#include "scene/generators/radial_rays.h"
#include "scene/generators/static_animation.h"
#include "tests/scene/generators/generator_fixtures.h"
#include "tests/support/gl_device_fixture.h"

namespace zor::test {
namespace {

using gfx::testing::Near;

constexpr uint32_t kPictureColour = 0xFF406080;

// A light of straight colour `light` (0xRRGGBB) at coverage `alpha` (0..255)
// laid on the picture by blend mode, worked channel by channel in [0, 1].
uint32_t Composed(int32_t mode, uint32_t light, int alpha) {
  const double a = alpha / 255.0;
  uint32_t out = 0xFF000000;
  for (int shift : {0, 8, 16}) {
    const double back = (kPictureColour >> shift & 255) / 255.0, l = (light >> shift & 255) / 255.0 * a;
    double v = 0;
    switch (mode) {
      case 0: v = back * (1 - a) + l; break;           // over
      case 1: v = 1 - (1 - back) * (1 - l); break;     // screen
      case 2: v = std::min(back / (1 - l), 1.0); break;  // colour dodge
      default: v = std::min(back + l, 1.0); break;     // sum
    }
    out |= uint32_t(v * 255 + 0.5) << shift;
  }
  return out;
}

class GeneratorPixels : public gfx::testing::GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped()) return;
    DeviceRecord& record = CurrentDeviceRecord();
    record.device = device_.get();
    record.backBufferWidth = kWidth;
    record.backBufferHeight = kHeight;
    context_.MakeCurrent();
    document_.MakeCurrent();
    picture_ = MakeTexture(kWidth, kHeight, std::vector<uint32_t>(kWidth * kHeight, kPictureColour));
    white_ = MakeTexture(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
    renderer_.screenQuad.CreateBuffer();
    renderer_.screenQuad.SetPictureTexture({picture_, kWidth, kHeight, float(kHeight) / kWidth});
    for (QuadMesh& bar : context_.borderBars) bar.CreateWorldColoredRect({0, 0, 0, 0}, 0xFF000000);
    renderer_.OnResetDevice();
    QuadRect full;
    full.SetFullBackBuffer();
    renderer_.MapPicture(full);
  }
  void TearDown() override {
    objects_.clear();
    SetCurrentDocument(nullptr);
    CurrentDeviceRecord() = DeviceRecord{};
    context_.DestroyBorderQuads();
    GlDeviceTest::TearDown();
  }

  // A render object over a copy of `generator`, drawing its picture white.
  template <class T>
  T& Add(const T& generator) {
    objects_.emplace_back(static_cast<TQ_ParticlesObj*>(generator.CreateRenderObject().release()));
    T& copy = static_cast<T&>(objects_.back()->Generator());
    TextureList set;
    set.textures = {white_};
    set.width = set.height = 2;
    copy.textureSets = {set};
    return copy;
  }

  // One frame of the slide: the objects updated to `t`, then drawn as a
  // slide draws them, the first added first.
  void Frame(float t) {
    std::vector<SlideDrawItem*> items;
    int32_t passes = 0;
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
      (*it)->Update(t);
      items.push_back(it->get());
      passes += (*it)->NeedsPass();
    }
    device_->BeginScene();
    if (passes > 0) {
      device_->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0, 1.0f, 0);
      renderer_.BeginFrame();
    }
    renderer_.DrawBackground(0);
    renderer_.RenderObjects(items, passes);
    device_->EndScene();
  }

  // The middle pixel after one frame of the generator `add` puts in the
  // slide for each blend mode, opaque and half transparent: the light
  // `light` (0xRRGGBB) composed on the picture as the mode names it.
  template <class AddGenerator>
  void ExpectEveryModeComposes(uint32_t light, AddGenerator add) {
    for (int32_t transparency : {0, 50}) {
      for (int32_t mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << " transparency " << transparency);
        objects_.clear();
        add(mode, transparency);
        Frame(0.0f);
        const uint32_t expected = Composed(mode, light, transparency == 0 ? 255 : 127);
        EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), expected, 3))
            << std::hex << Pixel(kWidth / 2, kHeight / 2) << " for " << expected;
      }
    }
  }

  RenderContext context_;
  TQ_DocResManager document_;
  TQ_2D_Light renderer_;
  TextureRef picture_, white_;
  std::vector<std::unique_ptr<TQ_ParticlesObj>> objects_;
};

// One ray over the whole picture, its canvas laid on the picture by each
// mode; a half-covered ray weighs half, once.
TEST_F(GeneratorPixels, BlendModesComposeTheCanvasAsNamed) {
  ExpectEveryModeComposes(0x804020, [this](int32_t mode, int32_t transparency) {
    TQ_RadialRays rays;
    rays.effectLink.SetKey({u"common_res.dll", 5001});
    rays.rayCount.value = 1;
    rays.rayLength.value = 2 * kWidth;
    rays.rayWidth.value = 4 * kHeight;
    rays.position.value = {-float(kWidth) / 2, float(kHeight) / 2, 0};
    rays.colour1.colour.value = 0x00204080;  // red 0x80, green 0x40, blue 0x20
    rays.colour1.transparency.SetValue(uint32_t(transparency));
    rays.blendMode.value = mode;
    Add(rays);
  });
}

// A curtain's strips join on a canvas cleared to white without coverage; the
// white never shows through a half-transparent strip, in any mode.
TEST_F(GeneratorPixels, JoinedStripsShowNoWhiteOfTheClear) {
  ExpectEveryModeComposes(0xFF0000, [this](int32_t mode, int32_t transparency) {
    TQ_Aurora aurora;
    aurora.effectLink.SetKey({u"common_res.dll", 5001});
    aurora.brushSize.value = 4 * kWidth;
    aurora.height.value = 4 * kHeight;
    aurora.colour1.colour.value = 0x000000FF;  // red
    aurora.colour1.transparency.SetValue(uint32_t(transparency));
    aurora.blendMode.value = mode;
    aurora.AddStroke({kWidth / 2.0f, kHeight / 2.0f, 0}, 1.0f, 1.0f, 0, 0);
    Add(aurora);
  });
}

// A firework lays its layers onto the picture composed so far, whatever its
// blend mode: what was drawn before it stays.
TEST_F(GeneratorPixels, AModeZeroFireworkKeepsEarlierObjects) {
  TQ_StaticAnimation block;
  const Vec3 corners[4] = {{0, 0, 0}, {0, float(kHeight), 0}, {kWidth / 2.0f, 0, 0}, {kWidth / 2.0f, float(kHeight), 0}};
  for (int i = 0; i < 4; ++i) block.rectangle.corners[i].value = corners[i];
  block.colour1.colour.value = 0x000000FF;  // red
  Add(block);
  TQ_FireworkSimple fw;
  fw.effectLink.SetKey({u"common_res.dll", 5002});
  fw.blendMode.value = 0;
  Add(fw);
  ASSERT_EQ(objects_.back()->NeedsPass(), 1);
  Frame(0.0f);
  EXPECT_TRUE(Near(Pixel(kWidth / 4, kHeight / 2), 0xFFFF0000, 3)) << std::hex << Pixel(kWidth / 4, kHeight / 2);
  EXPECT_TRUE(Near(Pixel(3 * kWidth / 4, kHeight / 2), kPictureColour, 3))
      << std::hex << Pixel(3 * kWidth / 4, kHeight / 2);
}

}  // namespace
}  // namespace zor::test
