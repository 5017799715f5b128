#include "core/timing/time_key.h"

#include <algorithm>
#include <cmath>

namespace zor {

bool TimeKey::IsWellFormed() const {
  // With four finite times and a finite length every visibility and progress
  // ratio of the window is a number, whatever order the fade points are in.
  return std::isfinite(start) && std::isfinite(end) && std::isfinite(fadeInEnd) && std::isfinite(fadeOutStart) &&
         std::isfinite(end - start);
}

bool TimeKeySet::Insert(const TimeKey& key) {
  if (!key.IsWellFormed()) return false;
  // First held key that does not lie wholly before the new one.
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), key,
                                   [](const TimeKey& held, const TimeKey& k) { return held.end < k.start; });
  if (at != keys_.end() && !(key.end < at->start)) return false;
  keys_.insert(at, key);
  return true;
}

const TimeKey* TimeKeySet::FirstEndingAtOrAfter(float p) const {
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), p,
                                   [](const TimeKey& held, float v) { return held.end < v; });
  return at == keys_.end() ? nullptr : &*at;
}

}  // namespace zor
