// The picture renderers' slides: falling code over the picture and over black
// with the picture's brightness, and the slide seen through rippling water.
#include <cmath>

#include "fx/renderers/matrix_code_light.h"
#include "fx/renderers/water_ring_light.h"
#include "tools/demo/demo_builder.h"

namespace zor::demo {
namespace {

using tools::Argb;
using tools::Fractal;
using tools::Hash;
using tools::Image;
using tools::Mix;
using tools::Smooth;

// A city at night: dark towers with lit windows under a deep blue sky.
Image NightCity(int width, int height) {
  Image img(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int block = x / 40;
      const float top = height * (0.35f + 0.4f * Hash(block, 0, 71));
      const bool tower = float(y) > top;
      const bool window = tower && (x % 8) < 4 && (y % 10) < 5 && Hash(x / 8, y / 10, 72) > 0.6f;
      const float sky = Mix(0.02f, 0.15f, float(y) / float(height));
      img.At(x, y) = window ? Argb(1, 0.95f, 0.85f, 0.5f) : tower ? Argb(1, 0.05f, 0.06f, 0.08f)
                                                                  : Argb(1, sky * 0.4f, sky * 0.6f, sky * 2.5f);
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

// The slide's plain renderer replaced by `renderer`, with its picture and camera.
void Replace(TQ_SlideContainer& slide, std::unique_ptr<TQ_2D_Light> renderer) {
  renderer->pictureLink.SetKey(slide.renderer->pictureLink.Key());
  renderer->camera.cameraMode.value = slide.renderer->camera.cameraMode.value;
  slide.renderer = TQ_SafePtr<TQ_2D_Light>(renderer.release());
}

}  // namespace

bool AddPictureRendererSlides(DemoBuilder& demo) {
  const Image city = NightCity(800, 450);
  for (int32_t mode : {0, 1}) {
    TQ_SlideContainer* slide = demo.AddPictureSlide(mode == 0 ? u"Code" : u"Code in the dark",
                                                    mode == 0 ? u"city.png" : u"city_dark.png", city,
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
  return true;
}

}  // namespace zor::demo
