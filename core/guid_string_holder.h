#pragma once
#include "core/guid.h"
#include "core/zor_string.h"

namespace zor {

// A GUID with a name or text that belongs to it (mask and text-texture identities).
struct GuidStringHolder {
  Guid guid;
  zor_string text;

  void Release() { zor_string().swap(text); }
};

}  // namespace zor
