/*
 * Keeps one record for the whole program, made on first call.
 */
#include "player/device/device_record.h"

namespace zor {

DeviceRecord& CurrentDeviceRecord() {
  static DeviceRecord record;
  return record;
}

}  // namespace zor
