/*
 * Drives a Framework against a recording device and an offscreen SDL window, and checks which
 * callbacks run, in what order and at what times. The fixture's callbacks append text lines to a
 * shared log, and the tests compare that log with the exact sequence they expect. Make prepares a
 * framework without a device, so a test can set the fixture's flags before it calls CreateDevice.
 * Take then hands over the lines gathered so far and empties the log.
 */
#include "platform/framework/framework.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/sdl_window_fixture.h"

namespace zor {
namespace {

// Records every callback as a line: "move 0.5", "render 0.5", "lost",
// "reset 64x48" and so on.
class FrameworkTest : public testing_support::OffscreenWindowTest {
 protected:
  // The lambdas capture this and read the flags when called, so a test can change acceptable_ or
  // reset_ok_ after the callbacks are installed. Device creation and setting changes are always
  // agreed to here; only the acceptability and reset answers vary.
  FrameworkCallbacks Logging() {
    FrameworkCallbacks cb;
    cb.frame_move = [this](double t, float) { log_.push_back("move " + Num(t)); };
    cb.frame_render = [this](gfx::Device&, double t, float) { log_.push_back("render " + Num(t)); };
    cb.device_created = [this](gfx::Device&) {
      log_.push_back("created");
      return true;
    };
    cb.device_changing = [this](DeviceSettings& s) {
      log_.push_back(s.windowed ? "changing windowed" : "changing full screen");
      return true;
    };
    cb.device_reset = [this](gfx::Device& d) {
      log_.push_back("reset " + std::to_string(d.BackBufferWidth()) + "x" +
                     std::to_string(d.BackBufferHeight()));
      return reset_ok_;
    };
    cb.device_lost = [this] { log_.push_back("lost"); };
    cb.device_acceptable = [this](const gfx::D3DCAPS9&, const gfx::Device&, bool) {
      log_.push_back("acceptable");
      return acceptable_;
    };
    return cb;
  }

  // Returns void because a failing ASSERT_TRUE leaves the function with a bare return.
  void Make() {
    framework_ = std::make_unique<Framework>(MakeRecordingDevice);
    framework_->SetCallbacks(Logging());
    ASSERT_TRUE(framework_->Init());
    ASSERT_TRUE(framework_->SetWindow(window_.get()));
  }

  // std::to_string writes six decimals, so 0.25 arrives as "0.250000" and is cut to "0.25". For 0
  // the stripping stops at the point, leaving "0.", and the point is then dropped.
  static std::string Num(double t) {
    std::string s = std::to_string(t);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  }

  using Log = std::vector<std::string>;
  Log Take() { return std::exchange(log_, {}); }

  std::unique_ptr<Framework> framework_;
  Log log_;
  // Answer of the device_acceptable callback; false makes CreateDevice fail.
  bool acceptable_ = true;
  // Answer of the device_reset callback; false leaves the device lost.
  bool reset_ok_ = true;
};

TEST_F(FrameworkTest, CreatesTheDeviceThenMovesRendersAndPresentsEachFrame) {
  Make();
  ASSERT_TRUE(framework_->CreateDevice(true));
  EXPECT_EQ(Take(), (Log{"changing windowed", "acceptable", "created", "reset 64x48"}));
  // Frame n gets time n * 0.25, counted from 0 in each RunFrames call.
  framework_->RunFrames(3, 0.25);
  EXPECT_EQ(Take(),
            (Log{"move 0", "render 0", "move 0.25", "render 0.25", "move 0.5", "render 0.5"}));
  auto* device = static_cast<gfx::RecordingDevice*>(framework_->GetDevice());
  EXPECT_EQ(device->Presents(), 3);
  EXPECT_FALSE(framework_->IsDeviceLost());
}

TEST_F(FrameworkTest, AFullScreenDeviceTakesTheWholeDisplay) {
  Make();
  ASSERT_TRUE(framework_->CreateDevice(false));
  // Only the first line is compared, since the reset size depends on the display.
  EXPECT_EQ(Take()[0], "changing full screen");
  EXPECT_TRUE(SDL_GetWindowFlags(window_->Handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  // The back buffer follows whatever size the display gave the window.
  framework_->RunFrames(1, 0.5);
  EXPECT_EQ(framework_->GetDevice()->BackBufferWidth(), window_->DrawableSize().width);
  EXPECT_EQ(framework_->GetDevice()->BackBufferHeight(), window_->DrawableSize().height);
}

TEST_F(FrameworkTest, AnUnacceptableDeviceIsNotKept) {
  acceptable_ = false;
  Make();
  EXPECT_FALSE(framework_->CreateDevice(true));
  EXPECT_EQ(Take(), (Log{"changing windowed", "acceptable"}));
  EXPECT_EQ(framework_->GetDevice(), nullptr);
  // With no device, a frame calls neither move nor render.
  framework_->RunFrames(1, 0.1);
  EXPECT_TRUE(Take().empty());
}

TEST_F(FrameworkTest, NoWindowNoDevice) {
  // Make is not used because it would attach the fixture's window.
  framework_ = std::make_unique<Framework>(MakeRecordingDevice);
  EXPECT_FALSE(framework_->SetWindow(nullptr));
  EXPECT_FALSE(framework_->CreateDevice(true));
}

TEST_F(FrameworkTest, ALostDeviceIsResetBeforeTheNextFrame) {
  Make();
  ASSERT_TRUE(framework_->CreateDevice(true));
  Take();
  framework_->RequestDeviceLoss();
  // Recovery costs no frame: both still run, and the first is at time 0.
  framework_->RunFrames(2, 1.0);
  EXPECT_EQ(Take(), (Log{"lost", "reset 64x48", "move 0", "render 0", "move 1", "render 1"}));

  // The device itself can report the loss too.
  framework_->GetDevice()->SimulateLoss();
  framework_->RunFrames(1, 1.0);
  EXPECT_EQ(Take(), (Log{"lost", "reset 64x48", "move 0", "render 0"}));
}

TEST_F(FrameworkTest, ADrawableSizeChangeResetsToTheNewSize) {
  Make();
  ASSERT_TRUE(framework_->CreateDevice(true));
  Take();
  // No loss is requested here; RunFrames itself notices the new size.
  SDL_SetWindowSize(window_->Handle(), 80, 60);
  framework_->RunFrames(1, 0.5);
  EXPECT_EQ(Take(), (Log{"lost", "reset 80x60", "move 0", "render 0"}));
  EXPECT_EQ(framework_->GetDevice()->BackBufferWidth(), 80);
}

TEST_F(FrameworkTest, AFailedResetSkipsFramesAndRetriesWithoutASecondLoss) {
  Make();
  ASSERT_TRUE(framework_->CreateDevice(true));
  Take();
  reset_ok_ = false;
  framework_->RequestDeviceLoss();
  // Each frame retries the reset once and, when refused, skips move and render.
  framework_->RunFrames(2, 0.5);
  EXPECT_EQ(Take(), (Log{"lost", "reset 64x48", "reset 64x48"}));
  EXPECT_TRUE(framework_->IsDeviceLost());
  reset_ok_ = true;
  framework_->RunFrames(1, 0.5);
  // No "lost" line here, as the loss was already reported before the failed resets.
  EXPECT_EQ(Take(), (Log{"reset 64x48", "move 0", "render 0"}));
  EXPECT_FALSE(framework_->IsDeviceLost());
}

}  // namespace
}  // namespace zor
