#pragma once
// Bringing a lost device back, in the order the framework's callbacks expect:
// the lost callback releases what lives in the default pool, the device is
// reset to the presentation size, then the reset callback recreates it.
#include <functional>

#include "platform/device/device.h"

namespace zor::gfx {

struct DeviceCallbacks {
  std::function<void()> lost;
  std::function<void(Device&)> reset;
};

class DeviceRecovery {
 public:
  explicit DeviceRecovery(DeviceCallbacks callbacks) : callbacks_(std::move(callbacks)) {}

  // Call once a frame. Returns true when the device is usable. While a reset
  // fails (a window of no size) the device stays lost and the lost callback
  // is not repeated.
  bool Recover(Device& device);

 private:
  DeviceCallbacks callbacks_;
  bool released_ = false;
};

}  // namespace zor::gfx
