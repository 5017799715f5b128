// The generator family's slides: one object of each kind over a picture of
// its own kind (night, dusk or meadow), with its sprite pictures drawn here.
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>
#include <tuple>

#include "core/random.h"
#include "core/timing/random_timeline.h"
#include "scene/generators/aurora.h"
#include "scene/generators/bling.h"
#include "scene/generators/brown_animation.h"
#include "scene/generators/custom_airbrush.h"
#include "scene/generators/falling_stars.h"
#include "scene/generators/firework.h"
#include "scene/generators/lightning.h"
#include "scene/generators/path_animation.h"
#include "scene/generators/plant.h"
#include "scene/generators/radial_rays.h"
#include "scene/generators/smoke.h"
#include "scene/generators/static_animation.h"
#include "scene/generators/twinkling_stars.h"
#include "tools/demo/demo_builder.h"

namespace zor::demo {
namespace {

using tools::Argb;
using tools::Clamp01;
using tools::Fractal;
using tools::Image;
using tools::kPi;
using tools::Mix;
using tools::Smooth;

// The pictures are painted at this size and the objects are placed in the same pixels. Some places
// are fractions of kW and kH, others are plain numbers, such as the house, the smoke's origin and
// the falling stars' region. A new size shifts the first kind and leaves the second where it was.
constexpr int kW = 480, kH = 270;

// ---- pictures ----

Image NightSky() {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Dividing by kH - 1 makes t run from exactly 0 on the top row to exactly 1 on the bottom
      // row.
      const float t = y / float(kH - 1);
      // The two sines together lift or lower the ridge by at most 22 pixels around 210.6, so land
      // can never start higher than y = 188.6. The star builders keep their random heights above
      // about that line.
      const float ridge = 0.78f * kH - 14 * std::sin(x * 0.017f) - 8 * std::sin(x * 0.049f + 1);
      const bool land = y > ridge;
      img.At(x, y) = land ? Argb(1, 0.02f, 0.03f, 0.05f) : Argb(1, Mix(0.01f, 0.1f, t), Mix(0.02f, 0.1f, t), Mix(0.1f, 0.3f, t));
    }
  return img;
}

// A warm sky with a low sun right of the middle, and a house on dark ground.
Image Dusk() {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float t = y / float(kH - 1);
      // The sun's centre is at (336, 94.5), and distances are counted in units of 50 pixels.
      // Rays() puts its origin at the same fractions of the picture, so the two must be moved
      // together.
      const float dx = (x - 0.7f * kW) / 50.0f, dy = (y - 0.35f * kH) / 50.0f;
      // The glow is 1 at the centre and exp(-1.2), about 0.3, at 50 pixels from it.
      const float sun = std::exp(-(dx * dx + dy * dy) * 1.2f);
      float r = Mix(0.35f, 0.95f, t) + sun, g = Mix(0.15f, 0.5f, t) + 0.8f * sun, b = Mix(0.4f, 0.3f, t) + 0.3f * sun;
      const bool house = x > 90 && x < 150 && y > 165 && y < 225;
      // The roof widens by 1.4 pixels a side for each row below its tip at (120, 140). On row 165
      // the limit is 35 pixels, so it overhangs the walls, which reach about 30 from the middle.
      // Row 165 belongs to the roof because the walls start one row lower.
      const bool roof = y >= 140 && y <= 165 && std::abs(x - 120) < (y - 140) * 1.4f;
      // This covers x 129 to 137 and y 131 to 159. Smoke() starts its puffs at (133, 128), in the
      // middle of the chimney and just above its top, so a moved chimney needs a moved origin
      // there.
      const bool chimney = x > 128 && x < 138 && y > 130 && y < 160;
      if (y > 225 || house || roof || chimney) r = 0.08f, g = 0.06f, b = 0.08f;
      img.At(x, y) = Argb(1, r, g, b);
    }
  return img;
}

// The hill line swings 10 pixels around y = 167.4, so the sky reaches down to at least y = 157.
// Plant() stands on this line and BrownAnimation() keeps its region above it; both repeat the
// fractions by hand.
Image Meadow() {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float t = y / float(kH - 1);
      // The coordinates wrap at 128, so the same grass tile repeats across and down the picture.
      const float grass = Fractal(x % 128, y % 128, 128, 8, 3, 7);
      const float hill = 0.62f * kH - 10 * std::sin(x * 0.013f);
      img.At(x, y) = y > hill ? Argb(1, 0.15f + 0.15f * grass, 0.45f + 0.3f * grass, 0.12f)
                              : Argb(1, Mix(0.35f, 0.75f, t), Mix(0.55f, 0.85f, t), 0.95f);
    }
  return img;
}

// Sprites: white light whose alpha says where it is.
Image Sprite(int w, int h, float (*alpha)(float u, float v), float r = 1, float g = 1, float b = 1) {
  // The alpha function is sampled at pixel centres, hence the added half. In a 64 pixel sprite u
  // runs from 0.0078 to 0.9922, which keeps a symmetrical shape symmetrical. The colour is the
  // same in all pixels, even where alpha is near zero.
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.At(x, y) = Argb(alpha((x + 0.5f) / w, (y + 0.5f) / h), r, g, b);
  return img;
}

float Glow(float u, float v) {
  // The factor 24 makes the glow die out inside the square: at the middle of an edge it is
  // exp(-6), about 0.0025, so no square outline shows.
  const float dx = u - 0.5f, dy = v - 0.5f;
  return std::exp(-(dx * dx + dy * dy) * 24);
}
float Glint(float u, float v) {
  // Two crossing streaks are added. In each, the 900 squeezes the light across the streak while
  // the 5 lets it fade slowly along it, to exp(-2.5), about 0.08, at the tips. At the centre the
  // sum is 1 + 1 + 0.6 = 2.6, hence the clamp.
  const float dx = std::abs(u - 0.5f), dy = std::abs(v - 0.5f);
  return Clamp01(std::exp(-dy * dy * 900 - dx * 5) + std::exp(-dx * dx * 900 - dy * 5) + 0.6f * Glow(u, v));
}
// Bright where a ray starts (u = 0), fading to its tip and its sides.
float RayBand(float u, float v) { return std::pow(1 - u, 1.5f) * std::exp(-std::pow((v - 0.5f) * 2.5f, 2.0f)); }
// A bright core along the middle of the ribbon, with a soft edge.
float BoltCore(float u, float v) {
  // The alpha depends on v alone, so the picture looks the same along the whole ribbon. In the
  // middle the narrow core and the wide halo add up to 1.4 and are clamped; at the edge about 0.02
  // of the halo is left.
  const float d = v - 0.5f;
  return Clamp01(std::exp(-d * d * 150) + 0.4f * std::exp(-d * d * 12));
}
// A curtain strip: bright at its foot, fading upward and to its sides.
float AuroraStrip(float u, float v) { return v * v * (0.4f + 0.6f * std::sin(kPi * u)); }
float Puff(float u, float v) {
  // In a 64 pixel sprite u * 64 is x + 0.5, which the cast turns back into x, so each pixel takes
  // its own noise sample. The noise then scales the round glow: a sample of 0 gives a factor of
  // 0.7, a sample of 1 gives 2.1, which the clamp cuts off.
  const float n = Fractal(int(u * 64), int(v * 64), 64, 4, 3, 3);
  return Clamp01(Glow(u, v) * 1.4f * (0.5f + n));
}

// A small tree: a trunk and a crown of leaf clusters, rooted at the bottom.
Image PlantPicture() {
  Image img(96, 192);
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      // The trunk starts below row 70, where the crown covers its upper end, and its half width
      // grows from 3 to 5 pixels below row 100. It runs to the last row, so the picture's bottom
      // edge is the tree's foot.
      const float trunk = std::abs(x - 48 - 3 * std::sin(y * 0.05f)) < (y > 100 ? 5 : 3) && y > 70 ? 1.0f : 0.0f;
      float crown = 0;
      // The first entry is written out as a tuple to give the list its element type; the plain
      // braces after it follow that type. Taking the maximum lets overlapping clusters merge
      // without adding up. The larger radius is passed first, so that cover grows inward over the
      // outer 4 pixels.
      for (auto [cx, cy, r] : {std::tuple{48, 60, 34}, {28, 80, 22}, {68, 82, 22}, {48, 30, 22}})
        crown = std::max(crown, Smooth(float(r), float(r) - 4, std::hypot(float(x - cx), float(y - cy))));
      const float shade = Fractal(x, y, 96, 6, 2, 5);
      // The crown is tested first, so leaves hide the trunk where the two overlap.
      img.At(x, y) = crown > 0 ? Argb(crown, 0.15f, 0.45f + 0.3f * shade, 0.12f)
                               : Argb(trunk, 0.35f, 0.22f, 0.1f);
    }
  return img;
}

// A butterfly seen from above: two pairs of wings and a body.
Image ButterflyPicture() {
  Image img(48, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      // The absolute value folds the picture about its middle, between columns 23 and 24, so one
      // wing pair is described and both sides get it. The upper wing is an ellipse centred 11
      // pixels out and 6 up, the lower a circle 8 out and 9 down.
      const float dx = std::abs(x - 23.5f), dy = y - 23.5f;
      const float upper = Smooth(1.05f, 0.9f, std::hypot((dx - 11) / 11, (dy + 6) / 10));
      const float lower = Smooth(1.05f, 0.9f, std::hypot((dx - 8) / 8, (dy - 9) / 8));
      const float body = dx < 2 && std::abs(dy) < 15 ? 1.0f : 0.0f;
      const float wing = std::max(upper, lower);
      img.At(x, y) = body > 0 ? Argb(1, 0.1f, 0.08f, 0.05f) : Argb(wing, 0.95f, 0.5f + 0.02f * dx, 0.1f);
    }
  return img;
}

// ---- objects ----

// The pictures the objects draw with, and effect files carried in the
// project, one per effect family: an effect is made once per link, for the
// family of the first object that asks.
struct Pictures {
  // AddGeneratorSlides fills these keys before it calls the first builder, because the builders
  // read them while they set up their objects.
  LinkKey glow, glint, ray, bolt, aurora, puff, plant, butterfly;
  LinkKey maskEffect, starsEffect, plantEffect, spriteEffect;
};

// Gives an object the settings the whole family shares. Builders call it first and then change
// what differs, since a later call would overwrite the effect, colours and blend mode again.
void Look(TQ_TexParticleGenerator& g, const Pictures& assets, const char16_t* name, std::initializer_list<LinkKey> pictures, uint32_t colour1,
          uint32_t colour2 = 0xFFFFFF, int32_t blend = TQ_TexParticleGenerator::kBlendNormal) {
  g.name = name;
  // Links are appended in the order given, so the order of the list matters: Bling, for one,
  // passes its glow before its glint.
  for (const LinkKey& p : pictures) g.imageLinks.push_back(std::make_unique<TQ_ImageFileLink>(p));
  // The object itself names its effect family. A name other than the three tested here falls
  // through to the mask effect, so a new family needs its own branch and its own key in Pictures.
  const std::string_view family = g.EffectFamily();
  g.effectLink.SetKey(family == "GeneratorStars"    ? assets.starsEffect
                      : family == "GeneratorPlant"  ? assets.plantEffect
                      : family == "GeneratorSprite" ? assets.spriteEffect
                                                    : assets.maskEffect);
  g.colour1.colour.value = colour1;
  g.colour2.colour.value = colour2;
  g.blendMode.value = blend;
}

// A random timeline: hidden and visible ranges and fades, in hundredths.
void RandomTiming(TQ_ABObj_Constructor& g, uint32_t hiddenMin, uint32_t hiddenMax, uint32_t visibleMin,
                  uint32_t visibleMax, uint32_t fadeIn, uint32_t fadeOut) {
  // In the parameters, first holds the hidden range and second the visible one. The timing mode
  // and the timeline are set as a pair, and the object's timing takes over ownership of the
  // timeline, so it must be filled in before the move.
  auto timeline = std::make_unique<ZOR_RandomTimeLine>();
  timeline->params.first.min.value = hiddenMin;
  timeline->params.first.max.value = hiddenMax;
  timeline->params.second.min.value = visibleMin;
  timeline->params.second.max.value = visibleMax;
  timeline->params.fadeIn.SetValue(fadeIn);
  timeline->params.fadeOut.SetValue(fadeOut);
  g.timing.value = ZOR_SmartTiming::kRandom;
  g.timing.SetTimeline(std::move(timeline));
}

// Each call takes the next number from the generator seeded in AddGeneratorSlides. An extra call
// in one builder therefore changes what the builders after it get.
float Random(float lo, float hi) { return lo + RandUnit() * (hi - lo); }

std::unique_ptr<TQ_ABObj_Constructor> TwinklingStars(const Pictures& p) {
  auto stars = std::make_unique<TQ_TwinklingStars>();
  Look(*stars, p, u"Twinkling stars", {p.glow}, 0xC0F0FF);
  stars->brushSize.value = 14;
  stars->twinkleSpeed.value = 100;
  // The heights end at 0.7 * 270 = 189, about where the night ridge can first rise, so the stars
  // stay in the sky.
  for (int i = 0; i < 160; ++i) stars->AddStroke({Random(0, kW), Random(0, 0.7f * kH), 0}, Random(0.3f, 1.1f), 0, 0, 0);
  return stars;
}

std::unique_ptr<TQ_ABObj_Constructor> Bling(const Pictures& p) {
  auto bling = std::make_unique<TQ_Bling>();
  Look(*bling, p, u"Bling", {p.glow, p.glint}, 0xFFFFFF, 0xFFC080, TQ_TexParticleGenerator::kBlendSum);
  bling->colour2.transparency.SetValue(50);
  bling->brushSize.value = 40;
  bling->glintSpeed.value = 50;
  bling->riseTime.value = 40;
  bling->fallTime.value = 80;
  bling->turnSpeed.value = 30;
  bling->minimumSize.value = 10;
  // The margins keep the centres at least 20 pixels from the sides, and the lowest height, 175.5,
  // is still above the ridge.
  for (int i = 0; i < 14; ++i) bling->AddStroke({Random(20, kW - 20), Random(10, 0.65f * kH), 0}, Random(0.5f, 1.2f), 0, Random(0, 1), 0);
  return bling;
}

std::unique_ptr<TQ_ABObj_Constructor> Aurora(const Pictures& p) {
  auto aurora = std::make_unique<TQ_Aurora>();
  Look(*aurora, p, u"Aurora", {p.aurora}, 0x80FF60, 0xFFFFFF, TQ_TexParticleGenerator::kBlendScreen);
  aurora->brushSize.value = 22;
  aurora->height.value = 110;
  // One row for each wave: speed, amplitude, wavelength.
  const uint32_t waves[3][3] = {{30, 25, 35}, {45, 40, 20}, {20, 14, 60}};
  for (int w = 0; w < 3; ++w) {
    aurora->waves[w].speed.value = waves[w][0];
    aurora->waves[w].amplitude.value = waves[w][1];
    aurora->waves[w].wavelength.value = waves[w][2];
  }
  // The points stand 9.6 pixels apart, from x = 10 to 461.2, on a gentle curve around y = 113. The
  // last argument grows by 8 from point to point, so neighbours do not share the same value.
  for (int i = 0; i < 48; ++i) {
    const float x = 10 + i * 9.6f;
    aurora->AddStroke({x, 0.42f * kH - 25 * std::sin(x * 0.012f), 0}, 1.0f, 0.55f, 0.0f, float(i) * 8);
  }
  return aurora;
}

std::unique_ptr<TQ_ABObj_Constructor> CustomAirBrush(const Pictures& p) {
  auto brush = std::make_unique<TQ_CustomAirBrush>();
  Look(*brush, p, u"Custom airbrush", {}, 0xFFFFFF);
  // This class takes its picture through a link of its own, which is why Look gets an empty list.
  brush->imageLink.SetKey(p.butterfly);
  brush->frameSpeed.value = 100;
  brush->brushSize.value = 30;
  for (int i = 0; i < 9; ++i) {
    brush->AddStroke({60.0f + i * 45, 0.3f * kH + 30 * std::sin(i * 0.9f), 0}, 0, 0, 0, 0);
    // The stroke just added is the last one, and its size and rotation are written straight into
    // its channels. The reference is used up before the next AddStroke changes the container.
    Particle& point = brush->strokes.back();
    point.channels[kChannelSize] = Random(0.6f, 1.2f);
    point.channels[kChannelRotation] = Random(-0.5f, 0.5f);
  }
  return brush;
}

std::unique_ptr<TQ_ABObj_Constructor> FallingStars(const Pictures& p) {
  auto stars = std::make_unique<TQ_FallingStars>();
  Look(*stars, p, u"Falling stars", {p.glow, p.glow, p.glow, p.glow}, 0xFFFFFF, 0xFFD0A0);
  stars->colour2.transparency.SetValue(40);
  // A pass owes rate x elapsed whole stars and draws 0 to twice that, so a
  // slide of 3.5 s sees about rate x 3.5 stars, and a third of the passes
  // none: at 3 a second every play shows several. Each shines 1.2 s and flies
  // 384 px down to the left, so they are born in the upper right, where
  // their flight crosses the picture.
  stars->starSpeed.value = 40;  // 320 px/s
  stars->starRate.value = 150;  // 3 a second
  stars->direction.value = 210;
  stars->starSize.value = 12;
  stars->glowScale.value = 50;
  // The steady time and the two fades make up the 1.2 s named above. A star born at the region's
  // centre (340, 65) flies 384 pixels at 210 degrees and ends near (7, 257). A change of speed,
  // direction or these times calls for a new region.
  stars->steadyTime.value = 60;
  stars->fadeInTime.value = 20;
  stars->fadeOutTime.value = 40;
  stars->region.SetCentredRect(260, 100, 340, 65, 0);  // x 210 to 470, y 15 to 115
  stars->lifetime.value = 70;
  stars->emissionRate.value = 30;
  stars->sizeFactor.value = 45;
  stars->speed.value = 8;
  stars->emissionSwitch.value = 1;
  return stars;
}

// Holds what both fireworks have in common. It returns the concrete type so that the callers can
// still set the star count, the position and the timing before the pointer becomes one to the base
// class.
std::unique_ptr<TQ_FireworkSimple> Firework(const Pictures& p, const char16_t* name, uint32_t colour1, uint32_t colour2) {
  auto fw = std::make_unique<TQ_FireworkSimple>();
  Look(*fw, p, name, {p.glow}, colour1, colour2);
  fw->colour2.transparency.SetValue(30);
  fw->spriteSize.value = 9;
  fw->starSpeed.value = 40;
  fw->glowScale.value = 60;
  fw->lifetime.value = 90;
  fw->emissionRate.value = 20;
  fw->sizeFactor.value = 6;
  fw->speed.value = 15;
  fw->emissionSwitch.value = 1;
  fw->originTimeScale.value = 50;
  return fw;
}

std::unique_ptr<TQ_ABObj_Constructor> ContinuousFirework(const Pictures& p) {
  auto fw = Firework(p, u"Fireworks, continuous", 0x40C0FF, 0x2060FF);
  fw->starCount.value = 5;
  fw->position.value = {kW * 0.5f, kH * 0.4f, 0};
  return fw;
}

std::unique_ptr<TQ_ABObj_Constructor> TimedFirework(const Pictures& p) {
  auto fw = Firework(p, u"Fireworks, timed", 0xA0FFFF, 0x4080FF);
  fw->starCount.value = 60;
  fw->position.value = {kW * 0.4f, kH * 0.35f, 0};
  // The longest cycle is 0.6 + 1.5 = 2.1 s, shorter than the slide's 3.5 s. The continuous
  // firework gets no such timeline and keeps the timing it was made with.
  RandomTiming(*fw, 30, 60, 120, 150, 10, 60);
  return fw;
}

std::unique_ptr<TQ_ABObj_Constructor> Lightning(const Pictures& p) {
  auto bolt = std::make_unique<TQ_LightningGN>();
  Look(*bolt, p, u"Lightning", {p.bolt}, 0xFFFFFF, 0xFFA0C0);
  bolt->colour2.transparency.SetValue(40);
  bolt->startPoint.value = {kW * 0.35f, 0, 0};
  // The bolt comes down from the top edge at x = 168 to (288, 210.6), right of the house and a
  // little above the ground.
  bolt->endPoint.value = {kW * 0.6f, kH * 0.78f, 0};
  bolt->coreWidth.value = 5;
  bolt->glowWidth.value = 22;
  bolt->passes.value = 6;
  bolt->jaggedness.value = 55;
  bolt->seed.value = 7;
  bolt->branchLength.value = 45;
  bolt->branchAngle.value = 35;
  bolt->endWidth.value = 70;
  bolt->branches.value = 5;
  bolt->subBranches.value = 6;
  bolt->twigs.value = 8;
  bolt->flicker.value = 35;
  bolt->newShape.value = 1;
  // Flashes of 1.3 to 2 s with dark spells of at most about a second between
  // them: whenever one looks at the sky twice 1.25 s apart, once at least
  // the bolt is there, whatever its random draws.
  RandomTiming(*bolt, 30, 70, 130, 200, 8, 30);
  return bolt;
}

std::unique_ptr<TQ_ABObj_Constructor> Plant(const Pictures& p) {
  // The 75 in the rectangle's centre is half its height of 150, so the two must change together.
  // The foot then lies at y = 167.4, while the hill at x = 144 starts near 158, which roots the
  // tree about 10 pixels deep in the grass.
  auto plant = std::make_unique<TQ_Plant>();
  Look(*plant, p, u"Plant", {p.plant}, 0xFFFFFF);
  // Standing on the meadow's horizon, its crown (and its sway) below the top edge.
  plant->rectangle.SetCentredRect(80, 150, kW * 0.3f, kH * 0.62f - 75, 0);
  plant->clock.value = 50;
  plant->frequency.value = 6;
  plant->windMagnitude.value = 12;
  plant->bendMagnitude.value = 20;
  return plant;
}

// The common part of both ray slides. Callers change the result afterwards; RandomRays, for
// example, replaces the clock and the blend mode set here.
std::unique_ptr<TQ_RadialRays> Rays(const Pictures& p, const char16_t* name) {
  auto rays = std::make_unique<TQ_RadialRays>();
  Look(*rays, p, name, {p.ray}, 0xA0F0FF, 0xFFFFFF, TQ_TexParticleGenerator::kBlendScreen);
  rays->colour1.transparency.SetValue(35);
  rays->position.value = {kW * 0.7f, kH * 0.35f, 0};
  rays->rayLength.value = 260;
  rays->rayWidth.value = 46;
  rays->rayCount.value = 14;
  rays->clock.value = 30;
  return rays;
}

std::unique_ptr<TQ_ABObj_Constructor> SwingingRays(const Pictures& p) {
  auto rays = Rays(p, u"Radial rays, swinging");
  rays->rotationMode.value = TQ_RadialRays::kSwing;
  rays->swingAmplitude.value = 20;
  return rays;
}

std::unique_ptr<TQ_ABObj_Constructor> RandomRays(const Pictures& p) {
  auto rays = Rays(p, u"Radial rays, random");
  rays->randomise.value = 1;
  rays->seed.value = 11;
  rays->shortestRay.value = 60;
  rays->rotationMode.value = TQ_RadialRays::kTurnBack;
  rays->clock.value = 8;
  rays->blendMode.value = TQ_TexParticleGenerator::kBlendSum;
  return rays;
}

std::unique_ptr<TQ_ABObj_Constructor> Smoke(const Pictures& p) {
  auto smoke = std::make_unique<TQ_Smoke>();
  Look(*smoke, p, u"Smoke", {p.puff}, 0xB0B0B0);
  smoke->colour1.transparency.SetValue(30);
  smoke->position.value = {133, 128, 0};
  smoke->originLifetime.value = 100;  // 4 s
  smoke->originRate.value = 8;
  smoke->originParameter.value = 90;
  smoke->direction.value = 80;
  smoke->direction.halfWidth.value = 12;
  smoke->originTimeScale.value = 50;
  smoke->wind.value = 60;
  return smoke;
}

std::unique_ptr<TQ_ABObj_Constructor> StaticAnimation(const Pictures& p) {
  auto animation = std::make_unique<TQ_StaticAnimation>();
  Look(*animation, p, u"Static animation", {p.butterfly}, 0xFFFFFF);
  // This replaces the effect that Look chose from the family, so it has to come after that call.
  animation->effectLink.SetKey({u"common_res.dll", TQ_StaticAnimation::kDefaultEffect});
  animation->rectangle.SetCentredRect(96, 96, kW * 0.5f, kH * 0.4f, 0);
  animation->frameClock.value = 100;
  return animation;
}

std::unique_ptr<TQ_ABObj_Constructor> BrownAnimation(const Pictures& p) {
  auto brown = std::make_unique<TQ_BrownAnimation>();
  Look(*brown, p, u"Wandering butterflies", {p.butterfly}, 0xFFFFFF);
  // The region spans y 33.75 to 155.25, just above the highest point the meadow's hill can reach,
  // so it lies wholly over the sky.
  brown->region.SetCentredRect(kW * 0.8f, kH * 0.45f, kW * 0.5f, kH * 0.35f, 0);
  brown->count.value = 7;
  brown->size.value = 60;
  brown->motionScale.value = 40;
  brown->changePeriod.value = 12;
  brown->steeringTime.value = 30;
  brown->timeScale.value = 50;
  return brown;
}

std::unique_ptr<TQ_ABObj_Constructor> PathAnimation(const Pictures& p) {
  auto walker = std::make_unique<TQ_PathAnimtion>();
  Look(*walker, p, u"Butterfly on a path", {p.butterfly}, 0xFFFFFF);
  // Seven points, 63 pixels apart from x = 50 to 428, on a wave of 40 pixels around y = 94.5.
  for (int i = 0; i <= 6; ++i)
    walker->path.emplace_back(new DX_SmartPnt(50.0f + i * 63, kH * 0.35f + 40 * std::sin(i * 1.1f)));
  walker->moveClock.value = 30;
  walker->size.value = 80;
  walker->orientation.value = TQ_PathAnimtion::kMirrorWalkingLeft;
  return walker;
}

}  // namespace

// Carries the pictures and effects first, then checks the picture keys, and only then builds
// objects and slides. When it returns false, no slide has been added, though files carried so far
// are not taken back.
bool AddGeneratorSlides(DemoBuilder& demo) {
  // The fixed seed gives the same random layout on each run, as long as the builders draw in the
  // same order.
  SRand(20260214);
  Pictures p;
  p.glow = demo.CarryPicture(u"glow.png", Sprite(64, 64, Glow));
  p.glint = demo.CarryPicture(u"glint.png", Sprite(64, 64, Glint, 1, 0.95f, 0.8f));
  p.ray = demo.CarryPicture(u"ray.png", Sprite(128, 32, RayBand, 1, 0.95f, 0.75f));
  p.bolt = demo.CarryPicture(u"bolt.png", Sprite(32, 32, BoltCore, 0.85f, 0.9f, 1));
  p.aurora = demo.CarryPicture(u"aurora.png", Sprite(32, 64, AuroraStrip, 0.6f, 1, 0.7f));
  p.puff = demo.CarryPicture(u"puff.png", Sprite(64, 64, Puff, 0.8f, 0.8f, 0.8f));
  p.plant = demo.CarryPicture(u"plant.png", PlantPicture());
  p.butterfly = demo.CarryPicture(u"butterfly.png", ButterflyPicture());
  // The bytes are copied out of the view, without a terminating zero.
  auto effectFile = [&](const char16_t* file, std::string_view text) {
    return demo.Carry(file, std::vector<uint8_t>(text.begin(), text.end()));
  };
  p.maskEffect = effectFile(u"generator_mask.fx", "generator mask");
  p.starsEffect = effectFile(u"generator_stars.fx", "generator stars");
  p.plantEffect = effectFile(u"generator_plant.fx", "generator plant");
  p.spriteEffect = effectFile(u"generator_sprite.fx", "generator sprite");
  const LinkKey night = demo.CarryPicture(u"night.png", NightSky());
  const LinkKey dusk = demo.CarryPicture(u"dusk_house.png", Dusk());
  const LinkKey meadow = demo.CarryPicture(u"meadow.png", Meadow());
  // The element type is spelled out because the list mixes pointers to constant and to changeable
  // keys, from which it could not be deduced. An empty path marks a picture that could not be
  // carried.
  for (const LinkKey* key : std::initializer_list<const LinkKey*>{&p.glow, &p.glint, &p.ray, &p.bolt, &p.aurora, &p.puff, &p.plant, &p.butterfly, &night,
                             &dusk, &meadow})
    if (key->path.empty()) return false;

  // The middle value is the 3.5 s that the falling stars' rate is reckoned with.
  const SlideTiming timing{0.5f, 3.5f, 0.5f};
  // The entries are evaluated from left to right, which fixes both the order of the random draws
  // and the order of the slides. The picture pointers refer to local keys that outlive the array.
  struct {
    const LinkKey* picture;
    std::unique_ptr<TQ_ABObj_Constructor> object;
  } slides[] = {
      {&night, TwinklingStars(p)},  {&night, Bling(p)},           {&night, Aurora(p)},
      {&meadow, CustomAirBrush(p)}, {&night, FallingStars(p)},    {&night, ContinuousFirework(p)},
      {&night, TimedFirework(p)},   {&dusk, Lightning(p)},        {&meadow, Plant(p)},
      {&dusk, SwingingRays(p)},     {&dusk, RandomRays(p)},       {&dusk, Smoke(p)},
      {&meadow, StaticAnimation(p)}, {&meadow, BrownAnimation(p)}, {&meadow, PathAnimation(p)},
  };
  for (auto& s : slides) {
    // The slide takes its title from the object's name, so this must happen before the next line
    // moves the object away.
    TQ_SlideContainer* slide = demo.AddSlide(s.object->name.c_str(), *s.picture, timing);
    slide->firstObjects.push_back(std::move(s.object));
  }
  return true;
}

}  // namespace zor::demo
