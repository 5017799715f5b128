#include "core/timing/time_key.h"

#include <algorithm>

namespace zor {

bool TimeKey::IsWellFormed() const {
  // Written so that any NaN fails a comparison.
  return start <= fadeInEnd && fadeInEnd <= fadeOutStart && fadeOutStart <= end;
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
