// Every slide of the embedded demo that shows scene objects, played the way a
// viewer meets it: the player's own window (sized from its string table) or a
// full-screen one, the application's start-up with its device, the embedded
// project (windowed) or the same project as a file (full screen), a fixed
// clock. Against the slide drawn without its objects, at two moments, the
// objects must change pixels, and change them differently at the two moments.
// In the player's own window on SDL's offscreen driver each object is drawn
// alone, so a failure names it; the other runs (full screen, and both on a
// real X server through tests/player/run_under_x.sh) draw a slide's objects
// together, which costs a fraction of it.
#include <gtest/gtest.h>

#include <algorithm>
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
#include <vector>

#include "core/random.h"
#include "core/zor_string.h"
#include "platform/device/device.h"
#include "platform/resources/resource_pack.h"
#include "platform/window/video.h"
#include "platform/window/window.h"
#include "player/app/player_app.h"
#include "player/app/player_main.h"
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

// Slides that do not show all their objects yet, with what they wait for.
const std::map<std::string, std::string> kPending = {};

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

struct Moments {
  Frame early, late;
};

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
  // frames at both moments.
  Moments Play(uint32_t index, const RenderObjList& objects) {
    TQ_SlideContainer& slide = *show_->slides[index];
    slide.firstRender = objects;
    SRand(1);
    show_->GoToSlide(index);
    const float shown = std::max(slide.show.value - float(kLookStep), float(kLookStep));
    const float early = slide.fadeIn.value + std::min(kEarly, shown * 0.4f);
    const float late = slide.fadeIn.value + std::min(kLate, shown);
    Moments m;
    Framework& framework = app_->GetFramework();
    gfx::Device& device = *framework.GetDevice();
    for (double t = kLookStep; t <= late + 1e-3; t += kLookStep) {
      framework.Render3DEnvironment();
      Frame* into =
          std::abs(t - early) < kLookStep * 0.5 ? &m.early : (t + kLookStep > late + 1e-3 ? &m.late : nullptr);
      if (into) {
        EXPECT_TRUE(device.ReadPixels(*device.GetBackBuffer(), into));
      }
    }
    return m;
  }

  // The objects of a slide that draw (its sounds are heard, not seen).
  static RenderObjList Drawn(const TQ_SlideContainer& slide) {
    RenderObjList drawn;
    for (const auto& object : slide.firstRender)
      if (!dynamic_cast<const TQ_Sound*>(object.Get())) drawn.push_back(object);
    return drawn;
  }

  // Each object alone (or, with `together`, all of them at once) against the
  // slide without objects: what is wrong, one clause per fault.
  std::string CheckSlide(uint32_t index, bool together) {
    TQ_SlideContainer& slide = *show_->slides[index];
    const RenderObjList all = slide.firstRender;
    const bool still = kStill.contains(ToUtf8(slide.name.value));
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
    const Moments none = Play(index, {});
    // What shows must cover 1/2000 of the frame, 20 pixels at least.
    const size_t least = std::max<size_t>(20, none.early.size() / 2000);
    std::ostringstream faults;
    for (const RenderObjList& run : runs) {
      const Moments drawn = Play(index, run);
      const size_t shows = std::max(ChangedPixels(drawn.early, none.early), ChangedPixels(drawn.late, none.late));
      const size_t moves = MovedPixels(drawn.early, none.early, drawn.late, none.late);
      const std::string what = together ? "its objects" : "object \"" + Name(*run.front()) + "\"";
      if (shows < least)
        faults << " " << what << " change " << shows << " pixels (at least " << least << ");";
      else if (!still && moves < least)
        faults << " " << what << " do not move (" << moves << " pixels);";
    }
    slide.firstRender = all;
    return faults.str();
  }

  test::ScratchDir dir_{"demo_looks_test"};
  std::unique_ptr<Window> window_;
  std::unique_ptr<PlayerApp> app_;
  TQ_SlideShow_Light* show_ = nullptr;
};

TEST_P(DemoLooks, EverySlideShowsItsObjectsMoving) {
  const PixelSize size = window_->DrawableSize();
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const bool alone = GetParam() == StartPath::kWindowed && driver && std::strcmp(driver, "offscreen") == 0;
  for (uint32_t i = 0; i < show_->slides.size(); ++i) {
    if (Drawn(*show_->slides[i]).empty()) continue;
    const std::string slide = ToUtf8(show_->slides[i]->name.value);
    const std::string faults = CheckSlide(i, !alone);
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
