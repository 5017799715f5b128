/*
 * Brings a lost device back over as many calls as the reset needs, with released_ remembering that
 * the lost callback ran.
 */
#include "platform/device/device_recovery.h"

namespace zor::gfx {

bool DeviceRecovery::Recover(Device& device) {
  if (!device.IsLost()) return true;
  if (!released_ && callbacks_.lost) callbacks_.lost();
  released_ = true;
  int w = 0, h = 0;
  device.PresentationSize(&w, &h);
  if (!device.Reset(w, h)) return false;
  released_ = false;
  if (callbacks_.reset) callbacks_.reset(device);
  return true;
}

}  // namespace zor::gfx
