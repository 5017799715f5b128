#pragma once
// A recording device that keeps the programs it is asked to make ahead.
#include <vector>

#include "platform/device/recording/recording_device.h"

namespace zor::test {

class PreLoadingDevice : public gfx::RecordingDevice {
 public:
  using RecordingDevice::RecordingDevice;
  void PreLoad(const gfx::ShaderProgram& program) override { made.push_back(&program); }
  using RecordingDevice::PreLoad;
  std::vector<const gfx::ShaderProgram*> made;
};

}  // namespace zor::test
