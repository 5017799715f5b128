#pragma once
// A keyed set of shared objects with the key of the one in use: the curve
// node keeps every physics it read or made under its key.
#include <map>
#include <utility>

#include "core/params/media_param.h"
#include "core/safe_ptr.h"

namespace zor {

template <class K, class T>
class ZOR_T_CustomSelector {
 public:
  // Selects `k` (telling the key's listeners) and puts `object` under it.
  void Set(K k, TQ_SafePtr<T> object) {
    key.SetValue(k);
    items[k] = std::move(object);
  }
  // The object under the selected key, or null.
  T* Selected() const {
    auto it = items.find(key.value);
    return it == items.end() ? nullptr : it->second.Get();
  }

  MediaParamT<K> key{};
  std::map<K, TQ_SafePtr<T>> items;
};

}  // namespace zor
