// The control-engine particle systems in the demo: a burst on a random
// timeline, a fountain with a screen glow, a splash from a circle sector and
// a wobbling spray, each over a picture of its own. Sprites are drawn here
// and carried in the project with a small effect file that the systems'
// effect links name.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/timing/random_timeline.h"
#include "particles/presets/systems/fountain_ptcl_sys.h"
#include "particles/presets/systems/spray_ptcl_sys.h"
#include "tools/demo/particle_slide_kit.h"

namespace zor::demo {
namespace {

using tools::Argb;
using tools::Image;
using tools::Mix;
using tools::Smooth;

// The size of the four backdrops. The emitter positions below are fractions of it, so they keep
// their place in the picture when it changes.
constexpr int kW = 640, kH = 360;

// A four-pointed spark, in a 2 x 2 atlas of slightly different arms.
Image SparkAtlas(int cell) {
  // Four cells in one picture: for a cell of 32 the atlas is 64 pixels a side.
  Image img(2 * cell, 2 * cell);
  for (int cy = 0; cy < 2; ++cy)
    for (int cx = 0; cx < 2; ++cx)
      for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x) {
          // Distances from the cell's centre as fractions of the cell. With 32 pixels they run
          // from about 0.016 to 0.484, the same on both sides, so the spark is symmetric.
          const float u = std::fabs(x - (cell - 1) * 0.5f) / cell, v = std::fabs(y - (cell - 1) * 0.5f) / cell;
          // The four cells get 0.03, 0.05, 0.07 and 0.09, counted along the rows.
          const float arms = 0.03f + 0.02f * float(cx + 2 * cy);
          // The product u * v stays near 0 along the two centre lines and grows towards the
          // corners, which gives the cross its arms. The second term depends on the distance alone
          // and makes a round core; the larger of the two wins, so they do not add up beyond
          // either.
          const float a = std::max(Smooth(arms, 0.0f, u * v * 4), 1 - Smooth(0.0f, 0.35f, std::hypot(u, v)));
          // The shape lies in alpha only; the colour is white everywhere, even where nothing
          // shows.
          img.At(cx * cell + x, cy * cell + y) = Argb(a, 1, 1, 1);
        }
  return img;
}

// A night sky over a dark sea, with a faint horizon glow.
Image NightSea() {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Dividing by kH - 1 makes the last row exactly 1.
      const float t = float(y) / (kH - 1);
      // A hard horizon: 0.6 * 359 is 215.4, so row 216 is the first row of sea.
      const float sea = t > 0.6f ? 1.0f : 0.0f;
      // Strongest at the horizon with 0.35, and falling by a factor e about every 30 rows, both up
      // and down.
      const float glow = std::exp(-std::fabs(t - 0.6f) * 12) * 0.35f;
      // Multiplying by `sea` keeps the ripples, at most 0.04 either way, out of the sky.
      const float wave = sea * 0.04f * std::sin(x * 0.07f + y * 0.9f);
      img.At(x, y) = Argb(1, Mix(0.03f, 0.02f, sea) + glow * 0.8f + wave, Mix(0.04f, 0.08f, sea) + glow * 0.5f + wave,
                          Mix(0.15f, 0.2f, sea) + glow * 0.3f + wave);
    }
  return img;
}

// A deep blue stone wall with darker joints.
Image StoneWall() {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int row = y / 40;
      // Courses are 40 pixels high and stones 90 wide, with joints of 3. Each course shifts by 45,
      // half a stone: the upright joints start at x = 0 in course 0, at 45 in course 1, and are
      // back at 0 in course 2.
      const bool joint = y % 40 < 3 || (x + row * 45) % 90 < 3;
      // The noise is sampled on a 256-pixel tile, so column 300 reads the same value as column 44.
      const float n = 0.8f + 0.2f * tools::Fractal(x % 256, y % 256, 256, 8, 3, 31);
      img.At(x, y) = joint ? Argb(1, 0.05f, 0.05f, 0.08f) : Argb(1, 0.12f * n, 0.16f * n, 0.32f * n);
    }
  return img;
}

// A green meadow under a pale sky.
Image Meadow() {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float t = float(y) / (kH - 1);
      // The edge between sky and grass is spread over 0.05 of the height, about 18 rows.
      const float grass = Smooth(0.55f, 0.6f, t);
      const float n = tools::Fractal(x % 256, y % 256, 256, 16, 3, 7);
      img.At(x, y) = Argb(1, Mix(0.7f, 0.15f + 0.1f * n, grass), Mix(0.82f, 0.45f + 0.2f * n, grass),
                          Mix(0.95f, 0.12f, grass));
    }
  return img;
}

// A warm sunset gradient.
Image Sunset() {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float t = float(y) / (kH - 1);
      img.At(x, y) = Argb(1, Mix(0.35f, 0.95f, t), Mix(0.15f, 0.5f, t), Mix(0.35f, 0.2f, t));
    }
  return img;
}

// Keys of files carried once in the project; the four systems share them instead of each carrying
// its own copy.
struct Sprites {
  LinkKey dot, spark, effect;
};

// Shown for 2.5 to 3 s, hidden for 0.5 to 1 s, fading in quickly.
void RandomTimeline(ZOR_ParticleSystemCtrl& system) {
  // The mode is chosen before the timeline is asked for, as the cast below expects the random
  // kind. Should the cast give null, the parameters are left as they were.
  system.timing.SetValue(ZOR_SmartTiming::kRandom);
  auto* random = dynamic_cast<ZOR_RandomTimeLine*>(system.Timeline());
  if (!random) return;
  // `first` is the hidden phase and `second` the shown one, in hundredths of a second: 50 is 0.5 s
  // and 250 is 2.5 s.
  random->params.first.min.SetValue(50);
  random->params.first.max.SetValue(100);
  random->params.second.min.SetValue(250);
  random->params.second.max.SetValue(300);
  random->params.fadeIn.SetValue(30);
  random->params.fadeOut.SetValue(60);
}

std::unique_ptr<ZOR_BurstPtclSys> Burst(const Sprites& sprites) {
  auto burst = std::make_unique<ZOR_BurstPtclSys>();
  burst->name = u"Burst";
  Look(burst->settings, sprites.spark, 2, sprites.effect, 40);
  burst->settings.blendMode.value = 1;
  // Colours are stored with red in the lowest byte: 0x2080FF is red FF, green 80, blue 20, hence
  // orange. Read as RGB it would be blue.
  burst->settings.colours.colours.value = {0xC0F0FF, 0x2080FF};  // pale gold to orange
  burst->settings.colours.mode.value = 1;
  burst->settings.opacityEnvelope.p2.SetValue(60);
  burst->settings.sizeVariance.SetValue(50);
  // At (320, 126), in the sky well above the horizon of the night picture.
  burst->burstPoint.point.value = {kW * 0.5f, kH * 0.35f, 0};
  burst->burstCount.value = 180;
  burst->particleSpeed.SetValue(40);  // 160 px/s
  // Lifetime follows from distance and speed here, 320 / 160 = 2 s, so changing the speed alone
  // also changes how long a particle lives.
  burst->travelDistance.value = 320;  // two seconds
  burst->direction.halfWidth.value = 360;
  burst->depthSpread.value = 1;
  burst->birthRadius.value = 10;
  RandomTimeline(*burst);
  return burst;
}

std::unique_ptr<ZOR_FontainPtclSys> Fountain(const Sprites& sprites) {
  auto fountain = std::make_unique<ZOR_FontainPtclSys>();
  fountain->name = u"Glowing fountain";
  Look(fountain->settings, sprites.dot, 1, sprites.effect, 14);
  PtclSysSettings& s = fountain->settings;
  s.colours.colours.value = {0xFFF0C0, 0xFFC080, 0xFF8040};  // pale, light and deep blue
  s.colours.mode.value = 2;
  s.opacityEnvelope.p1.SetValue(10);
  s.opacityEnvelope.p2.SetValue(60);
  s.sizeEnvelope.p2.SetValue(70);
  s.glowMode.value = PtclSysSettings::kScreenGlow;
  // The same value as the middle colour of the list above, so the glow matches the water.
  s.glowColour.value = 0xFFC080;  // a light blue glow
  s.glowBrightness.SetValue(100);  // 2.0
  // A plain assignment: it replaces whatever flags the settings held before.
  s.flags = PtclSysSettings::kVerticalLaunch;
  s.launchMode.value = 1;  // falling back down
  s.launchSpeed.SetValue(50);  // 250 px/s2
  s.airResistance.SetValue(30);
  fountain->births.rate.SetValue(400);  // 80 a second
  fountain->burstPoint.point.value = {kW * 0.5f, kH * 0.85f, 0};
  // At 320 px/s against a pull of 250 px/s2 a particle launched straight up would rise 320 * 320 /
  // (2 * 250), about 205 px, even without air resistance. From y = 306 that stays inside the
  // picture.
  fountain->particleSpeed.SetValue(80);  // 320 px/s
  fountain->travelDistance.value = 700;
  fountain->direction.value = 90;
  // Has to come after the write to `value`, so that it works from 90 and not from the earlier
  // direction.
  fountain->direction.Recompute();
  fountain->direction.halfWidth.value = 24;
  return fountain;
}

std::unique_ptr<ZOR_SplashPtclSys> Splash(const Sprites& sprites) {
  auto splash = std::make_unique<ZOR_SplashPtclSys>();
  splash->name = u"Sector splash";
  Look(splash->settings, sprites.dot, 1, sprites.effect, 12);
  splash->settings.colours.colours.value = {0xE0FFFF, 0x80FF80};
  splash->settings.colours.mode.value = 1;
  splash->settings.colours.randomPosition.value = 1;
  splash->settings.opacityEnvelope.p2.SetValue(50);
  // Turns on the sector set up below. The sector says where particles are born, while
  // velocityDirection further down says where they fly; the two are set separately.
  splash->emitFromSector.value = 1;
  splash->sectorEmitter.point.value = {kW * 0.5f, kH * 0.6f, 0};
  splash->sectorEmitter.direction.value = 90;
  splash->sectorEmitter.width.value = 70;
  splash->sectorEmitter.radius.value = 120;
  splash->splashCount.value = 220;
  // Unlike the burst and the fountain, this system is given a life time and no travel distance.
  splash->lifeTime.SetValue(180);
  splash->velocityDirection.value = 90;
  splash->velocityDirection.Recompute();
  splash->velocityDirection.halfWidth.value = 35;
  splash->particleSpeed.SetValue(60);
  RandomTimeline(*splash);
  return splash;
}

std::unique_ptr<ZOR_SprayPtclSys> Spray(const Sprites& sprites) {
  auto spray = std::make_unique<ZOR_SprayPtclSys>();
  spray->name = u"Wobbling spray";
  Look(spray->settings, sprites.spark, 2, sprites.effect, 22);
  PtclSysSettings& s = spray->settings;
  s.colours.colours.value = {0x60E0FF, 0x4080FF};
  s.colours.mode.value = 1;
  s.opacityEnvelope.p1.SetValue(20);
  s.opacityEnvelope.p2.SetValue(70);
  s.orientation.value = 2;
  s.spinDirection.value = 2;
  s.spinSpeed.SetValue(40);  // 2 radians a second
  s.forwardWobble.kind.value = HarmonicParams::kCosine;
  s.forwardWobble.amplitude.SetValue(18);
  s.sideWobble.kind.value = HarmonicParams::kNoise;
  s.sideWobble.amplitude.SetValue(10);
  s.sideWobble.frequency.SetValue(20);
  // The same scale as the fountain's rate, five stored units to one birth a second. The spray gets
  // no random timeline.
  spray->births.rate.SetValue(150);  // 30 a second
  spray->area.rect.SetCentredRect(kW * 0.8f, 20, kW * 0.5f, kH * 0.9f, 0);
  spray->lifeTime.SetValue(400);
  spray->velocityDirection.value = 90;
  spray->velocityDirection.Recompute();
  spray->velocityDirection.halfWidth.value = 15;
  spray->particleSpeed.SetValue(70);
  return spray;
}

}  // namespace

// Encodes the sprites, files them, makes the four slides and then gives each its system. False
// means that a picture could not be made; slides added before the failure stay in the show.
bool AddControlSlides(DemoBuilder& demo) {
  const std::vector<uint8_t> dot = demo.Png(SoftGlow(32), "dot.png");
  const std::vector<uint8_t> spark = demo.Png(SparkAtlas(32), "spark.png");
  if (dot.empty() || spark.empty()) return false;
  // Filled by position, so the order must match the fields: dot, spark, effect. The effect file's
  // content is just the nine letters of the word "particles".
  Sprites sprites{FileSprite(demo, u"control_soft_dot.png", dot), FileSprite(demo, u"control_spark_atlas.png", spark),
                  demo.Carry(u"particles.fx", {'p', 'a', 'r', 't', 'i', 'c', 'l', 'e', 's'})};
  const SlideTiming timing{1.0f, 5.0f, 1.0f};
  TQ_SlideContainer* night = demo.AddPictureSlide(u"Burst", u"night_sea.png", NightSea(), timing);
  TQ_SlideContainer* wall = demo.AddPictureSlide(u"Fountain", u"stone_wall.png", StoneWall(), timing);
  TQ_SlideContainer* meadow = demo.AddPictureSlide(u"Splash", u"meadow.png", Meadow(), timing);
  TQ_SlideContainer* sunset = demo.AddPictureSlide(u"Spray", u"sunset.png", Sunset(), timing);
  // All four slides are checked before the first one is used, so no system is attached unless
  // every slide exists.
  if (!night || !wall || !meadow || !sunset) return false;
  // The system is handed over as a temporary unique_ptr, so the slide's list becomes its owner.
  night->firstObjects.push_back(Burst(sprites));
  wall->firstObjects.push_back(Fountain(sprites));
  meadow->firstObjects.push_back(Splash(sprites));
  sunset->firstObjects.push_back(Spray(sprites));
  return true;
}

}  // namespace zor::demo
