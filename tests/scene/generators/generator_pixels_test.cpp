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
    context_.CreateBorderQuads();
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

  // After one frame of the generator `add` puts in the slide, for each blend
  // mode, opaque and half transparent: at the column `lit` the light `light`
  // (0xRRGGBB) composed on the picture as the mode names it; at the column
  // `bare` (when given) the picture as it was.
  template <class AddGenerator>
  void ExpectEveryModeComposes(uint32_t light, AddGenerator add, int lit = kWidth / 2, int bare = -1) {
    for (int32_t transparency : {0, 50}) {
      for (int32_t mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << " transparency " << transparency);
        objects_.clear();
        add(mode, transparency);
        Frame(0.0f);
        const uint32_t expected = Composed(mode, light, transparency == 0 ? 255 : 127);
        EXPECT_TRUE(Near(Pixel(lit, kHeight / 2), expected, 3)) << std::hex << Pixel(lit, kHeight / 2) << " for " << expected;
        if (bare >= 0) {
          EXPECT_TRUE(Near(Pixel(bare, kHeight / 2), kPictureColour, 2))
              << std::hex << Pixel(bare, kHeight / 2) << " for the picture";
        }
      }
    }
  }

  // A curtain of `colour` (0xBBGGRR) in `mode` with one strip per entry of
  // `strips`: {centre x, opacity}, each strip `width` wide and taller than the
  // picture.
  TQ_Aurora& AddCurtain(int32_t mode, uint32_t colour, int32_t transparency, float width,
                        std::initializer_list<std::pair<float, float>> strips) {
    TQ_Aurora aurora;
    aurora.effectLink.SetKey({u"common_res.dll", 5001});
    aurora.brushSize.value = uint32_t(width);
    aurora.height.value = 4 * kHeight;
    aurora.colour1.colour.value = colour;
    aurora.colour1.transparency.SetValue(uint32_t(transparency));
    aurora.blendMode.value = mode;
    for (const auto& [x, opacity] : strips) aurora.AddStroke({x, kHeight / 2.0f, 0}, 1.0f, opacity, 0, 0);
    return Add(aurora);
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
    AddCurtain(mode, 0x000000FF, transparency, 4 * kWidth, {{kWidth / 2.0f, 1.0f}});  // red
  });
}

// A strip over the left half of the picture: the right half of either canvas
// (cleared to nothing for rays, to white for joined strips) holds no
// coverage, and there the picture stays as it was in every mode, while the
// left half composes.
TEST_F(GeneratorPixels, CanvasWithoutCoverageLeavesThePicture) {
  {
    SCOPED_TRACE("joined on white");
    ExpectEveryModeComposes(
        0x204080,
        [this](int32_t mode, int32_t transparency) {
          AddCurtain(mode, 0x00804020, transparency, kWidth / 2.0f, {{kWidth / 4.0f, 1.0f}});
        },
        kWidth / 4, 3 * kWidth / 4);
  }
  {
    SCOPED_TRACE("added onto nothing");
    ExpectEveryModeComposes(
        0x804020,
        [this](int32_t mode, int32_t transparency) {
          TQ_RadialRays rays;
          rays.effectLink.SetKey({u"common_res.dll", 5001});
          rays.rayCount.value = 1;
          rays.rayLength.value = kWidth;
          rays.rayWidth.value = 4 * kHeight;
          rays.position.value = {-float(kWidth) / 2, float(kHeight) / 2, 0};
          rays.colour1.colour.value = 0x00204080;
          rays.colour1.transparency.SetValue(uint32_t(transparency));
          rays.blendMode.value = mode;
          Add(rays);
        },
        kWidth / 8, 7 * kWidth / 8);
  }
}

// Two strips overlap in the middle third of the picture; where they overlap
// the stronger coverage counts: their light is not added, and a weak strip
// over a strong one takes nothing away.
TEST_F(GeneratorPixels, OverlappingJoinedStripsKeepTheStrongerCoverage) {
  const struct {
    float first, second;
  } cases[] = {{1.0f, 1.0f}, {1.0f, 0.5f}, {0.5f, 1.0f}, {0.5f, 0.5f}, {0.25f, 0.75f}};
  for (const auto& c : cases) {
    for (int32_t mode : {0, 3}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " opacities " << c.first << ", " << c.second);
      objects_.clear();
      AddCurtain(mode, 0x00204060, 0, 2 * kWidth / 3.0f, {{kWidth / 3.0f, c.first}, {2 * kWidth / 3.0f, c.second}});
      Frame(0.0f);
      const auto expect = [&](int x, float opacity) {
        const uint32_t expected = Composed(mode, 0x604020, int(opacity * 255 + 0.5f));
        EXPECT_TRUE(Near(Pixel(x, kHeight / 2), expected, 3))
            << "at x " << x << ": " << std::hex << Pixel(x, kHeight / 2) << " for " << expected;
      };
      expect(kWidth / 6, c.first);
      expect(kWidth / 2, std::max(c.first, c.second));
      expect(5 * kWidth / 6, c.second);
    }
  }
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

// Away from every quad the firework's layers hold nothing, and the device may
// write the picture there through the composite's outside variant: the frame
// is the one drawn without that shortcut, pixel for pixel, at full and half
// alpha, with the core's light and the wider glow's where they lie.
TEST_F(GeneratorPixels, FireworkFrameIsTheSameDrawnWithinItsLayersBounds) {
  for (int32_t transparency : {0, 50}) {
    SCOPED_TRACE(testing::Message() << "transparency " << transparency);
    std::vector<uint32_t> frames[2];
    for (const bool whole : {true, false}) {
      objects_.clear();
      device_->IgnoreDrawBoundsHints(whole);
      TQ_FireworkSimple fw;
      fw.effectLink.SetKey({u"common_res.dll", 5002});
      fw.starCount.value = 1;         // one star once the clock has moved
      fw.originTimeScale.SetValue(50);
      fw.spriteSize.value = 12;
      fw.glowScale.SetValue(25);      // glows twice their core
      fw.colour1.colour.value = 0xFFFFFF;
      fw.colour1.transparency.SetValue(uint32_t(transparency));
      fw.colour2.colour.value = 0x00FF00;  // green
      Add(fw).position.value = {20.0f, 30.0f, 0.0f};
      Frame(0.0f);
      Frame(0.1f);
      frames[whole ? 1 : 0] = Pixels();
    }
    device_->IgnoreDrawBoundsHints(false);
    EXPECT_TRUE(frames[0] == frames[1]);
    const std::vector<uint32_t>& frame = frames[0];
    auto at = [&](int x, int y) { return frame[size_t(y) * kWidth + x]; };
    // The core's white by its coverage and the glow's full green added to the picture.
    const uint32_t core = Composed(3, 0xFFFFFF, transparency == 0 ? 255 : 127) | 0x0000FF00;
    EXPECT_TRUE(Near(at(20, 30), core, 3)) << std::hex << at(20, 30) << " for " << core;
    EXPECT_TRUE(Near(at(10, 30), kPictureColour | 0x0000FF00, 3)) << std::hex << at(10, 30);  // glow only
    EXPECT_TRUE(Near(at(50, 10), kPictureColour, 2)) << std::hex << at(50, 10);
  }
}

}  // namespace
}  // namespace zor::test
