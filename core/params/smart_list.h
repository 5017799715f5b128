#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/params/undo_ctrl.h"
#include "core/safe_ptr.h"

namespace zor {

// A list parameter with the index of its current element in a separate parameter
// (not part of the undo history). Equality is the array's alone.
template <class T>
class ZOR_SmartVector : public MediaParamT<std::vector<T>> {
 public:
  MediaParamTB<int32_t> currentIndex{-1};

  ZOR_SmartVector() = default;
  ZOR_SmartVector(const ZOR_SmartVector& other)
      : MediaParamT<std::vector<T>>(other), currentIndex(other.currentIndex.value) {}

  // Appends, makes the new element current, and tells the index's listeners (when
  // it moved) and then the list's.
  void Add(T element) {
    const auto index = static_cast<int32_t>(this->value.size());
    this->value.push_back(std::move(element));
    currentIndex.SetValue(index);
    this->NotifyListeners(nullptr);
  }
};

template <class X>
class ZOR_SmartVectorPtr : public ZOR_SmartVector<TQ_SafePtr<X>> {
 public:
  ZOR_SmartVectorPtr() = default;
  ZOR_SmartVectorPtr(const ZOR_SmartVectorPtr&) = default;
};

// A list parameter whose value is the pair (current index, elements), so the index is
// part of the undo history.
template <class T>
class ZOR_SmartArray : public MediaParamT<std::pair<int32_t, std::vector<T>>> {
 public:
  using Value = std::pair<int32_t, std::vector<T>>;

  ZOR_SmartArray() : MediaParamT<Value>(Value{-1, {}}) {}
  ZOR_SmartArray(const ZOR_SmartArray&) = default;

  // Inserts before `index` (clamped into 0..length; length appends), makes it current
  // and tells the listeners. Returns the index used.
  int32_t InsertAt(int32_t index, T element) {
    auto& items = this->value.second;
    index = std::clamp<int32_t>(index, 0, static_cast<int32_t>(items.size()));
    items.insert(items.begin() + index, std::move(element));
    this->value.first = index;
    this->NotifyListeners(nullptr);
    return index;
  }
  int32_t Append(T element) { return InsertAt(static_cast<int32_t>(this->value.second.size()), std::move(element)); }
};

// An abstract list with a command interface (Step): a command >= 0 selects an item,
// -1 adds, -2 removes the current item, -3 and -4 move it up and down, -5 runs the
// item command; the listeners are told after every command. Commands that act on the
// current item do nothing while it is outside the list.
class AListMediaParam : public MediaParam {
 public:
  int32_t current = 0;

  virtual void AddItem() {}
  virtual void RemoveAt(int32_t index) {}
  // Exchange the item with its neighbour; answer how far it moved (0 or 1).
  virtual int32_t MoveUp(int32_t index) = 0;
  virtual int32_t MoveDown(int32_t index) = 0;
  virtual int32_t Count() const = 0;
  virtual void Clear() = 0;
  virtual void PreCommand(int32_t command) {}
  virtual void ItemCommand(int32_t index) {}

  void Step(int32_t command, MediaControl* sender) override;

 private:
  bool CurrentInList() const { return current >= 0 && current < Count(); }
};

}  // namespace zor
