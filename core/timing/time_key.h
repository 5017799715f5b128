#pragma once
#include <cstddef>
#include <vector>

namespace zor {

// One show window of a manual timeline, in seconds.
struct TimeKey {
  float start = 0.0f;
  float end = 0.0f;
  float fadeInEnd = 0.0f;
  float fadeOutStart = 0.0f;

  // All four times finite and the window's length too. Stored windows are
  // usually ordered start <= fade-in end <= fade-out start <= end, but any
  // order of finite times gives finite visibilities, so none is required.
  bool IsWellFormed() const;
  friend bool operator==(const TimeKey&, const TimeKey&) = default;
};

// Show windows in time order. Windows that overlap or touch count as the same
// window: the set keeps the first of them.
class TimeKeySet {
 public:
  // Adds the key unless it is malformed or overlaps or touches a key already
  // held; returns whether it was added.
  bool Insert(const TimeKey& key);
  void Clear() { keys_.clear(); }

  // The first key whose end is at or after p, or null.
  const TimeKey* FirstEndingAtOrAfter(float p) const;

  const std::vector<TimeKey>& Keys() const { return keys_; }
  size_t Size() const { return keys_.size(); }
  friend bool operator==(const TimeKeySet&, const TimeKeySet&) = default;

 private:
  std::vector<TimeKey> keys_;
};

}  // namespace zor
