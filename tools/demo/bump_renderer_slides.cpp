// The demo's slides drawn by the bump-mapped picture renderers: a glass ball
// swinging over a gradient on its stand, one scrolling over a backdrop
// picture, and a lake whose project carries its ripple map under its GUID.
#include <algorithm>
#include <cmath>

#include "fx/renderers/fake_lake.h"
#include "fx/renderers/glass_ball_light.h"
#include "platform/media/dds_writer.h"
#include "tools/demo/demo_builder.h"

namespace zor::demo {
namespace {

using tools::Argb;
using tools::Image;
using tools::kPi;
using tools::Mix;

// The lake's ripple map is filed under this GUID, so that the demo is the
// same every time it is made.
const Guid kRippleGuid{0x6C616B65, 0x7269, 0x7070, {0x6C, 0x65, 0x73, 0x00, 0x00, 0x00, 0x00, 0x01}};

// Bright rings and spokes, so that the ball's bending shows.
Image Carousel(int width, int height) {
  Image img(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float dx = x - width * 0.5f, dy = y - height * 0.5f;
      const float ring = 0.5f + 0.5f * std::sin(std::hypot(dx, dy) * 0.12f);
      const float spoke = 0.5f + 0.5f * std::sin(std::atan2(dy, dx) * 8);
      img.At(x, y) = Argb(1, Mix(0.95f, 0.2f, ring), Mix(0.3f, 0.9f, spoke * ring), Mix(0.25f, 0.85f, 1 - ring));
    }
  return img;
}

// A night sky with a soft band of stars, behind the scrolling ball.
Image StarBand(int width, int height) {
  Image img(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float t = float(y) / float(height - 1);
      const float band = std::exp(-std::pow((t - 0.45f - 0.1f * std::sin(x * 0.01f)) * 5, 2.0f));
      const float star = tools::Hash(x, y, 61) > 0.996f - 0.004f * band ? 1.0f : 0.0f;
      img.At(x, y) = Argb(1, 0.04f + 0.2f * band + star, 0.05f + 0.15f * band + star, 0.15f + 0.3f * band + star);
    }
  return img;
}

// Hills under an evening sky, with the shore low in the picture for the lake.
Image Shore(int width, int height) {
  Image img(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float t = float(y) / float(height - 1);
      const float dx = (x - width * 0.3f) / 30.0f, dy = (y - height * 0.35f) / 30.0f;
      const float sun = std::exp(-(dx * dx + dy * dy) * 1.2f);
      float r = Mix(0.25f, 1.0f, t) + sun, g = Mix(0.3f, 0.6f, t) + 0.7f * sun, b = Mix(0.6f, 0.4f, t) + 0.2f * sun;
      const float hills = height * (0.5f + 0.06f * std::sin(x * 0.025f) + 0.03f * std::sin(x * 0.071f + 1));
      const float trees = height * 0.58f - 4 * std::fabs(std::sin(x * 0.35f));
      if (y > hills) r = 0.3f, g = 0.28f, b = 0.42f;
      if (y > trees) r = 0.08f, g = 0.16f, b = 0.12f;
      img.At(x, y) = Argb(1, r, g, b);
    }
  return img;
}

// A tileable V8U8 ripple map: the slopes of crossing waves, as a DDS file.
std::vector<uint8_t> RippleMap(uint32_t size) {
  zor::Image map = zor::Image::Make(PixelFormat::V8U8, size, size);
  int8_t* out = reinterpret_cast<int8_t*>(map.bits.data());
  const float k = 2 * kPi / float(size);
  for (uint32_t y = 0; y < size; ++y)
    for (uint32_t x = 0; x < size; ++x, out += 2) {
      const float u = float(x) * k, v = float(y) * k;
      const float du = 0.6f * std::cos(3 * u + 2 * v) * 3 + 0.4f * std::cos(5 * u - 4 * v + 1) * 5;
      const float dv = 0.6f * std::cos(3 * u + 2 * v) * 2 - 0.4f * std::cos(5 * u - 4 * v + 1) * 4 + 0.5f * std::cos(7 * v) * 7;
      out[0] = int8_t(std::lround(std::clamp(du / 8, -1.0f, 1.0f) * 127));
      out[1] = int8_t(std::lround(std::clamp(dv / 8, -1.0f, 1.0f) * 127));
    }
  return WriteDds(map);
}

// The slide of `picture` drawn by a new renderer R.
template <class R>
R* AddRendererSlide(DemoBuilder& demo, const char16_t* name, const char16_t* file, const Image& picture,
                    const SlideTiming& timing) {
  TQ_SlideContainer* slide = demo.AddPictureSlide(name, file, picture, timing);
  if (!slide) return nullptr;
  auto* renderer = new R;
  renderer->pictureLink.SetKey(slide->renderer->pictureLink.Key());
  renderer->camera.cameraMode.value = timing.camera;
  slide->renderer = TQ_SafePtr<TQ_2D_Light>(renderer);
  return renderer;
}

}  // namespace

bool AddBumpRendererSlides(DemoBuilder& demo) {
  TQ_GlassBallLight* swinging =
      AddRendererSlide<TQ_GlassBallLight>(demo, u"Glass ball", u"carousel.png", Carousel(480, 360), {1, 5, 1});
  if (!swinging) return false;
  swinging->showStand.SetValue(1);
  swinging->ballSize.SetValue(60);
  swinging->ballPosition.SetValue({0, -35});  // up, so that the stand shows whole, foot included
  swinging->gradientTop.SetValue(0x00503010);     // deep blue
  swinging->gradientBottom.SetValue(0x0080B0D0);  // warm sand

  TQ_GlassBallLight* scrolling = AddRendererSlide<TQ_GlassBallLight>(demo, u"Rolling ball", u"shore_ball.png",
                                                                     Shore(512, 256), {1, 5, 1, TQ_SlideContainer::kTimed, CameraWander});
  if (!scrolling) return false;
  const std::vector<uint8_t> stars = demo.Png(StarBand(640, 360), "stars.png");
  if (stars.empty()) return false;
  scrolling->backdropImage.SetKey(demo.Carry(u"stars.png", stars));
  scrolling->backdropMode.SetValue(1);
  scrolling->spinMode.SetValue(1);
  scrolling->lens.SetValue(40);
  scrolling->showGloss.SetValue(1);

  FakeLake2D* lake = AddRendererSlide<FakeLake2D>(demo, u"Lake", u"shore.png", Shore(512, 256), {1, 6, 1});
  if (!lake) return false;
  lake->normalMapGuid = kRippleGuid;
  lake->normalMapName = u"ripples";
  lake->waterHeight.SetValue(30);
  lake->rippleScale.SetValue(300);
  EmbeddedFile ripples = CarriedFile(u"ripples.dds", RippleMap(128));
  if (!ripples.HasBytes()) return false;
  demo.FileGuidPicture(lake->NormalMapKey(), ripples);
  return true;
}

}  // namespace zor::demo
