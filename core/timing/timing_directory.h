#pragma once
#include "core/guid.h"
#include "core/thread_slot.h"

namespace zor {

class ZOR_SmartTiming;

// Finds the timing selector of the render object stored under an object's
// GUID. The scene layer installs its GUID map here; dependent timelines find
// their masters through it.
class TimingDirectory {
 public:
  virtual ~TimingDirectory() = default;
  // Null for the zero GUID, an unknown GUID, or an object without timing.
  virtual ZOR_SmartTiming* FindTiming(const Guid& id) = 0;
};

// The directory of the running show on this thread, or null.
inline TimingDirectory* CurrentTimingDirectory() { return ThreadSlot<TimingDirectory>::Get(); }
inline void SetCurrentTimingDirectory(TimingDirectory* directory) { ThreadSlot<TimingDirectory>::Set(directory); }

}  // namespace zor
