#pragma once
// The recording device as it behaves on a software rasteriser, or on a GPU:
// tests compare what a show draws on the two.
#include <memory>

#include "platform/device/recording/recording_device.h"
#include "platform/device/software_rasteriser.h"

namespace zor::gfx {

class SoftwareRecordingDevice : public RecordingDevice {
 public:
  SoftwareRecordingDevice(int width, int height, bool software = true)
      : RecordingDevice(width, height), software_(software) {}

  bool SoftwareRasteriser() const { return software_; }
  // Refuses what a software device refuses; otherwise as the recording device.
  std::shared_ptr<Texture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                         D3DFORMAT format, D3DPOOL pool) override {
    if (software_ && (usage & D3DUSAGE_RENDERTARGET) &&
        ScalesBackBufferUp(width, height, BackBufferWidth(), BackBufferHeight()))
      return nullptr;
    return RecordingDevice::CreateTexture(width, height, levels, usage, format, pool);
  }

 private:
  bool software_;
};

}  // namespace zor::gfx
