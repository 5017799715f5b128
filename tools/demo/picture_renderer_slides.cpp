// The picture renderers' slides: falling code over the picture and over black
// with the picture's brightness, the slide seen through rippling water, a
// hearth burning with heat shimmer over it, and a reef under water with
// bubbles drawn on it.
#include <cmath>

#include "fx/renderers/fake_undervater.h"
#include "fx/renderers/flame_light.h"
#include "fx/renderers/matrix_code_light.h"
#include "fx/renderers/water_ring_light.h"
#include "fx/water_fire/bump_fx.h"
#include "tools/demo/demo_builder.h"
#include "tools/demo/fx_slide_kit.h"

namespace zor::demo {
namespace {

using tools::Argb;
using tools::Fractal;
using tools::Hash;
using tools::Image;
using tools::Mix;
using tools::Smooth;

// A city at night: dark towers with lit windows under a deep blue sky, or,
// with `afterglow`, under a sky still bright from the sunset behind them (the
// code over black shows the skyline only where the picture is broadly bright).
Image NightCity(int width, int height, bool afterglow = false) {
  Image img(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int block = x / 40;
      const float top = height * (0.35f + 0.4f * Hash(block, 0, 71));
      const bool tower = float(y) > top;
      const bool window = tower && (x % 8) < 4 && (y % 10) < 5 && Hash(x / 8, y / 10, 72) > 0.6f;
      const float v = float(y) / float(height), sky = Mix(0.02f, 0.15f, v);
      const uint32_t air = afterglow ? Argb(1, Mix(0.3f, 1.0f, v), Mix(0.2f, 0.8f, v), Mix(0.45f, 0.5f, v))
                                     : Argb(1, sky * 0.4f, sky * 0.6f, sky * 2.5f);
      img.At(x, y) = window ? Argb(1, 0.95f, 0.85f, 0.5f) : tower ? Argb(1, 0.05f, 0.06f, 0.08f) : air;
    }
  return img;
}

// Pebbles on a sandy floor, for the water to bend.
Image Pebbles(int width, int height) {
  Image img(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int cx = x / 48, cy = y / 48;
      const float px = (float(cx) + 0.2f + 0.6f * Hash(cx, cy, 81)) * 48, py = (float(cy) + 0.2f + 0.6f * Hash(cx, cy, 82)) * 48;
      const float d = std::hypot(float(x) - px, float(y) - py) / (10 + 10 * Hash(cx, cy, 83));
      const float stone = 1 - Smooth(0.8f, 1.0f, d), tint = Hash(cx, cy, 84);
      const float sand = 0.75f + 0.2f * Fractal(x, y, 256, 8, 3, 85);
      img.At(x, y) = Argb(1, Mix(sand * 0.9f, 0.3f + 0.4f * tint, stone), Mix(sand * 0.8f, 0.35f + 0.2f * tint, stone),
                          Mix(sand * 0.55f, 0.4f + 0.3f * (1 - tint), stone));
    }
  return img;
}

// A stone hearth at night: dark wall, a soot-black opening, logs on its floor.
Image Hearth(int width, int height) {
  Image img(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float u = float(x) / float(width), v = float(y) / float(height);
      const bool mortar = (y % 36) < 3 || ((x + (y / 36 % 2) * 30) % 60) < 3;
      const float stone = 0.16f + 0.08f * Hash(x / 60, y / 36, 91);
      const bool opening = std::fabs(u - 0.5f) < 0.32f && v > 0.3f;
      const bool onLog = std::fabs(v - 0.9f - 0.02f * std::sin(u * 20)) < 0.035f && std::fabs(u - 0.5f) < 0.28f;
      const float glow = opening ? Smooth(0.5f, 1.0f, v) * 0.35f : 0;
      img.At(x, y) = onLog     ? Argb(1, 0.25f, 0.12f, 0.05f)
                     : opening ? Argb(1, 0.04f + glow, 0.02f + glow * 0.4f, 0.02f)
                     : mortar  ? Argb(1, 0.08f, 0.07f, 0.06f)
                               : Argb(1, stone * 1.1f, stone, stone * 0.9f);
    }
  return img;
}

// A reef seen from above the sand: coral mounds in warm colours over blue.
Image Reef(int width, int height) {
  Image img(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float depth = float(y) / float(height);
      const float coral = Smooth(0.55f, 0.7f, Fractal(x, y, 256, 6, 3, 93) + 0.25f * depth);
      const float hue = Hash(x / 64, y / 64, 94);
      img.At(x, y) = Argb(1, Mix(0.05f, 0.8f * hue + 0.2f, coral), Mix(0.3f + 0.2f * depth, 0.35f, coral),
                          Mix(0.55f + 0.2f * depth, 0.3f * (1 - hue), coral));
    }
  return img;
}

// Heights of round bubbles in 40-pixel cells.
Image Bubbles() {
  Image img(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float fx = (x % 40 - 19.5f) / 20, fy = (y % 40 - 19.5f) / 20;
      img.At(x, y) = tools::Grey(Smooth(0.9f, 0.2f, std::hypot(fx, fy)));
    }
  return img;
}

// The slide's plain renderer replaced by `renderer`, with its picture and camera.
void Replace(TQ_SlideContainer& slide, std::unique_ptr<TQ_2D_Light> renderer) {
  renderer->pictureLink.SetKey(slide.renderer->pictureLink.Key());
  renderer->camera.cameraMode.value = slide.renderer->camera.cameraMode.value;
  slide.renderer = TQ_SafePtr<TQ_2D_Light>(renderer.release());
}

}  // namespace

bool AddPictureRendererSlides(DemoBuilder& demo) {
  for (int32_t mode : {0, 1}) {
    TQ_SlideContainer* slide = demo.AddPictureSlide(mode == 0 ? u"Code" : u"Code in the dark",
                                                    mode == 0 ? u"city.png" : u"city_dark.png",
                                                    NightCity(800, 450, mode == 1),
                                                    {1.0f, 5.0f, 1.0f});
    if (!slide) return false;
    auto code = std::make_unique<TQ_MatrixCodeLight>();
    code->glyphSize.value = 14;
    code->density.value = 45;
    code->flicker.value = 1;
    code->backgroundMode.value = mode;
    code->layer.value = 1;
    code->glyphColour.value = 0x0040C020;   // green (COLORREF)
    code->brightColour.value = 0x00D0FFD0;  // pale green
    Replace(*slide, std::move(code));
  }
  TQ_SlideContainer* pond = demo.AddPictureSlide(u"Pond", u"pebbles.png", Pebbles(640, 400), {1.0f, 6.0f, 1.0f});
  if (!pond) return false;
  auto water = std::make_unique<TQ_WaterRingLight>();
  water->sceneMode.value = 1;
  water->dropRate.SetValue(90);
  water->refraction.value = 40;
  Replace(*pond, std::move(water));

  TQ_SlideContainer* hearth = demo.AddPictureSlide(u"Hearth", u"hearth.png", Hearth(720, 480), {1.0f, 6.0f, 1.0f});
  if (!hearth) return false;
  auto flame = std::make_unique<TQ_FlameLight>();
  flame->flameSize.value = 10;
  flame->heat.strength.SetValue(60);  // a stronger shimmer than the default
  Replace(*hearth, std::move(flame));

  FxSlides fx(demo);
  TQ_SlideContainer* reef = fx.Slide(u"Reef", u"reef.png", Reef(kFxSlideW, kFxSlideH));
  if (!reef) return false;
  const LinkKey bubbles = demo.CarryFrames(u"bubbles.png", Bubbles());
  const LinkKey bumpEntry = fx.Entry(u"reef_bubbles.fx");
  if (bubbles.path.empty()) return false;
  struct Cluster {
    float x, y;
    const char16_t* name;
  };
  for (const Cluster& c : {Cluster{180, 120, u"Bubbles left"}, Cluster{470, 220, u"Bubbles right"}}) {
    auto bump = std::make_unique<TQ_BumpFX>();
    bump->effectFile.SetKey(bumpEntry);
    bump->quad.SetCentredRect(160, 160, c.x, c.y, 0);
    bump->bumpPicture.SetKey(bubbles);
    bump->strength.SetValue(30);
    fx.Put(*reef, std::move(bump), c.name);
  }
  auto under = std::make_unique<FakeUndervater>();
  under->water.amplitude.SetValue(120);
  Replace(*reef, std::move(under));
  return true;
}

}  // namespace zor::demo
