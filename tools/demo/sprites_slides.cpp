// The sprite family's slides: one per sprite field (the flow once in each of
// its edge modes), an explosion on a random timeline and a discharge bolt.
// Every picture is drawn here and carried in the document.
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "core/timing/random_timeline.h"
#include "scene/sprites/bird.h"
#include "scene/sprites/discharge_bolt.h"
#include "scene/sprites/discharge_sprite.h"
#include "scene/sprites/explosion.h"
#include "scene/sprites/flower.h"
#include "scene/sprites/fog.h"
#include "scene/sprites/ghost.h"
#include "scene/sprites/god_rays.h"
#include "scene/sprites/grass.h"
#include "scene/sprites/lighting.h"
#include "scene/sprites/rain.h"
#include "scene/sprites/sparkles.h"
#include "tools/demo/demo_builder.h"

namespace zor::demo {
namespace {

using namespace tools;
using tools::Image;

// Draws small pictures pixel by pixel, hands them to the DemoBuilder under file names, and fills
// slides with sprite fields that refer to those pictures by key. AddSpriteSlides drives it: it
// first registers the pictures through SpriteSlides, then configures one field after another with
// Field and moves each into a slide of its own. SpriteSlides keeps the shared success flag, so a
// failure does not stop the remaining slides and is reported once at the end. Backdrops are kW by
// kH, and the centred placements and the bolt's end are worked out from the same two numbers.
constexpr int kW = 512, kH = 288;

struct Rgb {
  float r, g, b;
};

// A backdrop from `top` to `bottom` with a little cloudy grain.
Image Backdrop(Rgb top, Rgb bottom, int seed) {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float t = float(y) / (kH - 1), n = 0.85f + 0.3f * Fractal(x, y, kW, 6, 4, seed);
      img.At(x, y) = Argb(1, Mix(top.r, bottom.r, t) * n, Mix(top.g, bottom.g, t) * n, Mix(top.b, bottom.b, t) * n);
    }
  return img;
}

// A backdrop with a dark band of ground at the bottom.
Image Meadow() {
  Image img = Backdrop({0.45f, 0.65f, 0.95f}, {0.9f, 0.85f, 0.7f}, 31);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // The horizon is a sine wave around row 248, between 242 and 254, and repeats about every
      // 209 columns. At x = 0 the sine is 0, so the first ground row there is 249.
      const float ground = kH - 40 - 6 * std::sin(x * 0.03f);
      if (y > ground) img.At(x, y) = Argb(1, 0.2f, 0.35f + 0.1f * Hash(x, y, 3), 0.12f);
    }
  return img;
}

// A soft disc of colour, opaque in the middle.
Image SoftDot(int size, Rgb c, float falloff = 2.0f) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Distance is measured from pixel centres (the + 0.5) and divided by the radius, so d is 1
      // at the rim and larger in the corners. Clamp01 below turns the corners into zero alpha;
      // without it, pow would get a negative base, which yields NaN for a fractional falloff such
      // as 1.5.
      const float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
      // A larger falloff tightens the dot: halfway to the rim the alpha is 0.25 with falloff 2 and
      // about 0.35 with 1.5.
      img.At(x, y) = Argb(std::pow(Clamp01(1 - d), falloff), c.r, c.g, c.b);
    }
  return img;
}

// A four-pointed star with a bright core.
Image Star(int size) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = std::fabs(x + 0.5f - size / 2.0f) / (size / 2.0f), dy = std::fabs(y + 0.5f - size / 2.0f) / (size / 2.0f);
      // Each product is one bar through the centre: the first factor reaches zero an eighth of the
      // half-size away from the axis (4 pixels in a 64-pixel star), the second fades the bar
      // towards its tips. Taking the larger one joins the bars without a brighter square where
      // they cross.
      const float rays = std::max(Clamp01(1 - dx * 8) * (1 - dy), Clamp01(1 - dy * 8) * (1 - dx));
      // The round core reaches zero at a third of the half-size.
      const float core = Clamp01(1 - std::hypot(dx, dy) * 3);
      img.At(x, y) = Argb(std::max(rays, core), 1, 1, 0.85f);
    }
  return img;
}

// A leaf: a pointed oval with a darker middle vein.
Image Leaf() {
  Image img(48, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 48; ++x) {
      // u spans the length from -1 to 1. Dividing v by 14 rather than 16 leaves two clear rows
      // above and below the leaf at its widest.
      const float u = (x + 0.5f) / 48 * 2 - 1, v = (y + 0.5f - 16) / 14;
      // The half-width is a parabola, 1 in the middle and 0 at u = -1 and 1, which gives the leaf
      // its two points.
      const float width = 1 - u * u;
      const bool in = std::fabs(v) < width;
      // Only the two middle rows, 15 and 16, have |v| below 0.08 (0.5 / 14 is about 0.036, the
      // next row is already 0.107), so the vein is two pixels thick.
      const float vein = std::fabs(v) < 0.08f ? 0.7f : 1.0f;
      img.At(x, y) = in ? Argb(1, 0.85f * vein, Mix(0.5f, 0.25f, u * 0.5f + 0.5f) * vein, 0.1f) : 0;
    }
  return img;
}

// A light shaft: bright down its middle, soft at the sides, fading at both ends.
Image Shaft() {
  Image img(64, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 64; ++x) {
      // `across` falls linearly from the middle column to the sides and is squared below for a
      // softer edge. `along` is half a sine wave over the height, close to zero in the first and
      // last rows, so the shaft has no hard ends.
      const float across = 1 - std::fabs(x + 0.5f - 32) / 32, along = std::sin(kPi * (y + 0.5f) / 256);
      img.At(x, y) = Argb(0.6f * across * across * along, 1, 0.95f, 0.8f);
    }
  return img;
}

// A fish facing right: an oval body, a tail and an eye.
Image Fish() {
  Image img(96, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 96; ++x) {
      // The body is an ellipse around (54, 24) with radii 36 and 16, so it covers columns 18 to
      // 90.
      const float bx = (x - 54) / 36.0f, by = (y - 24) / 16.0f;
      const bool body = bx * bx + by * by < 1;
      // The tail is a triangle that narrows towards x = 22 and overlaps the body's left end by a
      // few columns, which leaves no gap between them.
      const bool tail = x < 22 && std::fabs(y - 24.0f) < (22 - x) * 0.9f;
      const bool eye = std::hypot(x - 76.0f, y - 20.0f) < 3;
      const float stripe = 0.8f + 0.2f * std::sin(x * 0.5f);
      // The eye lies inside the body, so it has to be tested first or the body colour would cover
      // it.
      img.At(x, y) = eye ? 0xFF101010 : (body || tail) ? Argb(1, 1.0f * stripe, 0.55f * stripe, 0.15f) : 0;
    }
  return img;
}

// A bird seen from below: two swept wings.
Image Bird() {
  Image img(64, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      // The centre line of the wings by distance from the middle: about row 8 at the body, lowest
      // near row 13 at 23 columns out, then slightly up again at the tips, because the squared
      // term overtakes the linear one.
      const float wing = 8 + std::fabs(x - 31.5f) * 0.45f - std::pow(std::fabs(x - 31.5f) / 32, 2) * 10;
      // The half-thickness tapers from about 2.5 pixels at the body to about 0.9 at the wing tips.
      img.At(x, y) = std::fabs(y - wing) < 2.5f - std::fabs(x - 31.5f) / 20 ? 0xFF1A1A22 : 0;
    }
  return img;
}

// A ghost: a pale sheet with a wavy hem and two dark eyes.
Image Ghost() {
  Image img(64, 80);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 64; ++x) {
      const float dx = (x - 31.5f) / 28;
      // Above row 32 the outline is a half circle of radius 28, below it two straight sides. At
      // row 32 both tests come down to |dx| < 1, so the parts meet without a step; changing one
      // radius means changing the other.
      const bool head = y < 32 ? std::hypot(dx, (y - 32) / 28.0f) < 1 : std::fabs(dx) < 1;
      // The hem cuts the sheet off along a wave between rows 66 and 74.
      const bool hem = y > 70 + 4 * std::sin(x * 0.4f);
      const bool eye = std::hypot(x - 22.0f, y - 30.0f) < 4 || std::hypot(x - 42.0f, y - 30.0f) < 4;
      img.At(x, y) = (head && !hem) ? (eye ? 0xFF202030 : Argb(0.85f, 0.92f, 0.95f, 1)) : 0;
    }
  return img;
}

// A jagged flash down a tall picture.
Image Flash() {
  Image img(64, 192);
  for (int y = 0; y < 192; ++y) {
    // The centre column is worked out once per row. Smooth noise supplies the wide wander, and the
    // hash adds a small jerk; the integer division y / 3 holds that jerk for three rows, which
    // makes the edges look jagged.
    const float cx = 32 + (ValueNoise(y / 14.0f, 0.5f, 64, 77) - 0.5f) * 40 + (Hash(y / 3, 2, 78) - 0.5f) * 3;
    for (int x = 0; x < 64; ++x) {
      // The fade starts at 0.8 * 191, about row 153, and reaches zero alpha in the last row.
      const float d = std::fabs(x - cx), fade = 1 - Smooth(0.8f, 1.0f, y / 191.0f);
      const float core = 1 - Smooth(0.8f, 2.5f, d), glow = std::exp(-d * 0.2f);
      // The wide glow is capped at 0.6 so that the core stands out. `core` also drives the colour,
      // from bluish in the glow to white in the middle.
      img.At(x, y) = Argb(std::max(core, glow * 0.6f) * fade, Mix(0.7f, 1, core), Mix(0.75f, 1, core), 1);
    }
  }
  return img;
}

// The glow of a bolt segment: a soft band along u in each half of v, so
// that the glows of neighbouring segments join.
Image GlowBand() {
  Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // y % 32 restarts the profile halfway down, giving two equal bands centred on v = 0.25 and v
      // = 0.75, each almost transparent at its borders.
      const float d = std::fabs(float(y % 32) + 0.5f - 16) / 16;
      img.At(x, y) = Argb(std::pow(Clamp01(1 - d), 1.5f), 1, 1, 1);
    }
  return img;
}

// A streak of rain, long along its height (rain turns its streaks a quarter
// turn more than the flow), brightest at its lower end.
Image Streak() {
  Image img(8, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 8; ++x)
      img.At(x, y) = Argb(0.7f * std::sin(kPi * (x + 0.5f) / 8) * (y + 0.5f) / 64, 0.8f, 0.85f, 1);
  return img;
}

// A blade of grass standing on its foot; a clear row above and below keeps
// the sampler's edges from bleeding one end into the other.
Image Blade() {
  Image img(16, 96);
  for (int y = 1; y < 95; ++y)
    for (int x = 0; x < 16; ++x) {
      // The half-width grows with the row, from a tip at the top to a foot 14 pixels wide in row
      // 94. Near the tip it is under half a pixel and covers no pixel centre, so the first
      // coloured row is 6.
      const float half = 7.5f * (y + 0.5f) / 96;
      img.At(x, y) = std::fabs(x + 0.5f - 8) < half ? Argb(1, 0.2f, Mix(0.75f, 0.45f, y / 95.0f), 0.15f) : 0;
    }
  return img;
}

// A flower: a stem with two leaves and a bloom on top.
Image Flower() {
  Image img(64, 160);
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 64; ++x) {
      // Distance from the bloom's centre divided by a radius that swings between 13 and 23 six
      // times per turn, so a value below 1 lies inside a six-petalled outline.
      const float petals = std::hypot(x - 31.5f, y - 30.0f) / (18 + 5 * std::cos(6 * std::atan2(y - 30.0f, x - 31.5f)));
      uint32_t c = 0;
      // The tests run from back to front and later ones overwrite c: stem, leaves, petals, centre.
      // The stem starts at row 41, where the petals still cover it, so its top end does not show.
      if (std::fabs(x - 31.5f) < 2.5f && y > 40 && y < 159) c = 0xFF2F7A2A;
      if (std::hypot((x - 42.0f) / 10, (y - 100.0f) / 4) < 1 || std::hypot((x - 21.0f) / 10, (y - 120.0f) / 4) < 1)
        c = 0xFF3C8F33;
      if (petals < 1) c = Argb(1, 0.95f, 0.35f, 0.55f);
      if (std::hypot(x - 31.5f, y - 30.0f) < 6) c = 0xFFF2D233;
      img.At(x, y) = c;
    }
  return img;
}

// Four frames of a crackling spark side by side.
Image SparkStrip() {
  constexpr int kCell = 64, kFrames = 4;
  Image img(kCell * kFrames, kCell);
  for (int f = 0; f < kFrames; ++f)
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) {
        const float dx = x + 0.5f - kCell / 2.0f, dy = y + 0.5f - kCell / 2.0f;
        const float a = std::atan2(dy, dx), d = std::hypot(dx, dy) / (kCell / 2.0f);
        // |cos(n * a)| peaks 2n times per turn, so the frames have 6, 8, 10 and 12 arms, and the
        // power of 18 makes them thin. The factor 3 + f must stay whole, or a seam would appear
        // where atan2 jumps from pi to -pi. Adding f also turns the arms from frame to frame.
        const float arms = std::pow(std::fabs(std::cos(a * (3 + f) + f)), 18.0f) * Clamp01(1 - d);
        const float core = Clamp01(1 - d * 4);
        img.At(f * kCell + x, y) = Argb(Clamp01(arms * 1.5f + core), 0.75f + 0.25f * core, 0.85f + 0.15f * core, 1);
      }
  return img;
}

// The fire's colours from cold to hot, left to right.
Image FireGradient() {
  Image img(256, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 256; ++x) {
      const float t = x / 255.0f;
      // The channels saturate one after the other: red is full from t of about 0.44, green from
      // about 0.79, and blue starts only at 0.6 and is full at 1. At t = 0.5 this gives orange (1,
      // 0.5, 0), at t = 1 white. The alpha rises over the first quarter, so the coldest end is
      // transparent.
      img.At(x, y) = Argb(Smooth(0.0f, 0.25f, t), Clamp01(0.3f + 1.6f * t), Clamp01(1.7f * t - 0.35f), Clamp01(2.5f * t - 1.5f));
    }
  return img;
}

// Slide pictures and sprite pictures share the document; each is carried once.
class SpriteSlides {
 public:
  explicit SpriteSlides(DemoBuilder& demo) : demo_(demo) {}

  // Encodes the image and registers it under `file`, returning the key that fields use to refer to
  // it. The name is narrowed character by character, which is only right for ASCII names. An empty
  // encoding clears the success flag, but a key is returned all the same, so callers need no check
  // of their own.
  LinkKey Picture(const char16_t* file, const Image& image) {
    const std::string narrow(file, file + std::char_traits<char16_t>::length(file));
    std::vector<uint8_t> png = demo_.Png(image, narrow);
    if (png.empty()) ok_ = false;
    return demo_.Carry(file, std::move(png));
  }
  // A slide over `backdrop` holding `field`.
  template <class T>
  T* Slide(const char16_t* name, const char16_t* file, const Image& backdrop, std::unique_ptr<T> field,
           CameraMode camera = CameraStill) {
    TQ_SlideContainer* slide = demo_.AddPictureSlide(name, file, backdrop, {1.0f, 4.0f, 1.0f, TQ_SlideContainer::kTimed, camera});
    if (!slide) {
      ok_ = false;
      return nullptr;
    }
    field->name = name;
    // The raw pointer has to be taken before the move below, which leaves `field` empty.
    T* kept = field.get();
    slide->firstObjects.push_back(std::move(field));
    return kept;
  }
  bool Ok() const { return ok_; }

 private:
  DemoBuilder& demo_;
  bool ok_ = true;
};

// The sprite look every field starts from.
template <class T>
std::unique_ptr<T> Field(uint32_t count, uint32_t size, const LinkKey& image) {
  auto field = std::make_unique<T>();
  field->count.value = count;
  field->size.value = size;
  field->image.SetKey(image);
  return field;
}

// Three fields of the same type that differ mainly in their edge rules. Each loop goes over
// `bounds` by reference, so the settings reach the field's own rules, and all edges of a field
// behave alike.
void Flows(SpriteSlides& s, const LinkKey& leaf, const LinkKey& bubble, const LinkKey& firefly) {
  const Image autumn = Backdrop({0.95f, 0.7f, 0.4f}, {0.45f, 0.25f, 0.15f}, 11);
  // Leaves drift down and to the right, fade out past the edge and come back.
  auto leaves = Field<TQ_FlowConstructor>(40, 26, leaf);
  leaves->angle.SetValue(300);
  leaves->flowSpeed = 60.0f;
  leaves->wobbleAmplitude.SetValue(10);
  leaves->wobbleRate.SetValue(4);
  leaves->orientation.value = TQ_FlowConstructor::kMirroredX;
  leaves->sizeFactorMin = 0.6f;
  // The mode is left at its default here; only the fade and wait times change.
  for (TQ_BoundControl& rule : leaves->bounds) {
    rule.fadeOutTime.value = 400;
    rule.fadeInTime.value = 600;
    rule.minWait.value = 200;
    rule.maxWait.value = 900;
  }
  s.Slide(u"Flow: leaves that come back", u"sprites_autumn.png", autumn, std::move(leaves));
  // Bubbles rise and bounce off every edge.
  auto bubbles = Field<TQ_FlowConstructor>(30, 30, bubble);
  bubbles->angle.SetValue(80);
  bubbles->flowSpeed = 70.0f;
  bubbles->wobbleAmplitude.SetValue(8);
  bubbles->wobbleRate.SetValue(8);
  bubbles->sizeFactorMin = 0.4f;
  for (TQ_BoundControl& rule : bubbles->bounds) rule.mode.value = TQ_BoundControl::kBounce;
  s.Slide(u"Flow: bubbles that bounce", u"sprites_water.png",
          Backdrop({0.1f, 0.45f, 0.65f}, {0.02f, 0.12f, 0.25f}, 12), std::move(bubbles));
  // Fireflies stop past an edge, wait and turn back.
  auto flies = Field<TQ_FlowConstructor>(25, 22, firefly);
  flies->angle.SetValue(20);
  flies->flowSpeed = 90.0f;
  flies->wobbleAmplitude.SetValue(12);
  flies->wobbleRate.SetValue(4);
  flies->blendMode.value = 1;
  for (TQ_BoundControl& rule : flies->bounds) {
    rule.mode.value = TQ_BoundControl::kTurnBack;
    rule.minWait.value = 300;
    rule.maxWait.value = 1200;
  }
  s.Slide(u"Flow: fireflies that turn back", u"sprites_dusk.png",
          Backdrop({0.1f, 0.1f, 0.25f}, {0.05f, 0.15f, 0.1f}, 13), std::move(flies));
}

}  // namespace

// Returns false if a picture could not be encoded or a slide could not be made; the other slides
// are still added. The keys come first because the fields below refer to them.
bool AddSpriteSlides(DemoBuilder& demo) {
  SpriteSlides s(demo);
  const LinkKey dot = s.Picture(u"sprite_dot.png", SoftDot(64, {1, 1, 1}));
  const LinkKey band = s.Picture(u"sprite_glow.png", GlowBand());
  const LinkKey warm = s.Picture(u"sprite_warm.png", SoftDot(64, {1, 0.85f, 0.4f}, 1.5f));
  const LinkKey leaf = s.Picture(u"sprite_leaf.png", Leaf());
  const LinkKey star = s.Picture(u"sprite_star.png", Star(64));
  const LinkKey shaft = s.Picture(u"sprite_shaft.png", Shaft());
  const LinkKey fish = s.Picture(u"sprite_fish.png", Fish());
  const LinkKey bird = s.Picture(u"sprite_bird.png", Bird());
  const LinkKey ghost = s.Picture(u"sprite_ghost.png", Ghost());
  const LinkKey fog = s.Picture(u"sprite_fog.png", FogPuff());
  const LinkKey flash = s.Picture(u"sprite_flash.png", Flash());
  const LinkKey streak = s.Picture(u"sprite_streak.png", Streak());
  const LinkKey blade = s.Picture(u"sprite_blade.png", Blade());
  const LinkKey flower = s.Picture(u"sprite_flower.png", Flower());
  const LinkKey sparks = s.Picture(u"sprite_sparks.png", SparkStrip());
  const LinkKey fire = s.Picture(u"sprite_fire.png", FireGradient());
  const LinkKey noise = s.Picture(u"sprite_noise.png", Noise(128, 8, 4, 71));
  // Carried directly as two bytes, not through Picture, since it is not an image to encode. Only
  // the explosion links to it.
  const LinkKey fireEffect = demo.Carry(u"fireball.fx", {'f', 'x'});
  // Shared by five slides, each of which passes its own file name for it.
  const Image night = Backdrop({0.03f, 0.03f, 0.1f}, {0.12f, 0.1f, 0.25f}, 14);

  auto rays = Field<TQ_GodRayConstructor>(6, 60, shaft);
  rays->rayAngle.SetValue(70);
  rays->pulseSpeed = 0.3f;
  rays->pulseMin = 0.3f;
  rays->blendMode.value = 1;
  s.Slide(u"God rays", u"sprites_forest.png", Backdrop({0.3f, 0.4f, 0.25f}, {0.08f, 0.15f, 0.06f}, 15), std::move(rays));

  auto sparkles = Field<TQ_SparkleConstructor>(60, 24, star);
  sparkles->pulseSpeed = 1.2f;
  sparkles->blendMode.value = 1;
  s.Slide(u"Sparkles", u"sprites_night.png", night, std::move(sparkles));

  Flows(s, leaf, dot, warm);

  auto fishes = Field<TQ_FishConstructor>(8, 60, fish);
  fishes->sizeFactorMin = 0.6f;
  s.Slide(u"Fish", u"sprites_sea.png", Backdrop({0.15f, 0.5f, 0.7f}, {0.0f, 0.15f, 0.3f}, 16), std::move(fishes));

  auto ghosts = Field<TQ_GhostConstructor>(5, 70, ghost);
  // `ghosts` is empty after the move, so the timing is set through the returned pointer, and only
  // if the slide exists.
  if (TQ_GhostConstructor* g = s.Slide(u"Ghosts", u"sprites_crypt.png", night, std::move(ghosts))) {
    g->timing.SetValue(ZOR_SmartTiming::kRandom);
    // The random timing is chosen first, then the timeline is fetched. The cast yields null if the
    // timeline is of another type, and the ranges are then left alone.
    if (auto* random = dynamic_cast<ZOR_RandomTimeLine*>(g->Timeline())) {
      random->params.first.min.SetValue(30);
      random->params.first.max.SetValue(60);
      random->params.second.min.SetValue(80);
      random->params.second.max.SetValue(120);
    }
  }

  auto birds = Field<TQ_BirdConstructor>(12, 36, bird);
  birds->sizeFactorMin = 0.5f;
  s.Slide(u"Birds", u"sprites_sky.png", Backdrop({0.4f, 0.6f, 0.95f}, {0.95f, 0.8f, 0.6f}, 17), std::move(birds));

  auto mist = Field<TQ_FogConstructor>(14, 220, fog);
  mist->pulseSpeed = 0.2f;
  mist->sizeFactorMin = 0.7f;
  mist->sizeFactorMax = 1.3f;
  s.Slide(u"Fog", u"sprites_valley.png", Backdrop({0.35f, 0.4f, 0.45f}, {0.15f, 0.2f, 0.15f}, 18), std::move(mist));

  auto lightning = Field<TQ_LightingConstructor>(3, 160, flash);
  lightning->minDarkTime.value = 20;
  lightning->maxDarkTime.value = 90;
  s.Slide(u"Lightning", u"sprites_storm.png", Backdrop({0.1f, 0.1f, 0.15f}, {0.2f, 0.2f, 0.25f}, 19),
          std::move(lightning));

  auto rain = Field<TQ_RainConstructor>(150, 40, streak);
  rain->flowSpeed = 500.0f;
  rain->angle.SetValue(260);
  rain->pulseSpeed = 0.6f;
  rain->pulseMin = 0.2f;
  rain->transparency.SetValue(30);
  s.Slide(u"Rain", u"sprites_rainy.png", Backdrop({0.3f, 0.33f, 0.38f}, {0.15f, 0.17f, 0.2f}, 20), std::move(rain));

  auto grass = Field<TQ_GrassConstructor>(90, 60, blade);
  grass->swayAmplitude = 6.0f;
  grass->sizeFactorMin = 0.5f;
  s.Slide(u"Grass", u"sprites_meadow.png", Meadow(), std::move(grass));

  auto placed = Field<TQ_StatObjConstructor>(1, 120, star);
  // The anchor is the middle of the picture, (256, 144).
  placed->placement.anchorX.value = kW / 2;
  placed->placement.anchorY.value = kH / 2;
  placed->rotationAngle.value = 20;
  s.Slide(u"A placed sprite", u"sprites_night2.png", night, std::move(placed));

  auto bloom = Field<TQ_FlowerConstructor>(1, 160, flower);
  bloom->swayAmplitude = 8.0f;
  bloom->placement.anchorX.value = kW / 2;
  bloom->placement.anchorY.value = kH - 100;
  s.Slide(u"A flower", u"sprites_meadow2.png", Meadow(), std::move(bloom));

  auto crackle = Field<TQ_DischargeConstructor>(1, 140, sparks);
  crackle->atlasOn = 1;
  // Must match the number of frames SparkStrip draws side by side, or the cells would be cut in
  // the wrong places.
  crackle->atlasFrameCount = 4;
  crackle->atlasFrameRate = 12.0f;
  crackle->blendMode.value = 1;
  crackle->placement.anchorX.value = kW / 2;
  crackle->placement.anchorY.value = kH / 2;
  s.Slide(u"Crackling sparks", u"sprites_lab.png", night, std::move(crackle));

  // The explosion takes three linked resources: the fire gradient as its main image, the noise as
  // its second image and the carried effect.
  auto burst = Field<TQ_ExplosionConstructor>(1, 200, fire);
  burst->secondImage.SetKey(noise);
  burst->effectLink.SetKey(fireEffect);
  burst->position.value = {kW / 2.0f, kH / 2.0f, 0.0f};
  burst->colour.value = 0x0040C0FF;
  burst->secondColour.value = 0x00101060;
  burst->direction.SetValue(90);
  if (TQ_ExplosionConstructor* b = s.Slide(u"Explosion", u"sprites_ruins.png",
                                           Backdrop({0.2f, 0.15f, 0.15f}, {0.1f, 0.08f, 0.06f}, 21), std::move(burst))) {
    // As with the ghosts, the timing is set on the object the slide now owns, and before its
    // timeline is fetched. This one also sets the fades.
    b->timing.SetValue(ZOR_SmartTiming::kRandom);
    if (auto* random = dynamic_cast<ZOR_RandomTimeLine*>(b->Timeline())) {
      random->params.first.min.SetValue(20);
      random->params.first.max.SetValue(60);
      random->params.second.min.SetValue(60);
      random->params.second.max.SetValue(120);
      random->params.fadeIn.SetValue(40);
      random->params.fadeOut.SetValue(70);
    }
  }

  // The main image gets an empty key, because the glow band goes into the second image instead.
  auto bolt = Field<TQ_DischargeFXConstructor>(8, 40, LinkKey{});
  bolt->secondImage.SetKey(band);
  bolt->start.value = {60.0f, 80.0f, 0.0f};
  // The bolt runs from (60, 80) to (452, 218), so both ends keep 60 pixels from the sides. Its end
  // follows kW and kH, its start is fixed.
  bolt->end.value = {kW - 60.0f, kH - 70.0f, 0.0f};
  bolt->jitter.SetValue(40);
  s.Slide(u"Discharge", u"sprites_tower.png", night, std::move(bolt));
  return s.Ok();
}

}  // namespace zor::demo
