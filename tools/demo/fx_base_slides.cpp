// The demo's image-effect slides: light and colour, copy to pattern, move to
// bend, and masks in the three drawing modes. Effects whose classes name no
// resource link to a small entry the document carries, which stands for the
// compiled effect the editor would store.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fx/effects/background_copy.h"
#include "fx/effects/bend_fx.h"
#include "fx/effects/blure_fx.h"
#include "fx/effects/color_shift_fx.h"
#include "fx/effects/day_to_night.h"
#include "fx/effects/erase_layer_fx.h"
#include "fx/effects/expand_fx.h"
#include "fx/effects/light_fx.h"
#include "fx/effects/light_fx_ii.h"
#include "fx/effects/light_wave_fx.h"
#include "fx/effects/move_fx.h"
#include "fx/effects/pattern_brush.h"
#include "fx/effects/radial_wave_fx.h"
#include "fx/effects/rotation_fx.h"
#include "fx/effects/saturation_fx.h"
#include "tools/demo/demo_builder.h"
#include "tools/demo/fx_slide_kit.h"

namespace zor::demo {
namespace {

using tools::Argb;
using tools::Image;
using tools::Mix;
using tools::Smooth;

constexpr int kW = kFxSlideW, kH = kFxSlideH;

// Tiles of warm and cool colours with a ring in each, so that every bend and
// turn shows.
Image Mosaic() {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int tx = x / 40, ty = y / 40;
      const float fx = (x % 40 - 19.5f) / 20.0f, fy = (y % 40 - 19.5f) / 20.0f;
      const float ring = Smooth(0.08f, 0.0f, std::fabs(std::hypot(fx, fy) - 0.6f));
      const float h = tools::Hash(tx, ty, 7);
      const float r = Mix(0.25f, 0.95f, h), g = Mix(0.35f, 0.75f, float((tx + ty) % 3) / 2), b = Mix(0.9f, 0.3f, h);
      img.At(x, y) = Argb(1, Mix(r, 1, ring), Mix(g, 0.95f, ring), Mix(b, 0.85f, ring));
    }
  return img;
}

// A garden at noon: sky, a row of bright flowers over grass, an orange house.
Image Garden() {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float t = float(y) / kH;
      float r = Mix(0.45f, 0.8f, t), g = Mix(0.65f, 0.9f, t), b = Mix(0.95f, 0.95f, t);
      if (y > 200 + 10 * std::sin(x * 0.03f)) {
        const float grass = tools::Fractal(x, y, 256, 8, 3, 11);
        r = 0.2f + 0.2f * grass, g = 0.45f + 0.3f * grass, b = 0.15f;
      }
      if (x > 380 && x < 540 && y > 110 && y < 230) r = 0.92f, g = 0.55f, b = 0.3f;
      if (x > 440 && x < 480 && y > 170 && y < 230) r = 0.45f, g = 0.25f, b = 0.15f;
      const float petal = tools::Hash(x / 12, 0, 3);
      if (y > 250 && y < 262 && (x % 12) > 2 && (x % 12) < 10)
        r = Mix(0.95f, 0.9f, petal), g = Mix(0.2f, 0.8f, petal), b = Mix(0.3f, 0.1f, petal);
      img.At(x, y) = Argb(1, r, g, b);
    }
  return img;
}

// White where an effect shows, black where it does not: a soft disc.
Image Disc(float cx, float cy, float radius) {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float d = std::hypot(x - cx, y - cy) / radius;
      img.At(x, y) = tools::Grey(Smooth(1.0f, 0.8f, d));
    }
  return img;
}

// A band from left to right across the lower part, soft above.
Image LowerBand(float top) {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) img.At(x, y) = tools::Grey(Smooth(top, top + 40, float(y)));
  return img;
}

// A small star on transparency, for the pattern brushes.
Image StarTile() {
  Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float dx = (x - 31.5f) / 32, dy = (y - 31.5f) / 32;
      const float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
      const float edge = 0.35f + 0.2f * std::cos(5 * a);
      img.At(x, y) = Argb(Smooth(edge, edge - 0.08f, r) * 0.8f, 1, 0.9f, 0.5f);
    }
  return img;
}

// Effects over the whole picture stack in passes of their own (mode 1 or 2):
// one in mode 0 would draw the plain picture over what came before it. The
// slide walks its list from the end, so the first object is drawn last.
bool LightSlide(FxSlides& s) {
  TQ_SlideContainer* slide = s.Slide(u"Light", u"fx_light.png", tools::Landscape());
  if (!slide) return false;
  auto light = std::make_unique<TQ_LightFX>();
  light->mode.value = TQ_FX_Constructor::kOwnPass;
  light->intensity.SetValue(60);
  auto glow = std::make_unique<TQ_LightFX_II>();
  glow->effectFile.SetKey(s.Entry(u"light_blend.fx"));
  glow->blendMode.value = 1;  // screen
  glow->pulseMode.value = 1;
  glow->lightColour.value = 0x0060A0FF;
  glow->intensity.SetValue(45);
  auto band = std::make_unique<TQ_LightWaveFX>();
  band->effectFile.SetKey(s.Entry(u"light_wave.fx"));
  band->startPoint.value = {0, 0, 0};
  band->endPoint.value = {512, 60, 0};
  band->bandCount.value = 80;
  band->pulseMode.value = 1;
  band->lightColour.value = 0x00C0F0FF;
  band->intensity.SetValue(70);
  band->speed.SetValue(60);
  s.Put(*slide, std::move(light), u"Pulse");
  s.Put(*slide, std::move(glow), u"Warm glow");
  s.Put(*slide, std::move(band), u"Band of light");
  return true;
}

bool ColourSlide(FxSlides& s) {
  TQ_SlideContainer* slide = s.Slide(u"Colour", u"fx_garden.png", Garden());
  if (!slide) return false;
  auto night = std::make_unique<TQ_DayToNight>();
  night->effectFile.SetKey(s.Entry(u"day_to_night.fx"));
  night->mode.value = TQ_FX_Constructor::kRendererPass;
  night->multiplyColour.value = 0x00F0E0D0;
  night->softLight.SetValues(215, 50, 75);
  night->desaturation.SetValue(20);
  auto sweep = std::make_unique<TQ_SaturationWaveFX>();
  sweep->effectFile.SetKey(s.Entry(u"saturation.fx"));
  sweep->mode.value = TQ_FX_Constructor::kOwnPass;
  FxSlides::WholePicture(*sweep);
  sweep->waveMode.value = 2;
  sweep->bandWidth.value = 120;
  auto grey = std::make_unique<TQ_SaturationFX>();
  grey->effectFile.SetKey(s.Entry(u"saturation_whole.fx"));
  FxSlides::WholePicture(*grey);
  grey->waveMode.value = 2;
  grey->speed.SetValue(10);
  auto shift = std::make_unique<TQ_ColorShiftFX>();
  shift->effectFile.SetKey(s.Entry(u"colour_shift.fx"));
  shift->waveType.value = 5;
  shift->speed.SetValue(150);
  if (!s.Mask(*grey, u"grass.png", LowerBand(200)) || !s.Mask(*shift, u"house.png", Disc(460, 170, 90))) return false;
  s.Put(*slide, std::move(night), u"Dusk");
  s.Put(*slide, std::move(sweep), u"Saturation sweep");
  s.Put(*slide, std::move(grey), u"Greying grass");
  s.Put(*slide, std::move(shift), u"Changing house");
  return true;
}

bool CopySlide(FxSlides& s) {
  TQ_SlideContainer* slide = s.Slide(u"Copy to pattern", u"fx_mosaic.png", Mosaic());
  if (!slide) return false;
  auto pattern = std::make_unique<TQ_PatternBrush>();
  pattern->patternPicture.SetKey(s.demo_.Carry(u"star.png", s.demo_.Png(StarTile(), "star.png")));
  pattern->angle.value = 20;
  pattern->patternScale.SetValue(60);
  pattern->guid = Guid::New();
  auto twin = std::make_unique<TQ_PatternBrushC>();
  twin->mode.value = TQ_FX_Constructor::kOwnPass;
  twin->patternPicture.SetKey(pattern->patternPicture.Key());
  twin->angle.value = 70;
  twin->patternScale.SetValue(150);
  twin->offsetX.SetValue(25);
  auto mirror = std::make_unique<TQ_BackgroundCopy>();
  mirror->horizontalFlag.value = 1;
  auto copy = std::make_unique<TQ_BackgroundCopy>();
  copy->sourceObject.value = pattern->guid;
  copy->sourceRect.anchorX.value = -320;  // the small stars of the left half, again on the right
  auto blur = std::make_unique<TQ_BlureFX>();
  blur->effectFile.SetKey(s.Entry(u"blur.fx"));
  blur->mode.value = TQ_FX_Constructor::kRendererPass;
  blur->radius.value = 12;
  blur->radiusWave.value = 2;
  auto erase = std::make_unique<TQ_EraseLayerFX>();
  erase->effectFile.SetKey(s.Entry(u"erase.fx"));
  erase->maskSense.value = 1;  // keeps where the mask is white: the corners go dark
  if (!s.Mask(*mirror, u"mirror.png", Disc(480, 90, 80)) || !s.Mask(*copy, u"copy.png", Disc(480, 270, 80)) ||
      !s.Mask(*blur, u"blur.png", Disc(160, 270, 90)) || !s.Mask(*erase, u"vignette.png", Disc(320, 180, 380)))
    return false;
  // Drawn from the last to the first: the stars and the copies over the
  // picture, then the passes: the large stars, the blur, the cut.
  s.Put(*slide, std::move(erase), u"Vignette");
  s.Put(*slide, std::move(blur), u"Blur");
  s.Put(*slide, std::move(twin), u"Large stars");
  s.Put(*slide, std::move(copy), u"Copy of the stars");
  s.Put(*slide, std::move(mirror), u"Mirror");
  s.Put(*slide, std::move(pattern), u"Stars");
  return true;
}

// Each in a disc of its own, over the picture (mode 0).
bool MoveSlide(FxSlides& s) {
  TQ_SlideContainer* slide = s.Slide(u"Move to bend", u"fx_tiles.png", Mosaic());
  if (!slide) return false;
  auto move = std::make_unique<TQ_MoveFX>();
  move->waveType.value = 3;
  move->amount.SetValue(150);
  move->minimum.SetValue(150);
  move->angle.SetValue(30);
  auto expand = std::make_unique<TQ_ExpandFX>();
  expand->SetCentre({160, 100, 0});
  expand->waveType.value = 3;
  expand->minimum.SetValue(30);
  auto ripples = std::make_unique<TQ_RadialWaveFX>();
  ripples->SetCentre({480, 90, 0});
  ripples->amplitude.SetValue(40);
  auto turn = std::make_unique<TQ_RotationFX>();
  turn->effectFile.SetKey(s.Entry(u"rotation.fx"));
  turn->timing.SetValue(ZOR_SmartTiming::kContinuous);
  turn->SetCentre({160, 270, 0});
  turn->stretch.SetValue(1500);
  turn->axisAngle.value = 30;
  turn->speed.SetValue(100);
  auto bend = std::make_unique<TQ_BendFX>();
  bend->effectFile.SetKey(s.Entry(u"bend.fx"));
  FxSlides::WholePicture(*bend);
  bend->SetCentre({480, 270, 0});
  bend->waveType.value = 3;
  bend->maximum.SetValue(400);
  bend->minimum.SetValue(400);
  bend->bend.SetValue(100);
  bend->speed.SetValue(50);
  if (!s.Mask(*move, u"move.png", Disc(320, 180, 90)) || !s.Mask(*expand, u"expand.png", Disc(160, 100, 80)) ||
      !s.Mask(*ripples, u"ripples.png", Disc(480, 90, 85)) || !s.Mask(*turn, u"turn.png", Disc(160, 270, 85)) ||
      !s.Mask(*bend, u"bend.png", Disc(480, 270, 85)))
    return false;
  s.Put(*slide, std::move(move), u"Sway");
  s.Put(*slide, std::move(expand), u"Pulse");
  s.Put(*slide, std::move(ripples), u"Ripples");
  s.Put(*slide, std::move(turn), u"Swirl");
  s.Put(*slide, std::move(bend), u"Bend");
  return true;
}

// The same kind of effect over the picture (mode 0), in a pass of its own (1)
// and in one the renderer opens (2), each through a mask filed under its GUID.
bool MaskSlide(FxSlides& s) {
  TQ_SlideContainer* slide = s.Slide(u"Masks", u"fx_masks.png", Garden());
  if (!slide) return false;
  const float xs[] = {110, 320, 530};
  for (int32_t mode = 0; mode < 3; ++mode) {
    auto shift = std::make_unique<TQ_ColorShiftFX>();
    shift->effectFile.SetKey(s.Entry(u"colour_shift_masked.fx"));
    shift->mode.value = mode;
    shift->waveType.value = 5;
    shift->hueShift.SetValue(uint32_t(20 + 30 * mode));
    const std::u16string mask = u"mode_" + std::u16string(1, char16_t(u'0' + mode)) + u".png";
    if (!s.Mask(*shift, mask.c_str(), Disc(xs[mode], 180, 95))) return false;
    s.Put(*slide, std::move(shift), u"Masked shift");
  }
  return true;
}

}  // namespace

bool AddFxBaseSlides(DemoBuilder& demo) {
  FxSlides slides(demo);
  return LightSlide(slides) && ColourSlide(slides) && CopySlide(slides) && MoveSlide(slides) && MaskSlide(slides);
}

}  // namespace zor::demo
