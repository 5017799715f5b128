// The control engine's ready-made kinds in the demo: the ten presets, a
// forward and a reversed flight, wandering sprites, fireflies with traces and
// a screen glow, a three-armed vortex, a rising stream, a spinning and fading
// static picture, a sprite walking a path, rays through a trapezoid and rain
// on glass with a 2 x 2 drop atlas. Every picture is drawn here.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "particles/presets/kinds/firefly.h"
#include "particles/presets/kinds/fountain_presets.h"
#include "particles/presets/kinds/path_object.h"
#include "particles/presets/kinds/rain_on_glass.h"
#include "particles/presets/kinds/ray_of_light.h"
#include "particles/presets/kinds/rising_smoke.h"
#include "particles/presets/kinds/spray_presets.h"
#include "particles/presets/kinds/static_object.h"
#include "particles/presets/kinds/through_space_ctrl.h"
#include "particles/presets/kinds/vortex_ptcl_sys.h"
#include "tools/demo/particle_slide_kit.h"

namespace zor::demo {
namespace {

using tools::Argb;
using tools::Image;
using tools::Mix;
using tools::Smooth;

// Placements below are fractions of this picture size, so a change here moves the effects along
// with it. Sprite sizes, travel distances and the still picture's 100 x 200 are plain numbers and
// would have to be matched by hand.
constexpr int kW = 640, kH = 360;
constexpr float kCx = kW * 0.5f, kCy = kH * 0.5f;

// A shaft of light: bright down the middle, soft at both sides.
Image Shaft(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The centre lies between two pixels, at 15.5 for a width of 32, so columns 15 and 16 both
      // get u = 0.03 and the shaft is symmetric. The outermost columns reach 0.97. Only x enters,
      // so each row comes out the same and the shaft has no soft ends.
      const float u = std::fabs(x - (w - 1) * 0.5f) / (w * 0.5f);
      img.At(x, y) = Argb(1 - Smooth(0.0f, 1.0f, u), 1, 1, 0.9f);
    }
  return img;
}

// Four drops in a 2 x 2 atlas: a running drop with a tail, three round ones.
Image DropAtlas(int cell) {
  Image img(2 * cell, 2 * cell);
  for (int cy = 0; cy < 2; ++cy)
    for (int cx = 0; cx < 2; ++cx)
      for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x) {
          // u and v run from just above -1 to just below 1 inside each cell, whatever the cell
          // size, so the shape limits below hold at any resolution.
          const float u = (x - (cell - 1) * 0.5f) / (cell * 0.5f), v = (y - (cell - 1) * 0.5f) / (cell * 0.5f);
          const float squash = 1.0f + 0.15f * float(cx + cy);
          // Only the top left cell gets the tail: above its middle v counts for 0.6, which
          // stretches the drop upwards. On the axis, v = -0.9 gives r = 0.54, still opaque under
          // the 0.7 limit, while v = 0.9 below gives 0.9 and is clear. The other cells are only
          // narrowed across, by 1.15 or 1.3; the two on the diagonal share one shape.
          const float r = cx + cy == 0 ? std::hypot(u * 1.3f, v < 0 ? v * 0.6f : v) : std::hypot(u * squash, v);
          const float a = 1 - Smooth(0.7f, 0.9f, r);
          const float light = 0.6f + 0.4f * Smooth(0.2f, -0.6f, u + v);
          // Alpha tops out at 0.85, so the backdrop shows through even the middle of a drop. Blue
          // stays at 1 while red and green follow the light, which tints the darker side blue.
          img.At(cx * cell + x, cy * cell + y) = Argb(a * 0.85f, light, light, 1);
        }
  return img;
}

// A vertical gradient between two colours, with a faint grain.
Image Backdrop(float r0, float g0, float b0, float r1, float g1, float b1, int seed) {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Dividing by kH - 1 lets the last row reach the second colour exactly.
      const float t = float(y) / (kH - 1);
      // The noise is asked for on a 256-pixel tile, so the coordinates are wrapped to it; across
      // 640 pixels the grain repeats two and a half times. It scales all three channels alike, so
      // it changes brightness and not hue.
      const float n = 0.9f + 0.1f * tools::Fractal(x % 256, y % 256, 256, 16, 3, seed);
      img.At(x, y) = Argb(1, Mix(r0, r1, t) * n, Mix(g0, g1, t) * n, Mix(b0, b1, t) * n);
    }
  return img;
}

// The keys shared by the builders below. AddPresetSlides fills them by position, and as they have
// one type, a changed order here would still compile and hand effects the wrong picture.
struct Pictures {
  LinkKey glow, shaft, drops, fog, effect;
};

// Gives a particle system its sprite, effect, size and colours. Builders call it first and then
// adjust single settings, so a later change to the same field wins. Colours hold red in the low
// byte: the fire's 0x40C0FF is red 255, green 192, blue 64, an orange.
void Look(PtclSysSettings& s, const LinkKey& sprite, uint32_t columns, const LinkKey& effect, uint32_t size,
          std::vector<uint32_t> colours) {
  // The qualifier is needed: the function being defined here hides the outer one of the same name.
  demo::Look(s, sprite, columns, effect, size);
  s.colours.colours.value = std::move(colours);
  s.colours.mode.value = 1;
}

// Builds the kinds that throw particles from one point. They share these members, so only name,
// angle, colours and blend mode differ; a kind without one of the members fails to compile.
template <class Preset>
std::unique_ptr<TQ_ABObj_Constructor> FountainPreset(const Pictures& p, const char16_t* name, uint32_t angle,
                                                     std::vector<uint32_t> colours, int32_t blend) {
  auto f = std::make_unique<Preset>();
  f->name = name;
  Look(f->settings, p.glow, 1, p.effect, 26, std::move(colours));
  f->settings.blendMode.value = blend;
  f->settings.opacityEnvelope.p1.SetValue(10);
  f->settings.opacityEnvelope.p2.SetValue(50);
  f->settings.sizeVariance.SetValue(40);
  f->births.rate.SetValue(300);
  // The source sits low, at y = 288, and a particle sent straight up ends 220 pixels higher, at y
  // = 68, still inside the picture. Raising the distance beyond 288 would carry it over the top
  // edge.
  f->burstPoint.point.value = {kCx, kH * 0.8f, 0};
  f->particleSpeed.SetValue(25);
  f->travelDistance.value = 220;
  f->direction.SetValue(angle);
  f->direction.halfWidth.value = 30;
  return f;
}

// Builds the kinds whose particles are born all over an area instead of at one point. Rate and
// size are passed together because they set how crowded the picture gets: the shimmer has 120 at
// size 10, the smoke 80 at size 70.
template <class Preset>
std::unique_ptr<TQ_ABObj_Constructor> SprayPreset(const Pictures& p, const char16_t* name, uint32_t rate,
                                                  std::vector<uint32_t> colours, uint32_t size) {
  auto s = std::make_unique<Preset>();
  s->name = name;
  Look(s->settings, p.glow, 1, p.effect, size, std::move(colours));
  s->settings.opacityEnvelope.p1.SetValue(30);
  s->settings.opacityEnvelope.p2.SetValue(60);
  s->settings.blendMode.value = 1;
  s->births.rate.SetValue(rate);
  s->area.rect.SetCentredRect(kW * 0.9f, kH * 0.6f, kCx, kCy, 0);
  s->lifeTime.SetValue(400);
  s->velocityDirection.SetValue(90);
  s->velocityDirection.halfWidth.value = 60;
  s->particleSpeed.SetValue(10);
  return s;
}

// Fog as an editor's preset carries it: grainy puffs nearly as tall as the
// picture, half transparent, that live as long as the warm-up, drift sideways
// and turn, so that a few dozen overlap into one slowly moving veil. Blended over the
// picture, not added, so that the overlap does not burn out to white. The fog
// counts its births and speed in hundredths and its spin in ten-thousandths.
std::unique_ptr<TQ_ABObj_Constructor> Fog(const Pictures& p) {
  auto fog = std::make_unique<TQ_PtclFog>();
  fog->name = u"Fog";
  PtclSysSettings& look = fog->settings;
  Look(look, p.fog, 1, p.effect, 320, {0xE8ECF0});
  look.colours.transparency.SetValue(50);
  look.opacityEnvelope.p1.SetValue(40);
  look.opacityEnvelope.p2.SetValue(60);
  look.sizeVariance.SetValue(30);
  look.orientation.value = 2;
  look.spinDirection.value = 2;
  look.spinSpeed.SetValue(600);  // 0.3 radians a second
  // Four births a second living eight seconds settle at about 32 puffs at once. Changing either
  // value thins or thickens the veil.
  fog->births.rate.SetValue(400);  // four a second
  fog->lifeTime.SetValue(800);     // eight seconds
  // The area is 768 pixels wide and so reaches 64 past each side, which keeps the drift from
  // baring an edge. At 25 pixels a second a puff travels 200 pixels in its life.
  fog->area.rect.SetCentredRect(kW * 1.2f, kH * 0.9f, kCx, kCy, 0);
  fog->velocityDirection.SetValue(0);
  fog->velocityDirection.halfWidth.value = 20;
  fog->particleSpeed.SetValue(2500);  // 25 pixels a second
  return fog;
}

std::unique_ptr<TQ_ABObj_Constructor> Flight(const Pictures& p, bool reverse) {
  auto f = std::make_unique<ZOR_ThroughSpaceCtrl>();
  f->name = reverse ? u"Flight reversed" : u"Flight";
  Look(f->settings, p.glow, 1, p.effect, 6, {0xFFFFFF, 0xFFD0A0});
  f->settings.blendMode.value = 1;
  // Larger than the picture by 64 pixels at each side and 36 at top and bottom, centred on the
  // same point as the focus.
  f->area.rect.SetCentredRect(kW * 1.2f, kH * 1.2f, kCx, kCy, 0);
  f->births.rate.SetValue(400);
  f->focus.value = {kCx, kCy, 0};
  f->rotationSpeed.SetValue(10);
  f->reverseFlight = reverse;
  f->flightSpeed.SetValue(100);
  return f;
}

// Returns the concrete kind rather than the base class, because Fireflies goes on to set members
// that only its own kind has.
template <class Kind>
std::unique_ptr<Kind> Wander(const Pictures& p) {
  auto b = std::make_unique<Kind>();
  b->name = u"Wandering sprites";
  Look(b->settings, p.glow, 1, p.effect, 60, {0x80FFFF});
  b->count.value = 24;
  b->speedFactor.SetValue(25);
  b->changeRate.SetValue(50);
  b->turnTime.SetValue(50);
  b->area.rect.SetCentredRect(kW * 0.8f, kH * 0.7f, kCx, kCy, 0);
  return b;
}

std::unique_ptr<TQ_ABObj_Constructor> Fireflies(const Pictures& p) {
  // Wander has already set a name, a size of 60 and a colour; the lines that follow replace the
  // first two, so they must come after it.
  auto f = Wander<ZOR_Firefly>(p);
  f->name = u"Fireflies";
  f->settings.particleSize.value = 16;
  f->settings.glowMode.value = PtclSysSettings::kScreenGlow;
  f->settings.glowColour.value = 0x40FFC0;
  // The traces are particles with settings of their own, so the look given to the fireflies does
  // not reach them.
  Look(f->tracer.settings, p.glow, 1, p.effect, 8, {0x60E0FF});
  f->tracer.settings.opacityEnvelope.p2.SetValue(20);
  f->tracer.traceLife.SetValue(80);
  f->tracer.birthSpread.SetValue(50);
  f->tracer.births.rate.SetValue(60);
  return f;
}

std::unique_ptr<TQ_ABObj_Constructor> Vortex(const Pictures& p) {
  auto v = std::make_unique<ZOR_VortexPtclSys>();
  v->name = u"Vortex";
  Look(v->settings, p.glow, 1, p.effect, 14, {0xFFC060, 0xFF4020});
  v->settings.blendMode.value = 1;
  v->centre.point.value = {kCx, kCy, 0};
  v->births.rate.SetValue(400);
  v->radialSpeed.SetValue(30);
  v->swirl.SetValue(60);
  v->direction.halfWidth.value = 10;
  v->arms.value = 3;
  v->turn.SetValue(20);
  // Ten pixels less than the 180 from the centre to the top and bottom edges.
  v->travelDistance.value = 170;
  return v;
}

std::unique_ptr<TQ_ABObj_Constructor> Stream(const Pictures& p) {
  auto s = std::make_unique<TQ_PtclSmoke2>();
  s->name = u"Rising stream";
  Look(s->settings, p.glow, 1, p.effect, 40, {0xD0D0D0, 0x808080});
  s->settings.opacityEnvelope.p1.SetValue(20);
  s->settings.opacityEnvelope.p2.SetValue(40);
  s->flowQuad.SetCentredRect(kW * 0.3f, kH * 0.8f, kCx, kCy, 0);
  // Turns the quad upside down: corners 0 and 2 move to the bottom edge, 1 and 3 to the top, so
  // that the flow rises. Both pairs must be swapped, or the sides would cross.
  std::swap(s->flowQuad.corners[0].value, s->flowQuad.corners[1].value);
  std::swap(s->flowQuad.corners[2].value, s->flowQuad.corners[3].value);
  s->births.rate.SetValue(150);
  s->lifeTime.SetValue(300);
  s->particleSpeed.SetValue(50);
  s->flowSpread.SetValue(100);
  return s;
}

std::unique_ptr<TQ_ABObj_Constructor> Still(const Pictures& p) {
  auto s = std::make_unique<ZOR_StaticObject>();
  s->name = u"Spinning picture";
  // A beam, not a round glow: a turn of a round picture changes no pixel.
  Look(s->settings, p.shaft, 1, p.effect, 100, {0xA0FFFF});
  // Keeps the 1 to 2 shape of the 32 x 64 shaft picture. Half the diagonal is about 112 pixels, so
  // the picture stays within the 180 above and below the centre at any angle of its turn.
  s->placement.SetCentredRect(100, 200, kCx, kCy, 0);
  s->spinSpeed.SetValue(100);  // 40 degrees a second
  return s;
}

std::unique_ptr<TQ_ABObj_Constructor> Walker(const Pictures& p) {
  auto w = std::make_unique<ZOR_SigleObjectPath>();
  w->name = u"Path walker";
  Look(w->settings, p.drops, 1, p.effect, 300, {0xFFFFFF});
  // The first pair is spelled out to fix the list's element type; bare braces alone would not
  // compile. The fractions give a zigzag from left to right: (96, 252), (256, 108), (384, 216),
  // (544, 126).
  for (const auto& [x, y] : {std::pair{0.15f, 0.7f}, {0.4f, 0.3f}, {0.6f, 0.6f}, {0.85f, 0.35f}})
    w->path.nodes.emplace_back(new DX_SmartPnt(kW * x, kH * y));
  w->pathSpeed.SetValue(30);
  w->mode.value = ZOR_SigleObjectPath::kMirrorLeft;
  return w;
}

std::unique_ptr<TQ_ABObj_Constructor> Rays(const Pictures& p) {
  auto r = std::make_unique<TQ_RayOfLight>();
  r->name = u"Rays of light";
  Look(r->settings, p.shaft, 1, p.effect, 10, {0xC0F0FF});
  r->settings.blendMode.value = 1;
  r->rayQuad.SetCentredRect(kW * 0.8f, kH * 0.9f, kCx, kCy, 0);
  auto& c = r->rayQuad.corners;
  // Narrows the top edge to make the trapezoid. The corners start at x = 64 and 576, so m = 320
  // and e = 153.6, and the top runs from 166.4 to 473.6 while the bottom keeps its 512 pixels.
  // Both values are taken before corner 0 moves, since they depend on it.
  const float m = (c[0].value.x + c[3].value.x) / 2, e = (c[3].value.x - c[0].value.x) * 0.3f;
  c[0].value.x = m - e;
  c[2].value.x = m + e;
  r->rayCount.value = 10;
  r->rayLife.SetValue(60);
  r->rayLife.spread.SetValue(40);
  r->rayWidth.SetValue(40);
  r->rayWidth.spread.SetValue(50);
  r->drift.SetValue(100);
  r->widening.SetValue(40);
  r->fadeIn.SetValue(15);
  r->fadeOut.SetValue(40);
  r->edgeFade.SetValue(20);
  return r;
}

std::unique_ptr<TQ_ABObj_Constructor> Rain(const Pictures& p) {
  auto r = std::make_unique<TQ_RainOnGlass>();
  r->name = u"Rain on glass";
  // The 2 must match the columns of DropAtlas.
  Look(r->settings, p.drops, 2, p.effect, 14, {0xFFFFFF});
  r->glass.rect.SetCentredRect(kW, kH, kCx, kCy, 0);
  r->births.rate.SetValue(200);
  r->slideForce.SetValue(120);
  // Straight down, as 90 is up; the running drop's tail in the atlas points the other way, behind
  // its motion.
  r->fallDirection.SetValue(270);
  r->settings.angleSpread.value = 10;
  return r;
}

}  // namespace

bool AddPresetSlides(DemoBuilder& demo) {
  const std::vector<uint8_t> glow = demo.Png(SoftGlow(32), "preset_glow.png");
  const std::vector<uint8_t> shaft = demo.Png(Shaft(32, 64), "preset_shaft.png");
  const std::vector<uint8_t> drops = demo.Png(DropAtlas(32), "preset_drops.png");
  const std::vector<uint8_t> fog = demo.Png(tools::FogPuff(), "preset_fog.png");
  // Checked before any slide is added, so a failed picture leaves the demo without a partial set.
  if (glow.empty() || shaft.empty() || drops.empty() || fog.empty()) return false;
  const Pictures p{FileSprite(demo, u"preset_glow.png", glow), FileSprite(demo, u"preset_shaft.png", shaft),
                   FileSprite(demo, u"preset_drops.png", drops), FileSprite(demo, u"preset_fog.png", fog),
                   demo.Carry(u"particles.fx", {'p', 'a', 'r', 't', 'i', 'c', 'l', 'e', 's'})};
  using Make = std::function<std::unique_ptr<TQ_ABObj_Constructor>()>;
  // The table pairs each title with a function that builds its object, run only once its slide
  // exists. The lambdas hold p by reference, so they must not outlive this call.
  const struct {
    const char16_t* title;
    Make make;
  } slides[] = {
      {u"Fire", [&] { return FountainPreset<TQ_PtclFire>(p, u"Fire", 90, {0x40C0FF, 0x0020C0}, 1); }},
      {u"Fire stream", [&] { return FountainPreset<TQ_PtclFireStream>(p, u"Fire stream", 60, {0x80E0FF, 0x0040FF}, 1); }},
      {u"Water jet", [&] { return FountainPreset<TQ_WaterJet>(p, u"Water jet", 80, {0xFFE0C0, 0xFF8040}, 0); }},
      {u"Light beams", [&] { return FountainPreset<TQ_LightBeams>(p, u"Light beams", 90, {0xC0FFFF, 0x80FFFF}, 1); }},
      {u"Smoke", [&] { return FountainPreset<TQ_PtclSmoke>(p, u"Smoke", 90, {0xB0B0B0, 0x606060}, 0); }},
      {u"Fog", [&] { return Fog(p); }},
      {u"Bokeh lights", [&] { return SprayPreset<TQ_BokehLights>(p, u"Bokeh lights", 60, {0x80C0FF, 0xFF80C0}, 50); }},
      {u"Smoke (spray)", [&] { return SprayPreset<TQ_PtclSmoke3>(p, u"Smoke", 80, {0xA0A0A0}, 70); }},
      {u"Shimmer", [&] { return SprayPreset<TQ_Shimmer>(p, u"Shimmer", 120, {0xFFFFFF, 0x80FFFF}, 10); }},
      {u"Rising smoke", [&] { return Stream(p); }},
      {u"Flight", [&] { return Flight(p, false); }},
      {u"Flight reversed", [&] { return Flight(p, true); }},
      {u"Wandering sprites", [&] { return Wander<ZOR_BrownAnimation>(p); }},
      {u"Fireflies", [&] { return Fireflies(p); }},
      {u"Vortex", [&] { return Vortex(p); }},
      {u"Spinning picture", [&] { return Still(p); }},
      {u"Path walker", [&] { return Walker(p); }},
      {u"Rays of light", [&] { return Rays(p); }},
      {u"Rain on glass", [&] { return Rain(p); }},
  };
  // One counter drives tint, grain and file name. The tint repeats every seven slides, while the
  // grain differs by seed. The first slide has 40 % 7 = 5, so t is 0.71.
  int seed = 40;
  for (const auto& s : slides) {
    const float t = float(seed % 7) / 7;
    const Image back = Backdrop(0.05f, 0.05f + 0.1f * t, 0.15f, 0.2f + 0.3f * t, 0.15f, 0.3f - 0.2f * t, seed);
    // Gives each backdrop its own name, from a for seed 40 to s for the nineteenth slide. More
    // than 26 slides would run past z, and a new starting seed needs the same change here.
    const std::u16string file = u"preset_back_" + std::u16string(1, char16_t(u'a' + seed - 40)) + u".png";
    TQ_SlideContainer* slide = demo.AddPictureSlide(s.title, file.c_str(), back, {1.0f, 5.0f, 1.0f});
    // Stops at the first failure; slides added before it stay in the demo.
    if (!slide) return false;
    slide->firstObjects.push_back(s.make());
    ++seed;
  }
  return true;
}

}  // namespace zor::demo
