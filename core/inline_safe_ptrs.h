#pragma once
// A list of shared pointers that holds its first N in place, inside its owner,
// and only a longer list in an array of its own: walking a short list then
// costs no fetch from memory beyond the owner's.
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "core/safe_ptr.h"

namespace zor {

template <class T, size_t N>
class InlineSafePtrVector {
  static_assert(N >= 1);

 public:
  using value_type = TQ_SafePtr<T>;

  InlineSafePtrVector() = default;
  InlineSafePtrVector(const InlineSafePtrVector&) = delete;
  InlineSafePtrVector& operator=(const InlineSafePtrVector&) = delete;
  InlineSafePtrVector(InlineSafePtrVector&& other) noexcept { TakeFrom(other); }
  InlineSafePtrVector& operator=(InlineSafePtrVector&& other) noexcept {
    if (this != &other) {
      Destroy();
      TakeFrom(other);
    }
    return *this;
  }
  ~InlineSafePtrVector() { Destroy(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  value_type* data() { return OnHeap() ? heap_ : Slots(); }
  const value_type* data() const { return OnHeap() ? heap_ : Slots(); }
  value_type* begin() { return data(); }
  value_type* end() { return data() + size_; }
  const value_type* begin() const { return data(); }
  const value_type* end() const { return data() + size_; }
  value_type& operator[](size_t i) { return data()[i]; }
  const value_type& operator[](size_t i) const { return data()[i]; }
  value_type& back() { return data()[size_ - 1]; }
  const value_type& back() const { return data()[size_ - 1]; }

  // The element is made before the list grows, so that it may be made of
  // one of the list's own.
  template <class... Args>
  value_type& emplace_back(Args&&... args) {
    value_type made(std::forward<Args>(args)...);
    if (size_ == capacity_) Grow();
    value_type* at = new (data() + size_) value_type(std::move(made));
    ++size_;
    return *at;
  }
  void push_back(const value_type& p) { emplace_back(p); }
  void push_back(value_type&& p) { emplace_back(std::move(p)); }

  // Releases every element in index order; the storage stays.
  void clear() {
    value_type* d = data();
    for (uint32_t i = 0; i < size_; ++i) d[i].Release();
    for (uint32_t i = 0; i < size_; ++i) d[i].~value_type();
    size_ = 0;
  }

  // Releases every element in index order, then frees an own array.
  void Destroy() {
    clear();
    if (OnHeap()) ::operator delete(heap_);
    capacity_ = N;
  }

 private:
  bool OnHeap() const { return capacity_ > N; }
  value_type* Slots() { return std::launder(reinterpret_cast<value_type*>(slots_)); }
  const value_type* Slots() const { return std::launder(reinterpret_cast<const value_type*>(slots_)); }

  void Grow() {
    const uint32_t capacity = capacity_ * 2;
    auto* grown = static_cast<value_type*>(::operator new(capacity * sizeof(value_type)));
    value_type* old = data();
    for (uint32_t i = 0; i < size_; ++i) {
      new (grown + i) value_type(std::move(old[i]));
      old[i].~value_type();
    }
    if (OnHeap()) ::operator delete(heap_);
    heap_ = grown;
    capacity_ = capacity;
  }

  // Leaves `other` empty, in place.
  void TakeFrom(InlineSafePtrVector& other) {
    if (other.OnHeap()) {
      heap_ = other.heap_;
      capacity_ = other.capacity_;
    } else {
      for (uint32_t i = 0; i < other.size_; ++i) {
        new (Slots() + i) value_type(std::move(other.Slots()[i]));
        other.Slots()[i].~value_type();
      }
      capacity_ = N;
    }
    size_ = other.size_;
    other.size_ = 0;
    other.capacity_ = N;
  }

  union {
    value_type* heap_;
    alignas(value_type) std::byte slots_[N * sizeof(value_type)];
  };
  uint32_t size_ = 0;
  uint32_t capacity_ = N;
};

// As for a vector: releases every element in index order, then frees the storage.
template <class T, size_t N>
void DestroySafePtrVector(InlineSafePtrVector<T, N>& v) {
  v.Destroy();
}

}  // namespace zor
