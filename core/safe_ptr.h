#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace zor {

namespace detail {
// The separately allocated holder of a shared object: the count lives here, not in
// the object, so any type can be shared. `destroy` deletes the object by the type it
// was created with, then frees the holder.
struct SafePtrHolderBase {
  int32_t count = 1;
  void (*destroy)(SafePtrHolderBase*) = nullptr;
};
// Drops one reference. Releases that cascade (an object whose destruction releases
// the next, as a particle releases its parent) are run in a loop once they nest
// deeply, so a chain of any length cannot exhaust the stack.
void ReleaseHolder(SafePtrHolderBase* holder);
}  // namespace detail

// The reference-counted shared pointer of the program.
//
// A default-constructed pointer is not null: it owns a fresh holder with no object.
// Ask for the object (Get, operator bool), not for the holder. Copies share the
// holder; nothing ever copies the object. Only Release(), a move, or copying a null
// pointer leaves a pointer null.
template <class T>
class TQ_SafePtr {
  struct Holder : detail::SafePtrHolderBase {
    T* object = nullptr;
  };

 public:
  TQ_SafePtr() : holder_(NewHolder<T>(nullptr)) {}
  // Takes ownership of a newly created object (U is T or derived from it).
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  explicit TQ_SafePtr(U* object) : holder_(NewHolder<U>(object)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  TQ_SafePtr(std::unique_ptr<U> object) : holder_(NewHolder<U>(object.release())) {}
  // A new U (T or derived from it) made from `args`, sharing one allocation
  // with its holder: reaching the object then costs no second fetch from
  // memory. It is counted, destroyed and freed as one taken by the constructor.
  template <class U = T, class... Args>
  static TQ_SafePtr Make(Args&&... args) {
    static_assert(std::is_convertible_v<U*, T*>);
    return TQ_SafePtr(new Joined<U>(std::forward<Args>(args)...));
  }

  TQ_SafePtr(const TQ_SafePtr& other) : holder_(other.holder_) {
    if (holder_) ++holder_->count;
  }
  TQ_SafePtr(TQ_SafePtr&& other) noexcept : holder_(std::exchange(other.holder_, nullptr)) {}
  TQ_SafePtr& operator=(const TQ_SafePtr& other) {
    if (holder_ == other.holder_) return *this;
    Release();
    holder_ = other.holder_;
    if (holder_) ++holder_->count;
    return *this;
  }
  TQ_SafePtr& operator=(TQ_SafePtr&& other) noexcept {
    if (this != &other) {
      Release();
      holder_ = std::exchange(other.holder_, nullptr);
    }
    return *this;
  }
  ~TQ_SafePtr() { Release(); }

  // A pointer with no holder at all, made without making one to drop.
  static TQ_SafePtr Null() { return TQ_SafePtr(static_cast<Holder*>(nullptr)); }

  void Release() {
    if (holder_) detail::ReleaseHolder(std::exchange(holder_, nullptr));
  }

  static void Swap(TQ_SafePtr& a, TQ_SafePtr& b) { std::swap(a.holder_, b.holder_); }

  T* Get() const { return holder_ ? holder_->object : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsNull() const { return holder_ == nullptr; }
  int32_t UseCount() const { return holder_ ? holder_->count : 0; }
  bool SharesHolderWith(const TQ_SafePtr& other) const { return holder_ == other.holder_; }
  // Where the holder lies, for walks that ask the memory for it ahead of use;
  // never to be followed. An object made by Make lies right behind it.
  const void* HolderAddress() const { return holder_; }
  static constexpr size_t kHolderBytes = sizeof(Holder);
  // The holder and a U made by Make<U>, as one block from HolderAddress().
  template <class U = T>
  static constexpr size_t JoinedBytes() {
    return sizeof(Joined<U>);
  }

 private:
  template <class U>
  static Holder* NewHolder(U* object) {
    auto* h = new Holder;
    h->object = object;
    h->destroy = &Destroy<U>;
    return h;
  }
  template <class U>
  static void Destroy(detail::SafePtrHolderBase* base) {
    auto* h = static_cast<Holder*>(base);
    if constexpr (std::is_same_v<U, T> || std::has_virtual_destructor_v<T>) {
      delete h->object;
    } else {
      delete static_cast<U*>(h->object);
    }
    delete h;
  }

  // The holder with its object right behind it.
  template <class U>
  struct Joined : Holder {
    template <class... Args>
    explicit Joined(Args&&... args) : value(std::forward<Args>(args)...) {
      this->object = &value;
      this->destroy = &DestroyJoined<U>;
    }
    U value;
  };
  template <class U>
  static void DestroyJoined(detail::SafePtrHolderBase* base) {
    delete static_cast<Joined<U>*>(base);
  }
  explicit TQ_SafePtr(Holder* holder) : holder_(holder) {}

  Holder* holder_;
};

// Identity of the held objects: equal when both hold the same object (or none).
template <class T>
bool SameObject(const TQ_SafePtr<T>& a, const TQ_SafePtr<T>& b) {
  return a.Get() == b.Get();
}

template <class T>
using SafePtrVector = std::vector<TQ_SafePtr<T>>;

// Releases every element in index order, then frees the array's storage.
template <class T>
void DestroySafePtrVector(SafePtrVector<T>& v) {
  for (auto& p : v) p.Release();
  SafePtrVector<T>().swap(v);
}

}  // namespace zor
