#pragma once
// A recording device installed as the current device, with a current render
// context, for the tests of the rendering core.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/device/recording/recording_device.h"
#include "player/app/device_record.h"
#include "player/render/render_context.h"

namespace zor::test {

class RecordingRenderTest : public ::testing::Test {
 protected:
  void Install(int width, int height) {
    device_ = std::make_unique<gfx::RecordingDevice>(width, height);
    DeviceRecord& record = CurrentDeviceRecord();
    record.device = device_.get();
    record.back_buffer_width = uint32_t(width);
    record.back_buffer_height = uint32_t(height);
    record.target_multiple = 3;
  }
  void SetUp() override {
    Install(800, 600);
    context_.MakeCurrent();
  }
  void TearDown() override {
    CurrentDeviceRecord() = DeviceRecord{};
    context_.DestroyBorderQuads();
  }

  gfx::RecordingDevice& Device() { return *device_; }

  std::unique_ptr<gfx::RecordingDevice> device_;
  RenderContext context_;
};

inline bool Finite(const Matrix& m) {
  for (auto& row : m.m)
    for (float v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace zor::test
