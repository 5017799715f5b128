#pragma once
// The recording device as it behaves on a software rasteriser, or on a GPU:
// tests compare what a show draws on the two.
#include "platform/device/recording/recording_device.h"

namespace zor::gfx {

class SoftwareRecordingDevice : public RecordingDevice {
 public:
  SoftwareRecordingDevice(int width, int height, bool software = true) : RecordingDevice(width, height) {
    SetSoftwareRasteriser(software);
  }
};

}  // namespace zor::gfx
