#pragma once
#include <cstdint>

namespace zor {

namespace gfx {
class Device;
}

// The device as the frame callbacks last saw it; render targets and every
// drawing routine read it.
struct DeviceRecord {
  gfx::Device* device = nullptr;
  uint32_t backBufferWidth = 0;
  uint32_t backBufferHeight = 0;
  // Size-dependent render targets are made at this multiple of the back buffer.
  int32_t targetMultiple = 3;
  // The colour channels (D3DCOLORWRITEENABLE bits) written while the back
  // buffer is the target; off-screen targets are always written whole, alpha
  // included, since what is drawn through them is laid on by its alpha.
  uint32_t backBufferWrites = 0xF;
};

DeviceRecord& CurrentDeviceRecord();
// The recorded device; null before the first one is made.
inline gfx::Device* CurrentDevice() { return CurrentDeviceRecord().device; }

}  // namespace zor
