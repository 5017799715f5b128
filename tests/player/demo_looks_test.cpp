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
#include "platform/device/device.h"
#include "platform/resources/resource_pack.h"
#include "platform/window/video.h"
#include "platform/window/window.h"
#include "player/app/player_app.h"
#include "player/app/player_main.h"
#include "player/device/quad_rect.h"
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
};
struct LookCheck {
  std::string object;  // the object whose look it is, when drawn alone
  Look look;
  Area area;  // where the look is checked
  uint32_t light = 0xFFFFFF;  // kAddsLight: the most light added per channel (0xRRGGBB)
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
  // over a short step.
  // Each sampling holds the frames of the ones before it: a slide with
  // several looks is played with the widest any of them needs.
  static Sampling SamplingFor(const std::string& slide) {
    Sampling widest = Sampling::kMoments;
    const auto [first, end] = kLooks.equal_range(slide);
    for (auto look = first; look != end; ++look) {
      const Sampling needs = look->second.look == Look::kRootedFire ? Sampling::kAround
                             : look->second.look == Look::kFalls    ? Sampling::kAroundInShortSteps
                                                                    : Sampling::kMoments;
      widest = std::max(widest, needs);
    }
    return widest;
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
  Pixels InFrame(uint32_t index, const Area& area, float margin = 0) const {
    TQ_2D_Light& renderer = *show_->slides[index]->Renderer();
    const PixelSize size = window_->DrawableSize();
    const RectF r =
        FitRectToAspect(renderer.GetPictureWidth(), renderer.GetPictureHeight(), size.width, size.height).Rect();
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
      if (!alone.empty() && alone != look->second.object) continue;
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
    auto* flame = dynamic_cast<TQ_FlameLight*>(slide.Renderer());
    if (!flame) return "";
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
    return CheckStandsAndLooks(index, "its fire", "", drawn, none);
  }

  test::ScratchDir dir_{"demo_looks_test"};
  std::unique_ptr<Window> window_;
  std::unique_ptr<PlayerApp> app_;
  TQ_SlideShow_Light* show_ = nullptr;
  double step_ = kLookStep;  // the clock's step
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
