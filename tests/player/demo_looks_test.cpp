// Every slide of the embedded demo that shows scene objects, played the way a
// viewer meets it: the player's own window (sized from its string table) or a
// full-screen one, the application's start-up with its device, the embedded
// project (windowed) or the same project as a file (full screen), a fixed
// clock. Against the slide drawn without its objects, at two moments, the
// objects must change pixels, and change them differently at the two moments;
// far from them the slide picture must stand, and where their look fixes a
// colour or a direction of motion, the frames must show it.
// In the player's own window on SDL's offscreen driver each object is drawn
// alone, so a failure names it; the other runs (full screen, and both on a
// real X server through tests/player/run_under_x.sh) draw a slide's objects
// together, which costs a fraction of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/random.h"
#include "core/zor_string.h"
#include "fx/renderers/flame_light.h"
#include "fx/renderers/matrix_code_light.h"
#include "platform/device/device.h"
#include "platform/resources/resource_pack.h"
#include "platform/window/video.h"
#include "platform/window/window.h"
#include "player/app/player_app.h"
#include "player/app/player_main.h"
#include "platform/media/image.h"
#include "platform/media/picture_decoder.h"
#include "player/device/quad_rect.h"
#include "player/document/doc_res_manager.h"
#include "player/show/render_object.h"
#include "player/show/slide_show.h"
#include "player/sound/sound_ctrl.h"
#include "tests/support/scratch_dir.h"

namespace zor {
void InstallPlayerResources();
namespace {

using Frame = std::vector<uint32_t>;

constexpr double kLookStep = 0.25;
// The two moments, in seconds after the slide's fade-in (bounded by its show
// time); not a whole second apart, so that what turns or pulses once a second
// is not caught in the same place.
constexpr float kEarly = 1.0f, kLate = 2.25f;
// A channel difference smaller than this is noise (filtering, dithering of fades).
constexpr int kVisible = 24;

// Slides whose objects hold still between the two moments: image effects of a
// constant look, placed sprites and pictures, texts that have come in, lines
// drawn once, flashes that fall between the moments, a clock whose hands
// follow the time of day.
const std::set<std::string> kStill = {
    "Custom airbrush", "Lightning",        "Static animation", "A placed sprite",           "Light",
    "Move to bend",    "Colour",           "Copy to pattern",  "Particle lines: wide line", "Picture text",
    "Shadowed text",   "Text link",        "Text constructors", "Plants: balloon and preset", "Clock",
};

// Slides whose objects do not show, or do not look as they should, yet, with
// what they wait for: their faults are printed, not failed.
const std::map<std::string, std::string> kPending = {};

// A rectangle in fractions of the slide's picture: left, top, right, bottom.
struct Area {
  float left, top, right, bottom;
};

// Where a slide's objects may change the picture, and why. A slide that is
// not named here has objects that draw in a part of the picture: together
// they leave at least half of the frame standing. A named slide leaves the
// frame standing outside its areas, grown by kMargin; no areas: the objects
// may fill the whole frame.
struct Reach {
  std::vector<Area> areas;
  std::string reason;
};
constexpr float kMargin = 0.04f;
// A pixel stands when it differs from the slide without objects by less than
// kVisible; outside the reach at most this share of the frame may not.
constexpr double kStrayShare = 0.01;
const std::map<std::string, Reach> kReach = {
    {"Light", {{}, "a pulsing light and a coloured light over the whole picture, without masks"}},
    {"Colour", {{}, "day to night and a sweep of saturation over the whole picture"}},
    {"Copy to pattern", {{}, "a vignette whose disc holds the whole picture, and fields of stars over it"}},
    // Both slides of this name: the preset's veil and the fog particles drift over the whole picture.
    {"Fog", {{}, "a veil of large half-transparent puffs drifting over the whole picture"}},
    {"Water", {{{0, 0, 1, 120 / 360.0f}, {200 / 640.0f, 0, 440 / 640.0f, 1}, {0, 270 / 360.0f, 1, 1}},
               "the sky's waves over the top third, the channel between x 200 and 440, the pool below y 270"}},
    {"Hearth", {{{0, 0.4f, 1, 1}}, "the fire band: 0.65 of the picture high, its bottom 0.05 below the picture"}},
};

// How the look of a slide's objects is fixed beyond changing pixels.
enum class Look {
  kAddsLight,  // laid on the picture by sum or screen: light added, at most the object's colour
  kRootedFire,  // a fire band standing on the picture's bottom: fire there at every moment
  kFalls,      // a falling water layer: its light moves down the channel
  // Looks of the whole picture, checked against the picture the slide carries
  // (see "The slide picture in a frame" below).
  kShowsPicture,     // the picture, whole or the part a camera shows, and nothing over it
  kCameraMoves,      // the picture's part in the frame differs between the two moments
  kKeepsPicture,     // changed over the whole picture, which stays recognisable
  kNight,            // darker and bluer than the picture
  kVeils,            // a veil of `light`'s colour over the picture, never past it
  kWithinMask,       // drawn alone, it changes the picture inside `area` only
  kMirrorsBelow,     // below `area`'s top the picture above it mirrored and rippling
  kUnderRipples,     // the picture under moving ripples
  kBallShowsPicture, // `area` (of the frame) inside the ball shows the picture's colours
  kBallScrolls,      // what the ball shows in `area` (of the frame) moves
  kCodeOverPicture,  // glyphs of `light`'s colour over the picture
  kCodeFromBrightness,  // glyphs of `light`'s colour over black, not over the picture
  // Directions of motion that stored values fix (see Motion):
  kMoves,        // what the objects add moves along the direction, about as far as the speed takes it
  kStreamsOut,   // what the objects add streams out of the area's middle, growing (a flight towards the viewer)
  kStreamsIn,    // ... into the area's middle, shrinking (a flight away from the viewer)
  kStepsAlong,   // what is added fits the frame before it moved one step along the direction, not against it
  kCastsShadow,  // what darkens lies beside what brightens, offset along the direction (a drop shadow)
};
// The direction and the reach of a motion, from the object's stored values.
struct Motion {
  float degrees = 0;   // anticlockwise from the right, as the picture is seen
  float distance = 0;  // picture pixels: per second (kMoves), per frame (kStepsAlong), the offset (kCastsShadow)
  bool shortStep = false;  // kMoves: measured over a short step after the later moment, not the usual step before it
};
struct LookCheck {
  std::string object;  // the object whose look it is, when drawn alone
  Look look;
  Area area;  // where the look is checked
  uint32_t light = 0xFFFFFF;  // kAddsLight: the most light added per channel (0xRRGGBB); a colour the look shows
  Motion motion = {};  // the motion kinds
};
// A slide may have several looks checked, each on its own object or area.
const std::multimap<std::string, LookCheck> kLooks = {
    // Halos of white and glints of (0x80, 0xC0, 0xFF) joined, the stronger kept, then summed.
    {"Bling", {"Bling", Look::kAddsLight, {0, 0, 1, 1}}},
    // Strips of (0x60, 0xFF, 0x80) screened: light l over p adds l x (1 - p), never more than l.
    {"Aurora", {"Aurora", Look::kAddsLight, {0, 0, 1, 1}, 0x60FF80}},
    // The foot of the fire band, above the picture's bottom edge, away from its sides.
    {"Hearth", {"", Look::kRootedFire, {0.1f, 0.8f, 0.9f, 0.97f}}},
    // The fall's quad (x 220 to 420) between the sky's waves and the pool.
    {"Water", {"Waterfall", Look::kFalls, {220 / 640.0f, 130 / 360.0f, 420 / 640.0f, 260 / 360.0f}}},

    // ---- Whole-picture looks ----
    // The opening slides and the closing one: the picture, through a camera
    // that wanders (zoom 1.2) or tours its path (a view of 0.8 the picture,
    // zooms 1 to 1.6), or holds still.
    {"Dusk", {"", Look::kShowsPicture, {0, 0, 1, 1}}},
    {"Dusk", {"", Look::kCameraMoves, {0, 0, 1, 1}}},
    {"Glow", {"", Look::kShowsPicture, {0, 0, 1, 1}}},
    {"Clouds", {"", Look::kShowsPicture, {0, 0, 1, 1}}},
    {"Clouds", {"", Look::kCameraMoves, {0, 0, 1, 1}}},
    {"Tower", {"", Look::kShowsPicture, {0, 0, 1, 1}}},
    {"Tower", {"", Look::kCameraMoves, {0, 0, 1, 1}}},
    {"Rings", {"", Look::kShowsPicture, {0, 0, 1, 1}}},
    // A pulse of brightness, a screened warm glow and a band of light, over
    // the whole picture: they scale and lift it, they never flatten it.
    {"Light", {"", Look::kKeepsPicture, {0, 0, 1, 1}}},
    // Day to night (multiplied by (0xD0, 0xE0, 0xF0), soft light of a blue,
    // a fifth less saturation), a sweep of saturation, greying grass, a house
    // changing hue.
    {"Colour", {"", Look::kKeepsPicture, {0, 0, 1, 1}}},
    {"Colour", {"Dusk", Look::kNight, {0, 0, 1, 1}}},
    // Each copy in its mask's disc: the mirror at (480, 90) and the copy of
    // the stars at (480, 270), radius 80; the blur at (160, 270), radius 90.
    {"Copy to pattern", {"Mirror", Look::kWithinMask, {400 / 640.0f, 10 / 360.0f, 560 / 640.0f, 170 / 360.0f}}},
    {"Copy to pattern", {"Copy of the stars", Look::kWithinMask, {400 / 640.0f, 190 / 360.0f, 560 / 640.0f, 350 / 360.0f}}},
    {"Copy to pattern", {"Blur", Look::kWithinMask, {70 / 640.0f, 180 / 360.0f, 250 / 640.0f, 360 / 360.0f}}},
    // The preset's puffs of (0xF0, 0xEC, 0xE8) and the sprite field's of
    // (0xE6, 0xEB, 0xF2), half transparent, blended over the picture: the
    // veil's channels lie between 0xE6 and 0xF2 for both.
    {"Fog", {"", Look::kVeils, {0, 0, 1, 1}, 0xE6EBF2}},
    // Water 0.5 - 0.005 x 30 = 0.35 of the picture high: the waterline at 0.65.
    {"Lake", {"", Look::kMirrorsBelow, {0, 0.65f, 1, 1}}},
    {"Pond", {"", Look::kUnderRipples, {0, 0, 1, 1}}},
    // The balls, 60% and 100% of the view high, at the middle of the view
    // (the first 35 units up): a box well inside each, in fractions of the frame.
    {"Glass ball", {"", Look::kBallShowsPicture, {0.45f, 0.25f, 0.55f, 0.5f}}},
    {"Rolling ball", {"", Look::kBallShowsPicture, {0.44f, 0.3f, 0.56f, 0.7f}}},
    {"Rolling ball", {"", Look::kBallScrolls, {0.44f, 0.3f, 0.56f, 0.7f}}},
    // Glyphs of (0x20, 0xC0, 0x40), heads of (0xD0, 0xFF, 0xD0), falling a
    // cell (14 picture pixels) every frame.
    {"Code", {"", Look::kCodeOverPicture, {0, 0, 1, 1}, 0x20C040}},
    {"Code in the dark", {"", Look::kCodeFromBrightness, {0, 0, 1, 1}, 0x20C040}},

    // Directions of motion. A flow moves its sprites by its speed x their size factor along its angle:
    // 260 degrees at 500 x 0.5 to 1; 300 degrees at 60 x 0.6 to 1.
    {"Rain", {"Rain", Look::kMoves, {0, 0, 1, 1}, 0, {260, 500 * 0.75f, true}}},
    {"Flow: leaves that come back", {"Flow: leaves that come back", Look::kMoves, {0, 0, 1, 1}, 0, {300, 60 * 0.8f}}},
    // Falling copies step fall speed x f x 50 pixels a second along their direction, f from 0.07 to 0.13,
    // with a sideways drift that averages out: 290 degrees at 40 x 0.1 x 50.
    {"Falling leaves", {"Falling leaves", Look::kMoves, {0, 0, 1, 1}, 0, {290, 40 * 0.1f * 50, true}}},
    // The stream's quad has its corners turned over: it flows from its bottom edge (y 324) to its top
    // edge (y 36) at speed 50 x 2 pixels a second; looked at away from both.
    {"Rising smoke", {"Rising stream", Look::kMoves, {0.3f, 0.2f, 0.7f, 0.8f}, 0, {90, 50 * 2}}},
    // A flight streams from its focus, the picture's middle; reversed, into it.
    {"Flight", {"Flight", Look::kStreamsOut, {0, 0, 1, 1}}},
    {"Flight reversed", {"Flight reversed", Look::kStreamsIn, {0, 0, 1, 1}}},
    // Mode 2 scrolls along u from the window's far side: the offset falls by (extent + span) per cycle of
    // the timeline, the text's 1276 pixels and the window's 360 in 0.5 + 6 + 0.5 s; the window is 360 x 40
    // at the middle.
    {"Scrolling text", {"Scrolling text", Look::kMoves, {140 / 640.0f, 160 / 360.0f, 500 / 640.0f, 200 / 360.0f}, 0,
                        {180, (1276 + 360) / 7.0f}}},
    // A shadow 4 pixels towards 315 degrees, around the text at the middle.
    {"Shadowed text", {"Shadowed text", Look::kCastsShadow, {0.1f, 0.35f, 0.9f, 0.65f}, 0, {315, 4}}},
    // Every drawn frame a column steps its drop one glyph cell (the glyph size, 14 pixels) down.
    // The heads, bright (0xD0, 0xFF, 0xD0) for one or two frames, are what moves.
    {"Code", {"", Look::kStepsAlong, {0, 0, 1, 1}, 0xD0FFD0, {270, 14}}},
    {"Code in the dark", {"", Look::kStepsAlong, {0, 0, 1, 1}, 0xD0FFD0, {270, 14}}},
};

int ChannelDifference(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8)
    most = std::max(most, std::abs(int(a >> shift & 255) - int(b >> shift & 255)));
  return most;
}

// Pixels where two frames differ visibly.
size_t ChangedPixels(const Frame& a, const Frame& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += ChannelDifference(a[i], b[i]) >= kVisible;
  return n;
}

// Pixels where what an object adds to the frame (alone minus without it)
// differs between the two moments.
size_t MovedPixels(const Frame& alone1, const Frame& none1, const Frame& alone2, const Frame& none2) {
  size_t n = 0;
  for (size_t i = 0; i < alone1.size(); ++i) {
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int c1 = int(alone1[i] >> shift & 255) - int(none1[i] >> shift & 255);
      const int c2 = int(alone2[i] >> shift & 255) - int(none2[i] >> shift & 255);
      most = std::max(most, std::abs(c1 - c2));
    }
    n += most >= kVisible;
  }
  return n;
}

std::string Name(const ZOR_RenderObj& object) {
  if (const auto* ab = dynamic_cast<const TQ_ABObj*>(&object)) return ToUtf8(ab->Constructor().name);
  return "?";
}

// The members an expanded group moves, which the slide lists right after it.
size_t ListedMembers(const ZOR_RenderObj& object) {
  const auto* ab = dynamic_cast<const TQ_ABObj*>(&object);
  return ab ? size_t(std::max(ab->MemberCount(), 0)) : 0;
}

// A pixel rectangle of the frame: [x0, x1) x [y0, y1).
struct Pixels {
  int x0, y0, x1, y1;
  bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  int Width() const { return x1 - x0; }
  int Height() const { return y1 - y0; }
};

// Where the slide picture lies in a frame: frame pixel = origin + x * alongX
// + y * alongY for a picture pixel (x, y) (the camera moves and zooms it, it
// never turns it).
struct PictureMap {
  double originX = 0, originY = 0, alongXx = 0, alongXy = 0, alongYx = 0, alongYy = 0;
  // The picture point under the frame point (fx, fy).
  std::pair<double, double> ToPicture(double fx, double fy) const {
    const double det = alongXx * alongYy - alongYx * alongXy;
    if (det == 0) return {-1e9, -1e9};
    const double dx = fx - originX, dy = fy - originY;
    return {(dx * alongYy - dy * alongYx) / det, (dy * alongXx - dx * alongXy) / det};
  }
};

// The moments a slide is looked at; for the slides whose look is checked
// beyond them, also the frame one step before the later and the frame a
// short step after it.
struct Moments {
  Frame early, late, beforeLate, afterLate;
};
constexpr double kShortStep = 0.05;

// Pixels, at either moment, where a channel is darker than the slide without
// objects, or has gained more than `light` (0xRRGGBB) allows.
size_t NotAddedLightPixels(const Moments& drawn, const Moments& none, const Pixels& area, int width, uint32_t light) {
  size_t n = 0;
  for (const auto& [d, b] : {std::pair{&drawn.early, &none.early}, std::pair{&drawn.late, &none.late}})
    for (int y = area.y0; y < area.y1; ++y)
      for (int x = area.x0; x < area.x1; ++x) {
        const uint32_t a = (*d)[size_t(y) * width + x], c = (*b)[size_t(y) * width + x];
        for (int shift = 0; shift < 24; shift += 8) {
          const int gain = int(a >> shift & 255) - int(c >> shift & 255);
          if (gain <= -kVisible || gain >= int(light >> shift & 255) + kVisible) {
            ++n;
            break;
          }
        }
      }
  return n;
}

// The share of the area where fire shows in `drawn` against `none`: visibly
// changed, and warmer (red gains more than blue).
double FireShare(const Frame& drawn, const Frame& none, const Pixels& area, int width) {
  size_t n = 0;
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x) {
      const uint32_t a = drawn[size_t(y) * width + x], b = none[size_t(y) * width + x];
      const int red = int(a >> 16 & 255) - int(b >> 16 & 255), blue = int(a & 255) - int(b & 255);
      n += ChannelDifference(a, b) >= kVisible && red > blue;
    }
  return double(n) / std::max(1, area.Width() * area.Height());
}

// The vertical shift (pixels, down positive) that best carries the rows of
// `area` at the later moment onto the rows a short step after it (each row's
// mean over the area's columns, so that what sways sideways does not hide
// what falls), and how much better it fits than no shift (mean difference
// with no shift over that with the best one). The step is short enough for
// the layers to move well under half their own length.
struct Shift {
  int pixels;
  double gain;
};
Shift BestVerticalShift(const Moments& drawn, const Pixels& area, int width) {
  const auto rows = [&](const Frame& f) {
    std::vector<double> mean;
    for (int y = area.y0; y < area.y1; ++y) {
      double sum = 0;
      for (int x = area.x0; x < area.x1; ++x)
        for (int shift = 0; shift < 24; shift += 8) sum += f[size_t(y) * width + x] >> shift & 255;
      mean.push_back(sum / std::max(1, area.Width()));
    }
    return mean;
  };
  const std::vector<double> before = rows(drawn.late), after = rows(drawn.afterLate);
  const int n = int(before.size()), most = n / 4;
  const auto misfit = [&](int s) {
    double total = 0;
    for (int y = std::max(0, s); y < std::min(n, n + s); ++y) total += std::abs(after[y] - before[y - s]);
    return total / std::max(1, n - std::abs(s));
  };
  const double still = misfit(0);
  Shift best{0, 1.0};
  double least = still;
  for (int s = -most; s <= most; ++s) {
    const double m = misfit(s);
    if (m < least) least = m, best.pixels = s;
  }
  best.gain = least > 0 ? still / least : 1.0;
  return best;
}

// ---- The slide picture in a frame ----

// The luminance (0 to 255) of an 0xRRGGBB colour, Rec. 601 weights.
double Luminance(uint32_t c) { return 0.299 * (c >> 16 & 255) + 0.587 * (c >> 8 & 255) + 0.114 * (c & 255); }

// The picture's colour at the picture point (x, y), pixel centres at whole
// numbers plus one half, filtered between the four nearest pixels as the
// device filters a texture; edge pixels repeat.
uint32_t SamplePicture(const Image& picture, double x, double y) {
  const double fx = std::clamp(x - 0.5, 0.0, double(picture.width - 1));
  const double fy = std::clamp(y - 0.5, 0.0, double(picture.height - 1));
  const uint32_t x0 = uint32_t(fx), y0 = uint32_t(fy);
  const uint32_t x1 = std::min(x0 + 1, picture.width - 1), y1 = std::min(y0 + 1, picture.height - 1);
  const double ax = fx - x0, ay = fy - y0;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const auto c = [&](uint32_t px, uint32_t py) { return double(picture.Argb(px, py) >> shift & 255); };
    const double v = (c(x0, y0) * (1 - ax) + c(x1, y0) * ax) * (1 - ay) + (c(x0, y1) * (1 - ax) + c(x1, y1) * ax) * ay;
    out |= uint32_t(std::lround(v)) << shift;
  }
  return out;
}

// How a part of a frame follows what is expected there: the correlation of
// their luminances (1: the one a brighter or darker copy of the other; 0 or
// undefined: a black, flat or unrelated frame), the mean channel difference,
// and the frame's spread of luminance over the expected one (a veil or a
// flat frame lowers it).
struct Likeness {
  double correlation = 0, difference = 255, contrast = 0;
  size_t samples = 0;
};
class LikenessSum {
 public:
  void Add(uint32_t seen, uint32_t expected) {
    const double a = Luminance(seen), b = Luminance(expected);
    a_ += a, b_ += b, aa_ += a * a, bb_ += b * b, ab_ += a * b;
    for (int shift = 0; shift < 24; shift += 8) difference_ += std::abs(int(seen >> shift & 255) - int(expected >> shift & 255));
    ++n_;
  }
  Likeness Result() const {
    Likeness l;
    l.samples = n_;
    if (n_ == 0) return l;
    const double n = double(n_);
    const double va = aa_ / n - a_ * a_ / n / n, vb = bb_ / n - b_ * b_ / n / n, cab = ab_ / n - a_ * b_ / n / n;
    l.correlation = va > 1e-6 && vb > 1e-6 ? cab / std::sqrt(va * vb) : 0;
    l.contrast = vb > 1e-6 ? std::sqrt(std::max(va, 0.0) / vb) : 0;
    l.difference = difference_ / n / 3;
    return l;
  }

 private:
  double a_ = 0, b_ = 0, aa_ = 0, bb_ = 0, ab_ = 0, difference_ = 0;
  size_t n_ = 0;
};

// Every frame pixel of `area` (a stride apart, some 20000 of them) whose
// picture point under `map` lies inside the picture, `inset` picture pixels
// from its edges (where filtering meets the bars), with that point.
template <class Visit>
void ForPicturePixels(const PictureMap& map, const Image& picture, const Pixels& area, int width, double inset,
                      Visit&& visit) {
  const int stride = std::max(1, int(std::sqrt(double(area.Width()) * area.Height() / 20000)));
  for (int y = area.y0; y < area.y1; y += stride)
    for (int x = area.x0; x < area.x1; x += stride) {
      const auto [px, py] = map.ToPicture(x + 0.5, y + 0.5);
      if (px < inset || py < inset || px > picture.width - inset || py > picture.height - inset) continue;
      visit(size_t(y) * width + x, px, py);
    }
}

// `frame` against the picture where `map` places it.
Likeness LikenessToPicture(const Frame& frame, const PictureMap& map, const Image& picture, const Pixels& area,
                           int width) {
  LikenessSum sum;
  ForPicturePixels(map, picture, area, width, 2,
                   [&](size_t i, double px, double py) { sum.Add(frame[i], SamplePicture(picture, px, py)); });
  return sum.Result();
}

std::string Describe(const Likeness& l) {
  std::ostringstream out;
  out.precision(3);
  out << "correlation " << l.correlation << ", mean difference " << l.difference << ", contrast " << l.contrast;
  return out.str();
}

// Looks checked only on their object drawn alone: with the others they
// would be mixed with what those draw.
bool AloneOnly(Look look) { return look == Look::kWithinMask; }

// The window of the picture a frame shows through a camera: its centre in
// picture pixels and its zoom (1: the whole picture fitted into `fitted`).
struct PictureWindow {
  double x = 0, y = 0, zoom = 1;
  Likeness likeness;
};

// Where a window lies in the frame.
PictureMap WindowMap(const PictureWindow& w, const Image& picture, const Pixels& fitted) {
  const double s = double(fitted.Width()) / picture.width * w.zoom;
  const double left = w.x - picture.width * 0.5 / w.zoom, top = w.y - picture.height * 0.5 / w.zoom;
  return {fitted.x0 - left * s, fitted.y0 - top * s, s, 0, 0, s};
}

// The window of the picture that `frame` shows best inside `fitted` (alike
// and close in colour): a
// search over zooms 1 to 2.5 and the centres they allow, coarse, then finer
// around the best.
PictureWindow BestWindow(const Frame& frame, const Image& picture, const Pixels& fitted, int width) {
  const auto score = [&](PictureWindow& w) {
    const PictureMap map = WindowMap(w, picture, fitted);
    LikenessSum sum;
    const int stride = std::max(1, int(std::sqrt(double(fitted.Width()) * fitted.Height() / 1500)));
    for (int y = fitted.y0; y < fitted.y1; y += stride)
      for (int x = fitted.x0; x < fitted.x1; x += stride) {
        const auto [px, py] = map.ToPicture(x + 0.5, y + 0.5);
        sum.Add(frame[size_t(y) * width + x], SamplePicture(picture, px, py));
      }
    w.likeness = sum.Result();
  };
  // Correlation alone is blind to brightness: a gradient matches any
  // stretch of itself. The colours' difference tells the stretches apart.
  const auto Fit = [](const Likeness& l) { return l.correlation - l.difference / 64; };
  PictureWindow best;
  best.likeness.correlation = -1e9;
  const auto consider = [&](PictureWindow w) {
    const double hx = picture.width * 0.5 / w.zoom, hy = picture.height * 0.5 / w.zoom;
    w.x = std::clamp(w.x, hx, picture.width - hx);
    w.y = std::clamp(w.y, hy, picture.height - hy);
    score(w);
    if (Fit(w.likeness) > Fit(best.likeness)) best = w;
  };
  for (double zoom = 1; zoom <= 2.5 + 1e-9; zoom += 0.1)
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 8; ++j) consider({picture.width * i / 8.0, picture.height * j / 8.0, zoom, {}});
  for (double step = 0.5; step > 0.01; step *= 0.5)
    for (int i = -2; i <= 2; ++i)
      for (int j = -2; j <= 2; ++j)
        for (int k = -1; k <= 1; ++k) {
          const PictureWindow at = best;
          consider({at.x + i * step * picture.width / 16, at.y + j * step * picture.height / 16,
                    std::max(1.0, at.zoom + k * step * 0.1), {}});
        }
  // The found window, measured on every pixel.
  best.likeness = LikenessToPicture(frame, WindowMap(best, picture, fitted), picture, fitted, width);
  return best;
}

// The mean of each channel over `area`: red, green, blue.
std::array<double, 3> MeanColour(const Frame& frame, const Pixels& area, int width) {
  std::array<double, 3> sum{};
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x)
      for (int c = 0; c < 3; ++c) sum[c] += frame[size_t(y) * width + x] >> (16 - 8 * c) & 255;
  for (double& v : sum) v /= std::max(1, area.Width() * area.Height());
  return sum;
}

// The spread of luminance over `area`.
double StandardDeviation(const Frame& frame, const Pixels& area, int width) {
  double sum = 0, squares = 0;
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x) {
      const double l = Luminance(frame[size_t(y) * width + x]);
      sum += l, squares += l * l;
    }
  const double n = std::max(1, area.Width() * area.Height());
  return std::sqrt(std::max(0.0, squares / n - sum * sum / n / n));
}

// The share of the colours of `area` that the picture holds too: colours
// counted in 4 levels a channel, the smaller count of each kept (1: the same
// mix of colours; 0: none in common).
double SharedColours(const Frame& frame, const Pixels& area, int width, const Image& picture) {
  const auto bin = [](uint32_t c) { return (c >> 22 & 3) * 16 + (c >> 14 & 3) * 4 + (c >> 6 & 3); };
  std::array<double, 64> seen{}, held{};
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x) seen[bin(frame[size_t(y) * width + x])] += 1.0 / (area.Width() * area.Height());
  for (uint32_t y = 0; y < picture.height; ++y)
    for (uint32_t x = 0; x < picture.width; ++x) held[bin(picture.Argb(x, y))] += 1.0 / (picture.width * picture.height);
  double shared = 0;
  for (int b = 0; b < 64; ++b) shared += std::min(seen[b], held[b]);
  return shared;
}

// The falling code over black, its resting glyphs as bright as the picture
// where they lie: each glyph cell's alpha is the picture's luminance at the
// cell's place in a 256 x 256 resample of it (cell column c of C at
// 256 c / C, row r of R at 256 r / R), so that a cell's mean gain in the
// glyphs' colour is that luminance times what the cell holds. Cells whose
// place lies in a bright part of the picture against those in a dark part
// (every picture pixel the resample's filter reaches there at least 0.4, or
// at most 0.15), leaving out the cells that show a head's colour (`head`).
struct CodeLight {
  double brightGain = 0, brightLuminance = 0, darkGain = 0, darkLuminance = 0;
  size_t brightCells = 0, darkCells = 0;
};
CodeLight CodeByBrightness(const Frame& frame, const PictureMap& map, const Image& picture, int glyphSize,
                           uint32_t glyph, uint32_t head, int width) {
  CodeLight light;
  const int columns = int(picture.width) / glyphSize + 1, rows = int(picture.height) / glyphSize + 1;
  const double texelX = picture.width / 256.0, texelY = picture.height / 256.0;
  const int channel = (glyph >> 8 & 255) >= (glyph >> 16 & 255) ? ((glyph >> 8 & 255) >= (glyph & 255) ? 8 : 0)
                                                                  : ((glyph >> 16 & 255) >= (glyph & 255) ? 16 : 0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      // The picture around the cell's place in the resample.
      const double px = (std::floor(256.0 * c / columns) + 0.5) * texelX, py = (std::floor(256.0 * r / rows) + 0.5) * texelY;
      double least = 1, most = 0;
      for (int y = int(py - texelY); y <= int(py + texelY); ++y)
        for (int x = int(px - texelX); x <= int(px + texelX); ++x) {
          const double l = Luminance(picture.Argb(uint32_t(std::clamp(x, 0, int(picture.width) - 1)),
                                                  uint32_t(std::clamp(y, 0, int(picture.height) - 1)))) / 255;
          least = std::min(least, l), most = std::max(most, l);
        }
      const bool bright = least >= 0.4, dark = most <= 0.15;
      if (!bright && !dark) continue;
      // The cell in the frame, a pixel in from its edges (filtering lets the neighbours in).
      const double x0 = map.originX + c * glyphSize * map.alongXx, y0 = map.originY + r * glyphSize * map.alongYy;
      const double side = glyphSize * map.alongXx;
      const int fx0 = int(std::ceil(x0)) + 1, fx1 = int(x0 + side) - 1, fy0 = int(std::ceil(y0)) + 1, fy1 = int(y0 + side) - 1;
      const int height = int(frame.size()) / width;
      if (fx0 < 0 || fy0 < 0 || fx1 > width || fy1 > height || fx1 <= fx0 || fy1 <= fy0) continue;
      double sum = 0;
      bool withHead = false;
      for (int y = fy0; y < fy1; ++y)
        for (int x = fx0; x < fx1; ++x) {
          const uint32_t seen = frame[size_t(y) * width + x];
          sum += seen >> channel & 255;
          bool coloured = true;
          for (int shift = 0; shift < 24; shift += 8) coloured &= 3 * int(seen >> shift & 255) >= int(head >> shift & 255);
          withHead |= coloured;
        }
      if (withHead) continue;
      const double gain = sum / ((fx1 - fx0) * (fy1 - fy0)), l = Luminance(SamplePicture(picture, px, py)) / 255;
      if (bright) light.brightGain += gain, light.brightLuminance += l, ++light.brightCells;
      else light.darkGain += gain, light.darkLuminance += l, ++light.darkCells;
    }
  for (auto [gain, luminance, n] : {std::tuple{&light.brightGain, &light.brightLuminance, light.brightCells},
                                    std::tuple{&light.darkGain, &light.darkLuminance, light.darkCells}})
    if (n) *gain /= double(n), *luminance /= double(n);
  return light;
}

// ---- Motion along the directions stored values fix ----

// What objects add to the frame over an area, in blocks of pixels: per
// block the mean of the channel differences, summed, between the frame
// drawn with them and the frame without them.
struct AddedLight {
  int width = 0, height = 0;
  std::vector<float> value;
  float At(int x, int y) const { return value[size_t(y) * width + x]; }
  // Between block centres (at whole numbers), bilinearly; false outside.
  bool Sample(double x, double y, float& out) const {
    if (x < 0 || y < 0 || x > width - 1 || y > height - 1) return false;
    const int x0 = std::min(int(x), width - 2), y0 = std::min(int(y), height - 2);
    const double fx = x - x0, fy = y - y0;
    out = float((At(x0, y0) * (1 - fx) + At(x0 + 1, y0) * fx) * (1 - fy) +
                (At(x0, y0 + 1) * (1 - fx) + At(x0 + 1, y0 + 1) * fx) * fy);
    return true;
  }
};

// Blocks may be of a fractional size: block i then covers the pixels from
// the i-th multiple of the size, rounded, to the next. With a `colour`
// (0xRRGGBB), only the pixels that took on a good part of it count: every
// channel gained at least a third of the colour's.
AddedLight Added(const Frame& drawn, const Frame& none, const Pixels& area, int frameWidth, double blockWidth,
                 double blockHeight = 0, uint32_t colour = 0) {
  if (blockHeight <= 0) blockHeight = blockWidth;
  AddedLight map;
  map.width = std::max(2, int(area.Width() / blockWidth));
  map.height = std::max(2, int(area.Height() / blockHeight));
  map.value.assign(size_t(map.width) * map.height, 0.0f);
  const auto edge = [](int from, double size, int i) { return from + int(std::lround(size * i)); };
  for (int by = 0; by < map.height; ++by)
    for (int bx = 0; bx < map.width; ++bx) {
      int sum = 0, n = 0;
      const int y1 = std::min(area.y1, edge(area.y0, blockHeight, by + 1));
      const int x1 = std::min(area.x1, edge(area.x0, blockWidth, bx + 1));
      for (int y = edge(area.y0, blockHeight, by); y < y1; ++y)
        for (int x = edge(area.x0, blockWidth, bx); x < x1; ++x, ++n) {
          const uint32_t a = drawn[size_t(y) * frameWidth + x], b = none[size_t(y) * frameWidth + x];
          int added = 0;
          bool coloured = true;
          for (int shift = 0; shift < 24; shift += 8) {
            const int gain = int(a >> shift & 255) - int(b >> shift & 255);
            added += std::abs(gain);
            coloured &= 3 * gain >= int(colour >> shift & 255);
          }
          if (colour == 0 || coloured) sum += added;
        }
      map.value[size_t(by) * map.width + bx] = n ? float(sum) / float(n) : 0.0f;
    }
  return map;
}

// The mean difference between `after` and `before` taken where `source`
// (x, y) -> (x, y) places each block of `after` in `before` (block units),
// over the blocks whose source lies inside. With `changedOnly`, only over
// the blocks that changed visibly between the two: what rests fits every
// motion alike.
template <class Source>
double Misfit(const AddedLight& before, const AddedLight& after, Source source, bool changedOnly = false) {
  double total = 0;
  size_t n = 0;
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x) {
      if (changedOnly && std::abs(after.At(x, y) - before.At(x, y)) < kVisible) continue;
      const auto [sx, sy] = source(x, y);
      float b = 0;
      if (!before.Sample(sx, sy, b)) continue;
      total += std::abs(after.At(x, y) - b);
      ++n;
    }
  return n ? total / double(n) : 1e30;
}

// How much of what appears in `after` (where it gained over `before`) lay
// where `source` places it in `before`: the sum of the gains, each weighted
// by what lay there, over the sum of the gains.
template <class Source>
double Overlap(const AddedLight& before, const AddedLight& after, Source source) {
  double total = 0, gains = 0;
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x) {
      const double gain = after.At(x, y) - before.At(x, y);
      const auto [sx, sy] = source(x, y);
      float b = 0;
      if (gain <= 0 || !before.Sample(sx, sy, b)) continue;
      total += gain * b;
      gains += gain;
    }
  return gains > 0 ? total / gains : 0;
}

// A displacement in blocks (x right, y down) and how much better it fits
// than none (the misfit with none over the misfit with it).
struct Displacement {
  double x, y, gain;
};

// The vertex of the parabola through three misfits, as an offset from the
// middle one, within half a step.
double ParabolaVertex(double before, double middle, double after) {
  const double curve = before - 2 * middle + after;
  return curve > 0 ? std::clamp((before - after) / (2 * curve), -0.5, 0.5) : 0.0;
}

// The shift, searched within `radius` blocks each way, that best carries
// what was added before onto what is added after, refined between blocks.
Displacement BestShift(const AddedLight& before, const AddedLight& after, int radius) {
  const int side = 2 * radius + 1;
  std::vector<double> misfit(size_t(side) * side, 1e30);
  const auto at = [&](int dx, int dy) -> double& { return misfit[size_t(dy + radius) * side + (dx + radius)]; };
  int bestX = 0, bestY = 0;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      // Whole blocks: the overlap of the two maps, without interpolating.
      double total = 0;
      const int x0 = std::max(0, dx), x1 = std::min(after.width, before.width + dx);
      const int y0 = std::max(0, dy), y1 = std::min(after.height, before.height + dy);
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) total += std::abs(after.At(x, y) - before.At(x - dx, y - dy));
      if (x1 > x0 && y1 > y0) at(dx, dy) = total / double(x1 - x0) / double(y1 - y0);
      if (at(dx, dy) < at(bestX, bestY)) bestX = dx, bestY = dy;
    }
  const bool innerX = std::abs(bestX) < radius, innerY = std::abs(bestY) < radius;
  const double least = at(bestX, bestY);
  return {bestX + (innerX ? ParabolaVertex(at(bestX - 1, bestY), least, at(bestX + 1, bestY)) : 0),
          bestY + (innerY ? ParabolaVertex(at(bestX, bestY - 1), least, at(bestX, bestY + 1)) : 0),
          least > 0 ? at(0, 0) / least : 1.0};
}

// The scale about `centre` (block units) that best carries what was added
// before onto what is added after, as its natural logarithm (searched in
// hundredths, within 0.6 each way), and how much better it fits than none.
struct Zoom {
  double logScale, gain;
};
Zoom BestZoom(const AddedLight& before, const AddedLight& after, double cx, double cy) {
  constexpr int kMost = 60;
  double still = 0, least = 1e30;
  Zoom best{0, 1};
  for (int i = -kMost; i <= kMost; ++i) {
    const double shrink = std::exp(-i / 100.0);
    const double m = Misfit(before, after, [&](int x, int y) {
      return std::pair{cx + (x - cx) * shrink, cy + (y - cy) * shrink};
    });
    if (i == 0) still = m;
    if (m < least) least = m, best.logScale = i / 100.0;
  }
  best.gain = least > 0 ? still / least : 1.0;
  return best;
}

// The offset, searched within `radius` pixels, at which what the objects
// brighten in an area best covers what they darken (each weighted by how
// much): a drop shadow that shows beside the letters is covered by the
// letters moved by its offset. Offsets that cover nearly as well are
// averaged (a stroke wider than the offset covers its shadow from several).
struct Offset {
  double x, y;
};
Offset ShadowOffset(const Frame& drawn, const Frame& none, const Pixels& area, int width, int radius) {
  const auto gained = [&](int x, int y) {
    int sum = 0;
    const uint32_t a = drawn[size_t(y) * width + x], b = none[size_t(y) * width + x];
    for (int shift = 0; shift < 24; shift += 8) sum += int(a >> shift & 255) - int(b >> shift & 255);
    return sum;
  };
  std::vector<int> light(size_t(area.Width()) * area.Height());
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x) light[size_t(y - area.y0) * area.Width() + (x - area.x0)] = gained(x, y);
  const auto at = [&](int x, int y) { return light[size_t(y) * area.Width() + x]; };
  const int side = 2 * radius + 1;
  std::vector<double> cover(size_t(side) * side, 0.0);
  for (int y = radius; y < area.Height() - radius; ++y)
    for (int x = radius; x < area.Width() - radius; ++x) {
      if (at(x, y) > -2 * kVisible) continue;
      for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
          cover[size_t(dy + radius) * side + (dx + radius)] += double(-at(x, y)) * std::max(0, at(x - dx, y - dy));
    }
  const double most = *std::max_element(cover.begin(), cover.end());
  double sx = 0, sy = 0, weight = 0;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const double c = cover[size_t(dy + radius) * side + (dx + radius)];
      if (most > 0 && c >= 0.95 * most) sx += dx * c, sy += dy * c, weight += c;
    }
  return weight > 0 ? Offset{sx / weight, sy / weight} : Offset{0, 0};
}

// The direction of a frame displacement (y down) as the picture is seen:
// degrees anticlockwise from the right, 0 to 360.
double DirectionOf(double x, double y) {
  const double a = std::atan2(-y, x) * 180 / 3.14159265358979;
  return a < 0 ? a + 360 : a;
}
// The angle (degrees, 0 to 180) between a frame displacement and a direction.
double AngleFrom(double x, double y, float degrees) {
  return std::abs(std::remainder(DirectionOf(x, y) - degrees, 360.0));
}

enum class StartPath { kWindowed, kFullScreen };

class DemoLooks : public ::testing::TestWithParam<StartPath> {
 protected:
  static void SetUpTestSuite() {
    // The player as a user runs it tells a software rasteriser from a GPU by
    // itself (and then composes at the back buffer's size); the test programs
    // otherwise draw as on a GPU. The device reads the choice once, when the
    // first one is made: in a program that made one before, this run keeps it.
    unsetenv("ZOR_RASTERISER");
    ASSERT_TRUE(StartVideo());
  }

  void SetUp() override {
    InstallPlayerResources();
    // The executable finds the editor's resource module beside itself: the
    // meshes, pictures and glyphs objects take from it by number.
    SetModulePackFolder(std::filesystem::path(ZOR_PLAYER_EXE).parent_path().string());
    window_ = InitWindow();
    ASSERT_TRUE(window_);
    app_ = std::make_unique<PlayerApp>();
    std::string file;
    if (GetParam() == StartPath::kFullScreen) {
      // A file on the command line plays full screen: the embedded project's own bytes.
      const auto bytes = OwnResources()->Find("DDS", kEmbeddedProjectId);
      ASSERT_TRUE(bytes);
      file = dir_ / "demo.prj";
      std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    }
    if (RunPlayer(*app_, *window_, file.empty() ? nullptr : file.c_str()) != 1)
      GTEST_SKIP() << "no OpenGL device can be made here";
    show_ = dynamic_cast<TQ_SlideShow_Light*>(app_->Root());
    ASSERT_NE(show_, nullptr);
    app_->GetFramework().RunFrames(1, kLookStep);
  }
  void TearDown() override {
    app_.reset();
    window_.reset();
    SetModulePackFolder("");
  }

  // The slide from its start to the later moment with only `objects`, the
  // frames at both moments; `around` also the frame a usual step before the
  // later moment, and the frame a short step after it when the slide is
  // played in short steps.
  enum class Sampling { kMoments, kAround, kAroundInShortSteps };
  Moments Play(uint32_t index, const RenderObjList& objects, Sampling sampling = Sampling::kMoments) {
    TQ_SlideContainer& slide = *show_->slides[index];
    slide.firstRender = objects;
    Framework& framework = app_->GetFramework();
    const bool around = sampling != Sampling::kMoments;
    const double step = sampling == Sampling::kAroundInShortSteps ? kShortStep : kLookStep;
    if (step != step_) {
      // The clock restarts with the new step before the slide starts (one
      // frame at the same moment), so that the slide's frames come as always.
      framework.RunFrames(1, step);
      step_ = step;
    }
    SRand(1);
    show_->GoToSlide(index);
    const float shown = std::max(slide.show.value - float(kLookStep), float(kLookStep));
    const float early = slide.fadeIn.value + std::min(kEarly, shown * 0.4f);
    const float late = slide.fadeIn.value + std::min(kLate, shown);
    Moments m;
    gfx::Device& device = *framework.GetDevice();
    // The later moment is the last frame not after `late`.
    const double last = step * std::floor((late + 1e-3) / step);
    const auto near = [&](double t, double moment) { return std::abs(t - moment) < step * 0.5; };
    const bool after = step < kLookStep;
    for (double t = step; t <= last + (after ? step : 0) + 1e-3; t += step) {
      framework.Render3DEnvironment();
      Frame* into = near(t, early)                         ? &m.early
                    : near(t, last)                        ? &m.late
                    : around && near(t, last - kLookStep)  ? &m.beforeLate
                    : after && near(t, last + step)        ? &m.afterLate
                                                           : nullptr;
      if (into) {
        EXPECT_TRUE(device.ReadPixels(*device.GetBackBuffer(), into));
      }
    }
    return m;
  }

  // The frames a slide's look is checked on: a fire at three moments, a fall
  // over a short step, a motion over a step.
  // Each sampling holds the frames of the ones before it: a slide with
  // several looks is played with the widest any of them needs.
  static Sampling SamplingFor(const std::string& slide) {
    Sampling widest = Sampling::kMoments;
    const auto [first, end] = kLooks.equal_range(slide);
    for (auto look = first; look != end; ++look) widest = std::max(widest, SamplingFor(look->second));
    return widest;
  }
  static Sampling SamplingFor(const LookCheck& check) {
    switch (check.look) {
      case Look::kRootedFire:
        return Sampling::kAround;
      // The code steps once a drawn frame: in short steps it has filled the
      // picture as a viewer's frame rate fills it.
      case Look::kCodeOverPicture:
      case Look::kCodeFromBrightness:
      case Look::kStepsAlong:
        return Sampling::kAroundInShortSteps;
      case Look::kMoves:
        return check.motion.shortStep ? Sampling::kAroundInShortSteps : Sampling::kAround;
      case Look::kFalls:
      case Look::kStreamsOut:
      case Look::kStreamsIn:
        return Sampling::kAroundInShortSteps;
      default:
        return Sampling::kMoments;
    }
  }

  // The objects of a slide that draw (its sounds are heard, not seen).
  static RenderObjList Drawn(const TQ_SlideContainer& slide) {
    RenderObjList drawn;
    for (const auto& object : slide.firstRender)
      if (!dynamic_cast<const TQ_Sound*>(object.Get())) drawn.push_back(object);
    return drawn;
  }

  // The picture's place in the frame (the slide picture fitted to the back
  // buffer), and an area of the picture there, grown by `margin` (a fraction
  // of the picture) and kept inside the frame.
  RectF PictureInFrame(uint32_t index) const {
    TQ_2D_Light& renderer = *show_->slides[index]->Renderer();
    const PixelSize size = window_->DrawableSize();
    return FitRectToAspect(renderer.GetPictureWidth(), renderer.GetPictureHeight(), size.width, size.height).Rect();
  }
  Pixels InFrame(uint32_t index, const Area& area, float margin = 0) const {
    const PixelSize size = window_->DrawableSize();
    const RectF r = PictureInFrame(index);
    const auto at = [](float from, float length, float f, int most) {
      return std::clamp(int(std::lround(from + length * f)), 0, most);
    };
    return {at(r.x, r.width, area.left - margin, size.width), at(r.y, r.height, area.top - margin, size.height),
            at(r.x, r.width, area.right + margin, size.width), at(r.y, r.height, area.bottom + margin, size.height)};
  }

  // Pixels that do not stand (differ visibly from the slide without objects
  // at either moment) outside the slide's reach.
  size_t StrayPixels(uint32_t index, const Reach* reach, const Moments& drawn, const Moments& none) const {
    std::vector<Pixels> areas;
    if (reach)
      for (const Area& a : reach->areas) areas.push_back(InFrame(index, a, kMargin));
    const int width = window_->DrawableSize().width;
    size_t n = 0;
    for (size_t i = 0; i < none.early.size(); ++i) {
      const int x = int(i % width), y = int(i / width);
      if (std::any_of(areas.begin(), areas.end(), [&](const Pixels& p) { return p.Contains(x, y); })) continue;
      n += ChannelDifference(drawn.early[i], none.early[i]) >= kVisible ||
           ChannelDifference(drawn.late[i], none.late[i]) >= kVisible;
    }
    return n;
  }

  // What a run of objects (or a renderer's own layer) does to the slide
  // beyond changing pixels: the picture stands far from it, and its look
  // holds. One clause per fault.
  std::string CheckStandsAndLooks(uint32_t index, const std::string& what, const std::string& alone,
                                  const Moments& drawn, const Moments& none) const {
    const std::string slide = ToUtf8(show_->slides[index]->name.value);
    const auto reach = kReach.find(slide);
    std::ostringstream faults;
    const size_t frame = none.early.size();
    if (reach == kReach.end() || !reach->second.areas.empty()) {
      const size_t stray = StrayPixels(index, reach == kReach.end() ? nullptr : &reach->second, drawn, none);
      const size_t most = reach == kReach.end() ? frame / 2 : size_t(double(frame) * kStrayShare);
      if (stray > most)
        faults << " " << what << " change " << stray << " pixels far from them, where the picture should stand (at most "
               << most << ");";
    }
    const auto [first, end] = kLooks.equal_range(slide);
    for (auto look = first; look != end; ++look) {
      // A look without an object holds for each object alone and for all together.
      if (!alone.empty() && !look->second.object.empty() && alone != look->second.object) continue;
      if (alone.empty() && AloneOnly(look->second.look)) continue;
      faults << CheckLook(look->second, index, what, drawn, none);
    }
    return faults.str();
  }

  // One look of a slide's objects against the slide without them.
  std::string CheckLook(const LookCheck& check, uint32_t index, const std::string& what, const Moments& drawn,
                        const Moments& none) const {
    std::ostringstream faults;
    const size_t frame = none.early.size();
    const int width = window_->DrawableSize().width;
    const Pixels area = InFrame(index, check.area);
    switch (check.look) {
      case Look::kAddsLight: {
        const size_t wrong = NotAddedLightPixels(drawn, none, area, width, check.light);
        if (wrong > std::max<size_t>(20, frame / 2000))
          faults << " " << what << " darken or add more than their light to " << wrong << " pixels;";
        break;
      }
      case Look::kRootedFire:
        for (const auto& [moment, d, b] : {std::tuple{"early", &drawn.early, &none.early},
                                           std::tuple{"one step before late", &drawn.beforeLate, &none.beforeLate},
                                           std::tuple{"late", &drawn.late, &none.late}}) {
          const double share = FireShare(*d, *b, area, width);
          if (share < 0.5)
            faults << " " << what << " show fire over " << int(share * 100) << "% of the band's foot at the " << moment
                   << " moment (at least 50%);";
        }
        break;
      case Look::kFalls: {
        const Shift shift = BestVerticalShift(drawn, area, width);
        if (shift.pixels < 1 || shift.gain < 1.25)
          faults << " " << what << " do not fall: their rows move " << shift.pixels << " pixels down in " << kShortStep
                 << " s (fitting " << shift.gain << " times better than standing still);";
        break;
      }
      case Look::kMoves:
      case Look::kStreamsOut:
      case Look::kStreamsIn:
      case Look::kStepsAlong:
      case Look::kCastsShadow:
        faults << CheckMotion(check, index, what, drawn, none);
        break;
      default:
        faults << CheckPictureLook(check, index, what, drawn, none);
        break;
    }
    return faults.str();
  }

  // ---- Motion along the directions stored values fix ----

  // Frame pixels per picture pixel.
  double FrameScale(uint32_t index) const {
    return PictureInFrame(index).width / double(show_->slides[index]->Renderer()->GetPictureWidth());
  }

  // A motion kind of look: the direction and reach measured on what the
  // objects add against what the stored values give.
  std::string CheckMotion(const LookCheck& check, uint32_t index, const std::string& what, const Moments& drawn,
                          const Moments& none) const {
    std::ostringstream faults;
    faults.precision(3);
    const Motion& motion = check.motion;
    const int width = window_->DrawableSize().width;
    const Pixels area = InFrame(index, check.area);
    const double scale = FrameScale(index);
    // Over a short step after the later moment, or the usual step before it;
    // a step along, from one frame to the next whichever the slide has.
    const bool shortStep = check.look == Look::kStreamsOut || check.look == Look::kStreamsIn ||
                           (check.look == Look::kMoves && motion.shortStep) ||
                           (check.look == Look::kStepsAlong && !drawn.afterLate.empty());
    const double seconds = shortStep ? kShortStep : kLookStep;
    const Frame& drawnBefore = shortStep ? drawn.late : drawn.beforeLate;
    const Frame& drawnAfter = shortStep ? drawn.afterLate : drawn.late;
    const Frame& noneBefore = shortStep ? none.late : none.beforeLate;
    const Frame& noneAfter = shortStep ? none.afterLate : none.late;
    switch (check.look) {
      case Look::kMoves: {
        // Blocks small enough that the expected shift spans about eight; the
        // search reaches half as far again, either way.
        const double expected = motion.distance * seconds;
        const int block = std::max(1, int(expected * scale / 8));
        const int radius = int(std::ceil(expected * scale / block * 1.5)) + 1;
        const Displacement d = BestShift(Added(drawnBefore, noneBefore, area, width, block),
                                         Added(drawnAfter, noneAfter, area, width, block), radius);
        const double x = d.x * block / scale, y = d.y * block / scale, length = std::hypot(x, y);
        const double angle = AngleFrom(x, y, motion.degrees);
        if (d.gain < 1.1 || angle > 30 || length < expected * 0.5 || length > expected * 2)
          faults << " " << what << " move " << length << " picture pixels towards " << DirectionOf(x, y)
                 << " degrees in " << seconds << " s (fitting " << d.gain << " times better than standing still)"
                 << ", where their stored values move them " << expected << " towards " << motion.degrees
                 << " degrees (within 30 degrees, half to twice as far);";
        break;
      }
      case Look::kStreamsOut:
      case Look::kStreamsIn: {
        // A particle drawn at 1 / z about the focus has its depth z fall from
        // 1 (out) or rise from 0 (in) by 0.2 a second or more at the demo's
        // flight speed (1): its scale changes by 0.2 / z a second or more, z
        // below 2 within its life of 5 s.
        const int block = std::max(1, width / 640);
        const AddedLight before = Added(drawnBefore, noneBefore, area, width, block);
        const double cx = (before.width - 1) * 0.5, cy = (before.height - 1) * 0.5;
        const Zoom zoom = BestZoom(before, Added(drawnAfter, noneAfter, area, width, block), cx, cy);
        const double rate = zoom.logScale / seconds, least = 0.2 / 2;
        const bool out = check.look == Look::kStreamsOut;
        if (zoom.gain < 1.1 || (out ? rate < least : rate > -least))
          faults << " " << what << " scale about the middle by e^" << rate << " a second (fitting " << zoom.gain
                 << " times better than standing still), where their stored values make them stream "
                 << (out ? "out of it" : "into it") << " at e^" << (out ? "" : "-") << least << " a second or faster;";
        break;
      }
      case Look::kStepsAlong: {
        // Columns that move fit the frame before shifted one step along the
        // direction; what rests is left out. Blocks one step long across the
        // direction (a glyph column wide, so that its glyphs' shapes average
        // out) and a sixth of it along. Only what shows the look's colour is
        // followed: the heads that write a drop move, the glyphs they leave
        // rest, flicker and fade where they lie.
        const double step = motion.distance * scale;
        const double radians = motion.degrees * 3.14159265358979 / 180;
        double ux = std::cos(radians), uy = -std::sin(radians);
        const double across = step, lengthwise = std::max(1.0, std::floor(step / 6));
        const bool vertical = std::abs(uy) > std::abs(ux);
        const double bx = vertical ? across : lengthwise, by = vertical ? lengthwise : across;
        const AddedLight before = Added(drawnBefore, noneBefore, area, width, bx, by, check.light);
        const AddedLight after = Added(drawnAfter, noneAfter, area, width, bx, by, check.light);
        ux *= step / bx;
        uy *= step / by;
        const auto fit = [&](double sign) {
          return Overlap(before, after, [&](int x, int y) { return std::pair{x - sign * ux, y - sign * uy}; });
        };
        const double along = fit(1), against = fit(-1);
        if (!(along > 0 && along > 1.5 * against))
          faults << " " << what << " come where the frame before showed them one step back no more than one step on"
                 << " (" << motion.distance << " picture pixels towards " << motion.degrees << " degrees: overlap "
                 << along << " against " << against << ", at least 1.5 times it);";
        break;
      }
      case Look::kCastsShadow: {
        const int radius = int(std::ceil(motion.distance * 3 * scale)) + 1;
        for (const auto& [moment, d, b] : {std::tuple{"early", &drawn.early, &none.early},
                                           std::tuple{"late", &drawn.late, &none.late}}) {
          const Offset o = ShadowOffset(*d, *b, area, width, radius);
          const double x = o.x / scale, y = o.y / scale, length = std::hypot(x, y);
          const double angle = AngleFrom(x, y, motion.degrees);
          if (angle > 30 || length < motion.distance * 0.5 || length > motion.distance * 2.5)
            faults << " " << what << " cast their shadow " << length << " picture pixels towards "
                   << DirectionOf(x, y) << " degrees at the " << moment << " moment, where their stored values put it "
                   << motion.distance << " towards " << motion.degrees << " degrees (within 30 degrees);";
        }
        break;
      }
      default:
        break;
    }
    return faults.str();
  }

  // Each object alone (or, with `together`, all of them at once) against the
  // slide without objects: what is wrong, one clause per fault.
  std::string CheckSlide(uint32_t index, bool together) {
    TQ_SlideContainer& slide = *show_->slides[index];
    const RenderObjList all = slide.firstRender;
    const bool still = kStill.contains(ToUtf8(slide.name.value));
    const Sampling sampling = SamplingFor(ToUtf8(slide.name.value));
    const RenderObjList objects = Drawn(slide);
    std::vector<RenderObjList> runs;
    for (size_t i = 0; i < objects.size(); ++i) {
      if (together && !runs.empty()) {
        runs.back().push_back(objects[i]);
        continue;
      }
      // An expanded group draws nothing itself: it moves the members the
      // slide lists right after it, so it is looked at with them (each of
      // them is still looked at alone as well).
      RenderObjList run{objects[i]};
      for (size_t m = 1; m <= ListedMembers(*objects[i]) && i + m < objects.size(); ++m)
        run.push_back(objects[i + m]);
      runs.push_back(std::move(run));
    }
    const Moments none = Play(index, {}, sampling);
    // What shows must cover 1/2000 of the frame, 20 pixels at least.
    const size_t least = std::max<size_t>(20, none.early.size() / 2000);
    std::ostringstream faults;
    faults << ShowsCarriedPicture(index, none);
    for (const RenderObjList& run : runs) {
      const Moments drawn = Play(index, run, sampling);
      const size_t shows = std::max(ChangedPixels(drawn.early, none.early), ChangedPixels(drawn.late, none.late));
      const size_t moves = MovedPixels(drawn.early, none.early, drawn.late, none.late);
      const std::string what = together ? "its objects" : "object \"" + Name(*run.front()) + "\"";
      if (shows < least)
        faults << " " << what << " change " << shows << " pixels (at least " << least << ");";
      else if (!still && moves < least)
        faults << " " << what << " do not move (" << moves << " pixels);";
      faults << CheckStandsAndLooks(index, what, together ? "" : Name(*run.front()), drawn, none);
    }
    slide.firstRender = all;
    return faults.str();
  }

  // A slide whose renderer draws a layer of its own over the picture: that
  // layer against the slide drawn with it switched off. Empty for renderers
  // without such a layer.
  std::string CheckRendererLayer(uint32_t index) {
    TQ_SlideContainer& slide = *show_->slides[index];
    if (auto* code = dynamic_cast<TQ_MatrixCodeLight*>(slide.Renderer())) return CheckCodeLayer(index, *code);
    auto* flame = dynamic_cast<TQ_FlameLight*>(slide.Renderer());
    if (!flame) return CheckOwnPicture(index);
    // Both without the heat shimmer: its clock runs on from one play to the
    // next, so that the two would shimmer apart.
    const RenderObjList all = slide.firstRender;
    const int32_t fire = flame->flameOn.value, heat = flame->heatOn.value;
    flame->heatOn.value = 0;
    flame->flameOn.value = 0;
    const Moments none = Play(index, {}, SamplingFor(ToUtf8(slide.name.value)));
    flame->flameOn.value = fire;
    const Moments drawn = Play(index, {}, SamplingFor(ToUtf8(slide.name.value)));
    flame->heatOn.value = heat;
    slide.firstRender = all;
    return ShowsCarriedPicture(index, none) + CheckStandsAndLooks(index, "its fire", "", drawn, none);
  }

  // ---- The slide picture ----

  // Where the slide picture lies in the frame when the camera holds still:
  // fitted whole, centred.
  PictureMap FittedMap(uint32_t index) const {
    const Pixels p = InFrame(index, {0, 0, 1, 1});
    const Image& picture = CarriedPicture(index);
    const double sx = double(p.Width()) / picture.width, sy = double(p.Height()) / picture.height;
    return {double(p.x0), double(p.y0), sx, 0, 0, sy};
  }

  // The picture the document carries for the slide, as the editor filed it.
  const Image& CarriedPicture(uint32_t index) const {
    auto& kept = pictures_[index];
    if (kept.Empty()) {
      TQ_2D_Light& renderer = *show_->slides[index]->Renderer();
      for (const EmbeddedFile& file : renderer.Document()->GetLinkFiles(renderer.pictureLink.Key()))
        if (auto decoded = DecodePicture(file.bytes)) {
          kept = std::move(*decoded);
          break;
        }
    }
    return kept;
  }

  // The whole frame.
  Pixels WholeFrame() const {
    const PixelSize size = window_->DrawableSize();
    return {0, 0, size.width, size.height};
  }

  // What the slide shows without its objects must be its picture, filtered
  // to the frame's size (sharp edges lose most) or bent by the water of an
  // underwater renderer: a black, flat or other picture fails.
  std::string ShowsCarriedPicture(uint32_t index, const Moments& none) const {
    std::ostringstream faults;
    const Image& picture = CarriedPicture(index);
    const Pixels fitted = InFrame(index, {0, 0, 1, 1});
    for (const auto& [moment, frame] : {std::pair{"early", &none.early}, std::pair{"late", &none.late}}) {
      const Likeness l = LikenessToPicture(*frame, FittedMap(index), picture, fitted, window_->DrawableSize().width);
      if (l.correlation < 0.8 || l.difference > 20)
        faults << " without objects the slide does not show its picture at the " << moment << " moment (" << Describe(l)
               << "; at least 0.8, at most 20);";
    }
    return faults.str();
  }

  // A slide without objects: its renderer's own looks on the slide as it plays.
  std::string CheckOwnPicture(uint32_t index) {
    const std::string slide = ToUtf8(show_->slides[index]->name.value);
    if (!kLooks.contains(slide)) return " the slide has no objects and no look of its renderer is checked;";
    const Moments drawn = Play(index, {}, SamplingFor(slide));
    return CheckStandsAndLooks(index, "its renderer", "", drawn, drawn);
  }

  // A whole-picture look (see Look), against the picture the slide carries.
  std::string CheckPictureLook(const LookCheck& check, uint32_t index, const std::string& what, const Moments& drawn,
                               const Moments& none) const {
    std::ostringstream faults;
    faults.precision(3);
    const int width = window_->DrawableSize().width;
    const Image& picture = CarriedPicture(index);
    const Pixels fitted = InFrame(index, {0, 0, 1, 1}), area = InFrame(index, check.area);
    const PictureMap map = FittedMap(index);
    const std::pair<const char*, const Frame*> moments[] = {{"early", &drawn.early}, {"late", &drawn.late}};
    const auto grey = [](uint32_t c, int shift) { return int(c >> shift & 255); };
    // A box of the frame given in fractions of it (the balls lie in the view, not the picture).
    const PixelSize size = window_->DrawableSize();
    const Pixels box{int(check.area.left * size.width), int(check.area.top * size.height),
                     int(check.area.right * size.width), int(check.area.bottom * size.height)};
    switch (check.look) {
      case Look::kShowsPicture:
        for (const auto& [moment, frame] : moments) {
          const PictureWindow w = BestWindow(*frame, picture, fitted, width);
          if (w.likeness.correlation < 0.9 || w.likeness.difference > 16)
            faults << " " << what << " show no window of the picture at the " << moment << " moment (best at zoom "
                   << w.zoom << ": " << Describe(w.likeness) << "; at least 0.9, at most 16);";
        }
        break;
      case Look::kCameraMoves: {
        // The frames show nothing but the picture (kShowsPicture): what
        // changes between them, the camera moved.
        const size_t changed = ChangedPixels(drawn.early, drawn.late), least = std::max<size_t>(20, drawn.early.size() / 2000);
        if (changed < least) {
          // The windows are searched again only to say how far the camera went.
          const PictureWindow a = BestWindow(drawn.early, picture, fitted, width);
          const PictureWindow b = BestWindow(drawn.late, picture, fitted, width);
          const double scale = double(fitted.Width()) / picture.width * (a.zoom + b.zoom) * 0.5;
          const double moved = std::hypot(b.x - a.x, b.y - a.y) * scale + std::abs(b.zoom - a.zoom) * fitted.Width() * 0.5;
          faults << " " << what << " hold the camera still: " << changed << " pixels change between the moments (at least "
                 << least << "; the picture's window moves " << moved << " frame pixels);";
        }
        break;
      }
      case Look::kKeepsPicture:
        for (const auto& [moment, frame] : moments) {
          const Likeness l = LikenessToPicture(*frame, map, picture, area, width);
          if (l.correlation < 0.5 || l.contrast < 0.5)
            faults << " " << what << " do not keep the picture at the " << moment << " moment (" << Describe(l)
                   << "; correlation and contrast at least 0.5);";
        }
        break;
      case Look::kNight: {
        const auto day = MeanColour(none.late, area, width), night = MeanColour(drawn.late, area, width);
        const auto luminance = [](const std::array<double, 3>& c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; };
        const double dayBlue = day[2] / std::max(1.0, day[0]), nightBlue = night[2] / std::max(1.0, night[0]);
        if (luminance(night) > 0.95 * luminance(day) || nightBlue < 1.05 * dayBlue)
          faults << " " << what << " do not turn day to night: luminance " << luminance(day) << " to " << luminance(night)
                 << " (at most 0.95 of it), blue over red " << dayBlue << " to " << nightBlue << " (at least 1.05 of it);";
        break;
      }
      case Look::kVeils: {
        const int lo = std::min({grey(check.light, 0), grey(check.light, 8), grey(check.light, 16)});
        const int hi = std::max({grey(check.light, 0), grey(check.light, 8), grey(check.light, 16)});
        size_t past = 0, veiled = 0;
        for (const auto& [d, n] : {std::pair{&drawn.early, &none.early}, std::pair{&drawn.late, &none.late}})
          for (int y = area.y0; y < area.y1; ++y)
            for (int x = area.x0; x < area.x1; ++x) {
              const size_t i = size_t(y) * width + x;
              bool beyond = false;
              for (int shift = 0; shift < 24; shift += 8) {
                const int seen = grey((*d)[i], shift), under = grey((*n)[i], shift);
                beyond |= seen < std::min(under, lo) - kVisible || seen > std::max(under, hi) + kVisible;
              }
              past += beyond;
              const double toward = (lo + hi) * 0.5 - Luminance((*n)[i]);
              veiled += std::abs(toward) >= kVisible && (Luminance((*d)[i]) - Luminance((*n)[i])) * toward >=
                                                             kVisible * std::abs(toward);
            }
        const size_t pixels = size_t(area.Width()) * area.Height() * 2;
        if (past > pixels / 100 || veiled < pixels / 5)
          faults << " " << what << " do not veil the picture: " << veiled * 100 / pixels
                 << "% of it veiled (at least 20%), " << past << " pixels beyond the picture and the veil (at most "
                 << pixels / 100 << ");";
        break;
      }
      case Look::kWithinMask: {
        // `area` bounds the mask's disc, whose cover falls to nothing at its
        // rim: the box's corners beyond the rim (two frame pixels of filtering
        // allowed) stand as well as what lies outside the box.
        const Pixels grown = InFrame(index, check.area, kMargin);
        const double cx = (area.x0 + area.x1) * 0.5, cy = (area.y0 + area.y1) * 0.5, rim = area.Width() * 0.5 + 2;
        size_t inside = 0, outside = 0, corners = 0, cornersChanged = 0;
        for (size_t i = 0; i < none.early.size(); ++i) {
          const bool changed = ChannelDifference(drawn.early[i], none.early[i]) >= kVisible ||
                               ChannelDifference(drawn.late[i], none.late[i]) >= kVisible;
          const int x = int(i % width), y = int(i / width);
          if (area.Contains(x, y)) inside += changed;
          if (!grown.Contains(x, y)) outside += changed;
          if (area.Contains(x, y) && std::hypot(x + 0.5 - cx, y + 0.5 - cy) > rim) ++corners, cornersChanged += changed;
        }
        const size_t pixels = size_t(area.Width()) * area.Height();
        if (inside < pixels / 20 || outside > none.early.size() / 100 || cornersChanged > corners / 50)
          faults << " " << what << " change " << inside << " pixels of their mask's disc (at least " << pixels / 20
                 << "), " << cornersChanged << " of the " << corners << " beyond its rim in its box (at most "
                 << corners / 50 << ") and " << outside << " outside the box (at most " << none.early.size() / 100
                 << ");";
        break;
      }
      case Look::kMirrorsBelow: {
        const float line = check.area.top;
        const Pixels above = InFrame(index, {0, 0.05f, 1, line - 0.05f}), below = InFrame(index, {0, line + 0.02f, 1, 0.98f});
        const double mirror = 2 * line * picture.height;
        for (const auto& [moment, frame] : moments) {
          const Likeness upper = LikenessToPicture(*frame, map, picture, above, width);
          LikenessSum mirrored, straight;
          const Frame& seen = *frame;  // a lambda may not name a structured binding (clang before 16)
          ForPicturePixels(map, picture, below, width, 2, [&](size_t i, double px, double py) {
            mirrored.Add(seen[i], SamplePicture(picture, px, mirror - py));
            straight.Add(seen[i], SamplePicture(picture, px, py));
          });
          const Likeness m = mirrored.Result(), st = straight.Result();
          // The tint (alpha 0.25 at most) keeps three quarters of the mirrored picture's spread.
          if (upper.correlation < 0.9 || m.correlation < 0.5 || m.contrast < 0.6 || m.correlation < st.correlation + 0.2)
            faults << " " << what << " do not mirror the picture at the " << moment << " moment: above the water "
                   << Describe(upper) << " (at least 0.9); below it, with the mirrored picture " << Describe(m)
                   << " (correlation at least 0.5, contrast 0.6), with the picture itself " << st.correlation << " (at least 0.2 less);";
        }
        const size_t rippled = ChangedPixels(drawn.early, drawn.late);
        if (rippled < size_t(below.Width()) * below.Height() / 20)
          faults << " " << what << " do not ripple: " << rippled << " pixels change between the moments (at least "
                 << size_t(below.Width()) * below.Height() / 20 << ");";
        break;
      }
      case Look::kUnderRipples: {
        for (const auto& [moment, frame] : moments) {
          const Likeness l = LikenessToPicture(*frame, map, picture, area, width);
          if (l.correlation < 0.7 || l.difference > 24)
            faults << " " << what << " do not show the picture under the water at the " << moment << " moment ("
                   << Describe(l) << "; at least 0.7, at most 24);";
        }
        const size_t moving = ChangedPixels(drawn.early, drawn.late);
        if (moving < size_t(area.Width()) * area.Height() / 50)
          faults << " " << what << " show no moving ripples: " << moving << " pixels change between the moments (at least "
                 << size_t(area.Width()) * area.Height() / 50 << ");";
        break;
      }
      case Look::kBallShowsPicture:
        for (const auto& [moment, frame] : moments) {
          const double shared = SharedColours(*frame, box, width, picture);
          if (shared < 0.4 || StandardDeviation(*frame, box, width) < 8)
            faults << " " << what << " show no picture in the ball at the " << moment << " moment: " << int(shared * 100)
                   << "% of its colours are the picture's (at least 40%), luminance spread "
                   << StandardDeviation(*frame, box, width) << " (at least 8);";
        }
        break;
      case Look::kBallScrolls: {
        size_t moved = 0;
        for (int y = box.y0; y < box.y1; ++y)
          for (int x = box.x0; x < box.x1; ++x)
            moved += ChannelDifference(drawn.early[size_t(y) * width + x], drawn.late[size_t(y) * width + x]) >= kVisible;
        // The scroll moves the ball's picture some 4% of its width between
        // the moments (0.99 x 0.0625 x 0.5 a second): where it has detail,
        // pixels change.
        if (moved < size_t(box.Width()) * box.Height() / 50)
          faults << " " << what << " hold the ball's picture still: " << moved << " pixels of the ball change (at least "
                 << size_t(box.Width()) * box.Height() / 50 << ");";
        break;
      }
      case Look::kCodeOverPicture:
      case Look::kCodeFromBrightness: {
        const bool dark = check.look == Look::kCodeFromBrightness;
        // Glyph pixels: gaining green over what lies under them (the picture, or black) more than red or blue.
        size_t glyphs = 0, black = 0, samples = 0;
        ForPicturePixels(map, picture, area, width, 2, [&](size_t i, double px, double py) {
          const uint32_t under = dark ? 0u : SamplePicture(picture, px, py), seen = drawn.late[i];
          const int r = grey(seen, 16) - grey(under, 16), g = grey(seen, 8) - grey(under, 8), b = grey(seen, 0) - grey(under, 0);
          const bool glyph = g >= kVisible && g > r && g > b;
          ++samples;
          glyphs += glyph;
          black += ChannelDifference(seen, 0) < kVisible;
        });
        if (glyphs < samples / 300)
          faults << " " << what << " show glyphs of their colour over " << glyphs << " of " << samples
                 << " pixels (at least 1/300);";
        if (!dark) {
          for (const auto& [moment, frame] : moments) {
            const Likeness l = LikenessToPicture(*frame, map, picture, area, width);
            if (l.correlation < 0.5)
              faults << " " << what << " do not show the picture behind the code at the " << moment << " moment ("
                     << Describe(l) << "; at least 0.5);";
          }
        } else {
          if (black < samples / 2)
            faults << " " << what << " draw the picture behind the code: " << black * 100 / samples
                   << "% of it black (at least 50%);";
          const auto* code = dynamic_cast<const TQ_MatrixCodeLight*>(show_->slides[index]->Renderer());
          const int size = code ? int(std::max(code->glyphSize.value, 1u)) : 1;
          const CodeLight l = CodeByBrightness(drawn.late, map, picture, size, check.light, 0xD0FFD0, width);
          // The gains follow the luminances: the dark cells gain what the
          // bright ones do scaled by their luminance, within twice it and
          // half a level of rounding; the bright ones gain at least a level.
          const double expected = l.brightLuminance > 0 ? l.brightGain * l.darkLuminance / l.brightLuminance : 0;
          if (l.brightCells < 50 || l.darkCells < 50 || l.brightGain < 1 || l.darkGain > 2 * expected + 0.5)
            faults << " " << what << " do not follow the picture's brightness: a mean gain of " << l.brightGain
                   << " in the glyphs' colour over " << l.brightCells << " cells where it is bright (luminance "
                   << l.brightLuminance << "; at least 1), of " << l.darkGain << " over " << l.darkCells
                   << " where it is dark (luminance " << l.darkLuminance << "; at most " << 2 * expected + 0.5
                   << "; at least 50 cells of each);";
        }
        break;
      }
      default:
        break;
    }
    return faults.str();
  }

  // The falling code against the slide with its glyphs not drawn (a layer
  // that draws nowhere); the code steps all the same, so that both plays
  // draw the same picture behind it.
  std::string CheckCodeLayer(uint32_t index, TQ_MatrixCodeLight& code) {
    const Sampling sampling = SamplingFor(ToUtf8(show_->slides[index]->name.value));
    const int32_t layer = code.layer.value;
    code.layer.value = 2;
    const Moments none = Play(index, {}, sampling);
    code.layer.value = layer;
    const Moments drawn = Play(index, {}, sampling);
    return CheckStandsAndLooks(index, "its code", "", drawn, none);
  }

  test::ScratchDir dir_{"demo_looks_test"};
  std::unique_ptr<Window> window_;
  std::unique_ptr<PlayerApp> app_;
  TQ_SlideShow_Light* show_ = nullptr;
  double step_ = kLookStep;  // the clock's step
  mutable std::map<uint32_t, Image> pictures_;  // the carried pictures decoded so far
};

TEST_P(DemoLooks, EverySlideShowsItsObjectsMoving) {
  const PixelSize size = window_->DrawableSize();
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const bool alone = GetParam() == StartPath::kWindowed && driver && std::strcmp(driver, "offscreen") == 0;
  for (uint32_t i = 0; i < show_->slides.size(); ++i) {
    const std::string slide = ToUtf8(show_->slides[i]->name.value);
    const std::string faults = Drawn(*show_->slides[i]).empty() ? CheckRendererLayer(i) : CheckSlide(i, !alone);
    if (kPending.contains(slide)) {
      if (alone && faults.empty()) std::cout << "slide \"" << slide << "\" shows its objects: it may leave kPending\n";
      if (!faults.empty()) std::cout << "pending slide \"" << slide << "\":" << faults << "\n";
      continue;
    }
    EXPECT_EQ(faults, "") << "slide \"" << slide << "\" at " << size.width << "x" << size.height << ":" << faults;
  }
}

INSTANTIATE_TEST_SUITE_P(StartPaths, DemoLooks, ::testing::Values(StartPath::kWindowed, StartPath::kFullScreen),
                         [](const auto& info) {
                           return std::string(info.param == StartPath::kWindowed ? "Windowed" : "FullScreen");
                         });

}  // namespace
}  // namespace zor
