#pragma once
// Helpers of the parameters that hold one shared stored object (a shape, a
// figure, a gradient).
#include <memory>

#include "core/params/undo_ctrl.h"
#include "core/safe_ptr.h"

namespace zor {

class TQ_IOF_Archive;

// Takes ownership of `object`: another object than the held one replaces it (the
// old one goes with its last holder) and the listeners are told; the same
// object again changes nothing.
template <class T>
void ReplaceHeld(MediaParamT<TQ_SafePtr<T>>& param, std::unique_ptr<T> object) {
  if (object.get() == param.value.Get()) {
    object.release();
    return;
  }
  param.value = TQ_SafePtr<T>(object.release());
  param.NotifyListeners(nullptr);
}

// Writes the held object, or a new Fallback with its defaults when there is
// none, so that the record always holds an object.
template <class Fallback, class T>
void SaveHeldOr(TQ_IOF_Archive& archive, const T* held) {
  if (held)
    held->Save(archive);
  else
    Fallback().Save(archive);
}

}  // namespace zor
