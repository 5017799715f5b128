#pragma once
#include <utility>
#include <vector>

#include "core/safe_ptr.h"

namespace zor {

// The equality that setting a parameter and undo use. Plain values compare with ==
// (floats as floats: NaN never equals); shared objects by identity of the object held.
template <class T>
bool ParamEqual(const T& a, const T& b) {
  return a == b;
}

template <class X>
bool ParamEqual(const TQ_SafePtr<X>& a, const TQ_SafePtr<X>& b) {
  return SameObject(a, b);
}

template <class X>
bool ParamEqual(const std::vector<TQ_SafePtr<X>>& a, const std::vector<TQ_SafePtr<X>>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!SameObject(a[i], b[i])) return false;
  return true;
}

template <class A, class B>
bool ParamEqual(const std::pair<A, B>& a, const std::pair<A, B>& b) {
  return ParamEqual(a.first, b.first) && ParamEqual(a.second, b.second);
}

}  // namespace zor
