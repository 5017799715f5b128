#include "platform/window/message_box.h"

#include <gtest/gtest.h>

namespace zor {
namespace {

// The tests run on SDL's offscreen driver: the message must reach stderr and
// must not wait for anyone to close a box.
TEST(MessageBox, WithoutADisplayTheMessageGoesToStderrOnly) {
  EXPECT_FALSE(HasRealDisplay());
  testing::internal::CaptureStderr();
  ShowErrorMessage("Tolvessa", "Cannot open file: Wrong file format.");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Tolvessa: Cannot open file: Wrong file format.\n");
}

}  // namespace
}  // namespace zor
