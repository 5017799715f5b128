/*
 * Supplies the device, context and logging effect that rendering tests share. Setup enters a fresh
 * device in the global device record and makes the context current; the test body then draws and
 * reads the results from the device or the effect's lists. Teardown clears the record, so no test
 * sees another's device.
 */
#pragma once
// A recording device installed as the current device, with a current render
// context, for the tests of the rendering core.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/recording/recording_device.h"
#include "player/device/device_record.h"
#include "player/render/render_context.h"
#include "player/render/render_effect.h"

namespace zor::test {

class RecordingRenderTest : public ::testing::Test {
 protected:
  // The record gets a plain pointer while device_ keeps ownership. A second call destroys the
  // earlier device, so resources made on it should not be used afterwards.
  void Install(int width, int height) {
    device_ = std::make_unique<gfx::RecordingDevice>(width, height);
    DeviceRecord& record = CurrentDeviceRecord();
    record.device = device_.get();
    record.backBufferWidth = uint32_t(width);
    record.backBufferHeight = uint32_t(height);
    record.targetMultiple = 3;
  }
  void SetUp() override {
    Install(800, 600);
    context_.MakeCurrent();
  }
  void TearDown() override {
    // The record is cleared while the device still exists, since device_ is freed only with the
    // fixture, after this method.
    CurrentDeviceRecord() = DeviceRecord{};
    context_.DestroyBorderQuads();
  }

  gfx::RecordingDevice& Device() { return *device_; }

  std::unique_ptr<gfx::RecordingDevice> device_;
  // Declared after device_, so it is destroyed first, while the device is still alive.
  RenderContext context_;
};

// An effect with a fixed number of passes that logs what it is given.
class RecordingEffect : public RenderEffect {
 public:
  explicit RecordingEffect(uint32_t passes = 1) : passes_(passes) {}
  void SetTechnique(std::string_view name) override { techniques.emplace_back(name); }
  uint32_t Begin(uint32_t) override { return passes_; }
  void BeginPass(uint32_t) override {
    // The hook lets a test look at state inside a pass. Calling an empty std::function would
    // throw, hence the check.
    if (onBeginPass) onBeginPass();
  }
  void EndPass() override {}
  void End() override {}
  void SetTexture(std::string_view, const TextureRef& texture) override { textures.push_back(texture); }
  void SetFloat(std::string_view name, float value) override { floats.emplace_back(name, value); }
  void SetFloatArray(std::string_view name, const float* values, uint32_t count) override {
    // The values are copied, so the log stays valid after the caller's array is gone.
    arrays.emplace_back(name, std::vector<float>(values, values + count));
  }
  void SetVector(std::string_view name, const Vec4& value) override { vectors.emplace_back(name, value); }
  void SetMatrix(std::string_view, const Matrix&) override {}

  std::function<void()> onBeginPass;
  std::vector<std::string> techniques;
  std::vector<TextureRef> textures;
  std::vector<std::pair<std::string, float>> floats;
  std::vector<std::pair<std::string, std::vector<float>>> arrays;
  std::vector<std::pair<std::string, Vec4>> vectors;

 private:
  uint32_t passes_;
};

// False as soon as one element is infinite or NaN.
inline bool Finite(const Matrix& m) {
  for (auto& row : m.m)
    for (float v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace zor::test
