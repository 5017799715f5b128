// What a show plays without is said once, when the show starts: a device
// reset, which reads the built-in project again, says nothing more.
#include <gtest/gtest.h>

#include <string>

#include "platform/resources/resource_pack.h"
#include "player/app/player_app.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/sdl_window_fixture.h"

namespace zor {

void InstallPlayerResources();

namespace {

class PlayerLossesTest : public testing_support::OffscreenWindowTest {
 protected:
  void SetUp() override {
    OffscreenWindowTest::SetUp();
    InstallPlayerResources();
    app_ = std::make_unique<PlayerApp>(MakeRecordingDevice);
  }
  void TearDown() override {
    app_.reset();
    SetModulePackFolder("");
    OffscreenWindowTest::TearDown();
  }
  std::unique_ptr<PlayerApp> app_;
};

TEST_F(PlayerLossesTest, EachLineIsSaidOncePerRunInTheOrderOfTheStart) {
  test::ScratchDir dir("player_losses");  // holds no module pack
  SetModulePackFolder(dir.path().string());
  const std::string absent = dir / "absent.prj";
  testing::internal::CaptureStderr();
  ASSERT_TRUE(app_->Start(window_.get(), absent.c_str()));
  for (int reset = 0; reset < 2; ++reset) {
    app_->GetFramework().RequestDeviceLoss();
    app_->GetFramework().RunFrames(1, 0.5);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Tolvessa: " + absent + ": No such file or directory: the built-in project plays instead\n" +
                "Tolvessa: " + (dir / "common_res.pack") +
                ": cannot read it: No such file or directory: the resource module's pictures, meshes and effects "
                "will not show\n");
  EXPECT_EQ(app_->ResourceId(), kEmbeddedProjectId);
}

}  // namespace
}  // namespace zor
