#pragma once

namespace zor {

// Releases a held reference-counted platform object and clears the holder; a null
// holder is left alone.
template <class Interface>
void ReleaseComPtr(Interface*& held) {
  if (!held) return;
  held->Release();
  held = nullptr;
}

}  // namespace zor
