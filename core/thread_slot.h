#pragma once

namespace zor {

// One pointer per thread to the current T of the running show (the render
// view, the chrono clock, the timing directory), installed and removed by its
// owner.
template <class T>
class ThreadSlot {
 public:
  static T* Get() { return current_; }
  static void Set(T* value) { current_ = value; }

 private:
  static inline thread_local T* current_ = nullptr;
};

}  // namespace zor
