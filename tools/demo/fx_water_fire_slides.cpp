// The demo's water, shape and fire slides: waves to waterfall, perspective to
// Ostrel, fire to bump, with masks and drawing modes mixed. The slide walks
// its list from the end, so the first object is drawn last.
#include <algorithm>
#include <cmath>
#include <memory>

#include "fx/water_fire/bump_fx.h"
#include "fx/water_fire/cloud_fx.h"
#include "fx/water_fire/fire_fx.h"
#include "fx/water_fire/heat_distortion.h"
#include "fx/water_fire/ostrel_fx.h"
#include "fx/water_fire/perspective_fx.h"
#include "fx/water_fire/water_fx.h"
#include "fx/water_fire/waterfall_fx.h"
#include "fx/water_fire/waves_fx.h"
#include "tools/demo/demo_builder.h"
#include "tools/demo/fx_slide_kit.h"

namespace zor::demo {
namespace {

using tools::Argb;
using tools::Image;
using tools::Mix;
using tools::Smooth;

constexpr int kW = kFxSlideW, kH = kFxSlideH;

// White inside the rectangle, fading out over `soft` pixels inside its edges.
Image Box(float x0, float y0, float x1, float y1, float soft = 20) {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float inside = Smooth(x0, x0 + soft, float(x)) * Smooth(x1, x1 - soft, float(x)) *
                           Smooth(y0, y0 + soft, float(y)) * Smooth(y1, y1 - soft, float(y));
      img.At(x, y) = tools::Grey(inside);
    }
  return img;
}

// A rock face with a bright channel down its middle, for the waterfall.
Image Cliff() {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float rock = tools::Fractal(x, y, 256, 16, 4, 21);
      const float channel = Smooth(90, 60, std::fabs(x - 320.0f));
      // Streaks of foam across the fall, from dark water to white, so that its
      // layers show moving.
      const float foam = std::clamp(1.6f * tools::Fractal(x / 4, y, 256, 8, 3, 7) - 0.2f, 0.2f, 1.0f);
      const float r = Mix(0.3f + 0.2f * rock, 0.85f * foam, channel), g = Mix(0.28f + 0.2f * rock, 0.92f * foam, channel);
      img.At(x, y) = Argb(1, r, g, Mix(0.25f + 0.15f * rock, foam, channel));
    }
  return img;
}

// Soft white puffs on black, repeating, for the clouds.
Image Puffs() { return tools::Noise(256, 6, 4, 31); }

// Raised rounded studs, for the bump relief.
Image Studs() {
  Image img(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float fx = (x % 32 - 15.5f) / 16, fy = (y % 32 - 15.5f) / 16;
      img.At(x, y) = tools::Grey(Smooth(0.8f, 0.3f, std::hypot(fx, fy)));
    }
  return img;
}

bool WaterSlide(FxSlides& s) {
  TQ_SlideContainer* slide = s.Slide(u"Water", u"fx_cliff.png", Cliff());
  if (!slide) return false;
  auto fall = std::make_unique<TQ_WaterfallFX>();
  fall->effectFile.SetKey(s.Entry(u"waterfall.fx"));
  fall->quad.SetCentredRect(200, kH, 320, kH / 2.0f, 0);
  fall->angle.value = 270;  // down the picture
  // Each layer falls 0.4 of the picture in its cycle, at the full peak
  // translucency: the falling layers, not the still picture under them, make
  // the channel's look. Only the brighter foam (above 0.7) is laid over, so
  // the layers stand out as bands of white water. 0.9 cycles a second: the
  // three layers, a third of a cycle apart, come back to the same places
  // neither a whole second nor a quarter of one later.
  fall->amount.SetValue(100);
  fall->speed.SetValue(45);
  fall->layerCount.value = 3;
  fall->threshold.SetValue(300);
  fall->noiseAmplitude.SetValue(60);
  fall->noisePicture.SetKey({u"common_res.dll", TQ_FireFX::kNoisePictureId});
  fall->baseColour.value = 0x00302010;
  auto pool = std::make_unique<TQ_WaterFX>();
  pool->mode.value = TQ_FX_Constructor::kOwnPass;
  pool->waterColour.value = 0x00F0D8B0;
  pool->lightHeight.SetValue(15);
  // A deep surface (0.6): at the default depth the turning bumps barely bend the light.
  pool->surfaceFactor.SetValue(6000);
  auto waves = std::make_unique<TQ_WavesFX>();
  // Rising waves that sway the channel's edges sideways.
  waves->angle.value = 90;
  waves->amplitude.SetValue(80);
  waves->speed.SetValue(15);
  if (!s.Mask(*pool, u"pool.png", Box(0, 270, kW, kH)) || !s.Mask(*waves, u"sky.png", Box(0, 0, kW, 120)))
    return false;
  s.Put(*slide, std::move(pool), u"Pool");
  s.Put(*slide, std::move(fall), u"Waterfall");
  s.Put(*slide, std::move(waves), u"Shimmering sky");
  return true;
}

// Five shapes on the landscape, each through its soft mask. The sway is drawn
// first, over the whole picture; every effect after it redraws the picture
// composed so far (a pass, its own or the renderer's), so that each adds its
// change to the others' instead of drawing the bare picture inside its mask.
// Points are placed on the landscape's own pixels; the masks span it whole.
bool ShapeSlide(FxSlides& s) {
  const Image landscape = tools::Landscape();
  const float pw = float(landscape.w), ph = float(landscape.h);
  TQ_SlideContainer* slide = s.Slide(u"Shapes", u"fx_shapes.png", landscape);
  if (!slide) return false;
  // About the upright line through the middle: the picture turns up to a
  // radian either way and back in about five seconds, narrowing by up to a
  // quarter while one side grows a fifth taller and the other shrinks.
  auto sway = std::make_unique<TQ_PerspectiveFX>();
  sway->effectFile.SetKey(s.Entry(u"perspective.fx"));
  FxSlides::WholePicture(*sway);
  sway->SetCentre({pw / 2, ph / 2, 0});
  sway->lineDirection.SetValue(90);
  sway->waveType.value = 3;
  sway->maximum.SetValue(250);
  sway->minimum.SetValue(250);
  sway->strength.SetValue(1);
  sway->speed.SetValue(60);
  auto stretch = std::make_unique<TQ_StretchFX>();
  stretch->effectFile.SetKey(s.Entry(u"stretch.fx"));
  stretch->mode.value = TQ_FX_Constructor::kRendererPass;
  stretch->SetCentre({pw / 4, ph / 2, 0});
  stretch->waveType.value = 3;
  stretch->maximum.SetValue(50);
  stretch->minimum.SetValue(50);
  stretch->speed.SetValue(2);
  auto linear = std::make_unique<TQ_OstrelLinear>();
  linear->effectFile.SetKey(s.Entry(u"ostrel_linear.fx"));
  linear->mode.value = TQ_FX_Constructor::kRendererPass;
  linear->angle.value = 30;
  linear->amount.SetValue(8);
  linear->speed.SetValue(3);
  auto radial = std::make_unique<TQ_OstrelRadial>();
  radial->effectFile.SetKey(s.Entry(u"ostrel_radial.fx"));
  radial->mode.value = TQ_FX_Constructor::kOwnPass;
  radial->SetCentre({pw * 0.75f, ph / 3, 0});
  radial->amplitude.SetValue(4);
  radial->speed.SetValue(3);
  auto vortex = std::make_unique<TQ_OstrelVortical>();
  vortex->effectFile.SetKey(s.Entry(u"ostrel_vortical.fx"));
  vortex->mode.value = TQ_FX_Constructor::kRendererPass;
  vortex->SetCentre({pw * 0.75f, ph * 0.75f, 0});
  vortex->ellipseAngle.value = 30;
  vortex->ellipseDeformation.SetValue(600);
  vortex->amplitude.SetValue(8);
  vortex->speed.SetValue(5);
  // The stretch lightens the sky it pulls down: its mask fades out across a
  // fifth of the picture, so that no edge shows where it ends. Across a
  // mask's soft edge the moved picture is faded into the still one: an edge
  // no wider than the move shows as a cut through the hills, so the patterns
  // move the picture by under 10 px and their masks fade over 60 to 70.
  if (!s.Mask(*stretch, u"left.png", Box(-200, -200, 400, kH + 200, 200)) || !s.Mask(*linear, u"middle.png", Box(180, 50, 460, 310, 70)) ||
      !s.Mask(*radial, u"corner.png", Box(340, -60, kW + 60, 240, 60)) || !s.Mask(*vortex, u"whirl.png", Box(340, 160, kW + 60, kH + 60, 60)))
    return false;
  s.Put(*slide, std::move(vortex), u"Whirl");
  s.Put(*slide, std::move(radial), u"Rings");
  s.Put(*slide, std::move(linear), u"Ripple");
  s.Put(*slide, std::move(stretch), u"Stretch");
  s.Put(*slide, std::move(sway), u"Sway");
  return true;
}

bool FireSlide(FxSlides& s) {
  TQ_SlideContainer* slide = s.Slide(u"Fire", u"fx_fire.png", tools::Landscape());
  if (!slide) return false;
  auto fire = std::make_unique<TQ_FireFX>();
  fire->quad.SetCentredRect(360, 200, 180, 260, 0);
  fire->textureLength.SetValue(50);
  auto clouds = std::make_unique<TQ_CloudFX>();
  clouds->effectFile.SetKey(s.Entry(u"clouds.fx"));
  clouds->mode.value = TQ_FX_Constructor::kOwnPass;
  clouds->cloudPicture.SetKey(s.demo_.CarryPicture(u"puffs.png", Puffs()));
  clouds->firstColour.value = 0x00806050;
  clouds->secondColour.value = 0x00FFFFFF;
  clouds->threshold.SetValue(60);
  clouds->angle.value = 180;
  clouds->speed.SetValue(30);
  clouds->scroll.height.SetValue(2);
  auto heat = std::make_unique<TQ_HeatDistortion>();
  heat->effectFile.SetKey(s.Entry(u"heat.fx"));
  FxSlides::WholePicture(*heat);
  heat->strength.SetValue(60);
  heat->shimmer.SetValue(200);
  heat->bumpScale.SetValue(60);
  auto bump = std::make_unique<TQ_BumpFX>();
  bump->effectFile.SetKey(s.Entry(u"bump.fx"));
  bump->quad.SetCentredRect(240, 160, 500, 260, 0);
  bump->bumpPicture.SetKey(s.demo_.CarryFrames(u"studs.png", Studs()));
  bump->strength.SetValue(40);
  bump->waveType.value = 2;
  // A quarter turn on: the studs start at full height and sink flat over the
  // first three seconds, rather than sitting near the crest of the sine.
  bump->phase.SetValue(25);
  if (clouds->cloudPicture.path.empty() || bump->bumpPicture.path.empty()) return false;
  if (!s.Mask(*clouds, u"clouds.png", Box(0, 0, kW, 140)) || !s.Mask(*heat, u"heat.png", Box(0, 120, 360, kH)))
    return false;
  s.Put(*slide, std::move(bump), u"Studs");
  s.Put(*slide, std::move(fire), u"Fire");
  s.Put(*slide, std::move(heat), u"Heat");
  s.Put(*slide, std::move(clouds), u"Clouds");
  return true;
}

}  // namespace

bool AddFxWaterFireSlides(DemoBuilder& demo) {
  FxSlides s(demo);
  return WaterSlide(s) && ShapeSlide(s) && FireSlide(s);
}

}  // namespace zor::demo
