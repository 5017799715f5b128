// The recording device and render context a benchmark's objects draw into,
// installed as the player's for the stage's lifetime.
#pragma once

#include "platform/device/recording/recording_device.h"
#include "player/device/device_record.h"
#include "player/render/render_context.h"

namespace zor::bench {

struct RecordingStage {
  RecordingStage() {
    CurrentDeviceRecord().device = &device;
    context.MakeCurrent();
  }
  ~RecordingStage() { CurrentDeviceRecord() = DeviceRecord{}; }
  gfx::RecordingDevice device{800, 600};
  RenderContext context;
};

}  // namespace zor::bench
