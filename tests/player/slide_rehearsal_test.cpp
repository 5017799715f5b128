// The objects of text and image-effect slides rehearsed while the slide before
// plays: the device
// builds what their first frame draws with, the recording device records
// nothing of it, and the frames after it are those drawn without it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/random.h"
#include "core/zor_string.h"
#include "platform/device/device.h"
#include "platform/device/gl/gl_device.h"
#include "platform/device/recording/software_recording_device.h"
#include "player/app/player_app.h"
#include "player/show/slide_container.h"
#include "player/show/slide_show.h"
#include "tests/support/sdl_window_fixture.h"
#include "tests/support/unrehearsed_gl_device.h"

namespace zor {
void InstallPlayerResources();
namespace {

// The demo's slides whose every object can be rehearsed, with how many
// rehearsals preparing each asks: one per object drawn straight into the
// back buffer, one for a whole frame drawn through off-screen passes.
struct RehearsedSlide {
  const char* name;
  int rehearsals;
};
constexpr RehearsedSlide kRehearsedSlides[] = {{"3D text", 2},      {"Animated font", 1}, {"Text constructors", 3},
                                               {"Move to bend", 5}, {"Colour", 1},        {"Water", 1},
                                               {"Shapes", 1},       {"Fire", 1}};
// Frames of the slide before, enough to prepare the slide whole.
constexpr int kFramesBefore = 40;
constexpr double kFrameStep = 1.0 / 60.0;

std::unique_ptr<gfx::Device> MakeGlDevice(Window& window) { return gfx::CreateGlDevice(window.Handle()); }

// Counts the rehearsals asked of it; a recording device runs none.
class RehearsalCountingDevice : public gfx::SoftwareRecordingDevice {
 public:
  using SoftwareRecordingDevice::SoftwareRecordingDevice;
  void Rehearse(const std::function<void()>& draws) override {
    ++rehearsals;
    SoftwareRecordingDevice::Rehearse(draws);
  }
  int rehearsals = 0;
};

uint32_t IndexOfSlide(const TQ_SlideShow_Light& show, std::string_view name) {
  return uint32_t(std::find_if(show.slides.begin(), show.slides.end(),
                               [&](const auto& slide) { return ToUtf8(slide->name.value) == name; }) -
                  show.slides.begin());
}

class SlideRehearsal : public testing_support::OffscreenWindowTest {
 protected:
  void SetUp() override {
    OffscreenWindowTest::SetUp();
    InstallPlayerResources();
    window_ = Window::Create({u"demo", {320, 180}});
    ASSERT_TRUE(window_);
  }

  // The demo started on `app` and playing the slide before `name`; the
  // index of `name`, or the number of slides.
  uint32_t PlayUpTo(PlayerApp& app, std::string_view name) {
    SRand(1);
    if (!app.Start(window_.get(), nullptr)) return 0;
    auto& show = dynamic_cast<TQ_SlideShow_Light&>(*app.Root());
    app.GetFramework().RunFrames(1, kFrameStep);
    const uint32_t index = IndexOfSlide(show, name);
    if (index == 0 || index >= show.slides.size()) return uint32_t(show.slides.size());
    show.GoToSlide(index - 1);
    return index;
  }

  // The frames of the slide before `name`, which prepare it, then those of
  // `name` entered after them, a quarter of a second apart, so that the fade
  // over them stands at 3/4, 1/2 and 1/4 (the last three).
  std::vector<std::vector<uint32_t>> FramesOf(std::string_view name, const Framework::DeviceFactory& maker) {
    PlayerApp app(maker);
    const uint32_t index = PlayUpTo(app, name);
    auto& show = dynamic_cast<TQ_SlideShow_Light&>(*app.Root());
    EXPECT_LT(index, show.slides.size());
    gfx::Device& device = *app.GetFramework().GetDevice();
    std::vector<std::vector<uint32_t>> frames(kFramesBefore + 3);
    for (size_t f = 0; f < frames.size(); ++f) {
      if (f == kFramesBefore) show.GoToSlide(index);
      app.GetFramework().ContinueFrames(1, f < kFramesBefore ? kFrameStep : 0.25);
      EXPECT_TRUE(device.ReadPixels(*device.GetBackBuffer(), &frames[f]));
    }
    return frames;
  }
};

// Prepared while the slide before plays, the first frame of such a slide
// makes no program; without the rehearsals the same frames make some.
TEST_F(SlideRehearsal, TheFirstFrameOfARehearsedSlideMakesNoProgram) {
  size_t madeUnrehearsed = 0;
  for (const bool rehearsed : {true, false}) {
    for (const RehearsedSlide& slide : kRehearsedSlides) {
      SCOPED_TRACE(std::string(slide.name) + (rehearsed ? " rehearsed" : " unrehearsed"));
      PlayerApp app(rehearsed ? MakeGlDevice : test::MakeUnrehearsedDevice);
      const uint32_t index = PlayUpTo(app, slide.name);
      auto* gl = dynamic_cast<gfx::GlDevice*>(app.GetFramework().GetDevice());
      if (!gl) GTEST_SKIP() << "no OpenGL device can be made here";
      auto& show = dynamic_cast<TQ_SlideShow_Light&>(*app.Root());
      ASSERT_LT(index, show.slides.size());
      app.GetFramework().ContinueFrames(kFramesBefore, kFrameStep);
      ASSERT_TRUE(show.slides[index]->PrepareAhead(std::chrono::steady_clock::now()));
      show.GoToSlide(index);
      const size_t before = gl->ProgramCount();
      app.GetFramework().ContinueFrames(1, kFrameStep);
      if (rehearsed)
        EXPECT_EQ(gl->ProgramCount(), before);
      else
        madeUnrehearsed += gl->ProgramCount() - before;
    }
  }
  EXPECT_GT(madeUnrehearsed, 0u);
}

// Preparing such a slide asks its rehearsals, and the recording
// device records nothing of them: no state change, draw or clear. A slide
// whose objects cannot be rehearsed asks none.
TEST_F(SlideRehearsal, ARehearsalRecordsNothing) {
  PlayerApp app([](Window& w) {
    return std::make_unique<RehearsalCountingDevice>(w.DrawableSize().width, w.DrawableSize().height);
  });
  SRand(1);
  ASSERT_TRUE(app.Start(window_.get(), nullptr));
  app.GetFramework().RunFrames(1, kFrameStep);
  auto& device = static_cast<RehearsalCountingDevice&>(*app.GetFramework().GetDevice());
  auto& show = dynamic_cast<TQ_SlideShow_Light&>(*app.Root());
  std::vector<RehearsedSlide> slides(std::begin(kRehearsedSlides), std::end(kRehearsedSlides));
  slides.push_back({"Picture text", 0});
  for (const RehearsedSlide& slide : slides) {
    SCOPED_TRACE(slide.name);
    const uint32_t index = IndexOfSlide(show, slide.name);
    ASSERT_LT(index, show.slides.size());
    device.ClearLog();
    device.rehearsals = 0;
    EXPECT_TRUE(show.slides[index]->PrepareAhead(std::chrono::steady_clock::time_point::max(),
                                                 [](TQ_2D_Light& renderer) { renderer.DrawBorders(); }));
    EXPECT_EQ(device.rehearsals, slide.rehearsals);
    EXPECT_TRUE(device.Changes().empty());
    EXPECT_TRUE(device.Draws().empty());
    EXPECT_TRUE(device.Clears().empty());
  }
}

// The rehearsals leave nothing a frame sees: the frames of the slide playing
// while they run, then the first frames of each such slide, under the fade at
// 3/4, 1/2 and 1/4, are those of a device that rehearses nothing, pixel for
// pixel, and show more than the fade's colour.
TEST_F(SlideRehearsal, TheFramesAfterARehearsalAreTheFramesWithout) {
  for (const RehearsedSlide& slide : kRehearsedSlides) {
    SCOPED_TRACE(slide.name);
    const auto rehearsed = FramesOf(slide.name, MakeGlDevice);
    if (HasFailure()) return;
    const auto unrehearsed = FramesOf(slide.name, test::MakeUnrehearsedDevice);
    ASSERT_EQ(rehearsed.size(), unrehearsed.size());
    for (size_t f = 0; f < rehearsed.size(); ++f) {
      SCOPED_TRACE(f);
      ASSERT_EQ(rehearsed[f].size(), 320u * 180u);
      EXPECT_TRUE(rehearsed[f] == unrehearsed[f]);
      if (f < kFramesBefore) continue;  // the slide before is still fading in
      const std::vector<uint32_t>& pixels = rehearsed[f];
      EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [&](uint32_t p) { return p != pixels.front(); }),
                320 * 180 / 4);
    }
  }
}

}  // namespace
}  // namespace zor
