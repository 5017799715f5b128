/*
 * Keeps the buffer's elements in a vector that tests can read back through Data. A refused Lock or
 * ReplaceLocked returns null and leaves contents and counters as they were.
 */
#pragma once
// A LockableBuffer in plain memory for geometry tests and benchmarks, with
// switches that make locking or growing fail.
#include <algorithm>
#include <vector>

#include "geom2d/ribbon_buffers.h"

namespace zor::testing {

template <class T>
class MemoryBuffer : public LockableBuffer<T> {
 public:
  explicit MemoryBuffer(uint32_t capacity = 0) : data_(capacity) {}

  uint32_t Capacity() const override { return static_cast<uint32_t>(data_.size()); }
  T* Lock() override {
    // An empty buffer refuses the lock too, even with failLock off.
    if (failLock || data_.empty()) return nullptr;
    ++lockCount;
    locked = true;
    return data_.data();
  }
  void Unlock() override { locked = false; }
  T* ReplaceLocked(uint32_t capacity, uint32_t keep) override {
    if (failGrow) return nullptr;
    std::vector<T> grown(capacity);
    // Growing 4 elements to 8 with `keep` 3 copies three and leaves five value-initialised;
    // `capacity` must cover the number copied.
    std::copy_n(data_.begin(), std::min<size_t>(keep, data_.size()), grown.begin());
    // Pointers from an earlier Lock die with the old storage, so callers must go on with the
    // returned one.
    data_.swap(grown);
    ++growCount;
    return data_.data();
  }

  const std::vector<T>& Data() const { return data_; }

  bool failLock = false, failGrow = false, locked = false;
  int lockCount = 0, growCount = 0;

 private:
  std::vector<T> data_;
};

}  // namespace zor::testing
