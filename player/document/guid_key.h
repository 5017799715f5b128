#pragma once
#include <array>
#include <cstdint>

#include "core/guid.h"
#include "core/zor_string.h"
#include "player/document/link_key.h"

namespace zor {

// A picture filed under a GUID, with a name and a flag. Keys compare by the 16
// GUID bytes alone, in memory order, as unsigned bytes.
struct GuidKey {
  Guid guid;
  zor_string name;
  uint8_t flag = 0;

  std::array<uint8_t, 16> Bytes() const;
  friend bool operator<(const GuidKey& a, const GuidKey& b) { return a.Bytes() < b.Bytes(); }
};

// The link key {braced GUID text, 0} under which a GUID picture's frame is filed.
LinkKey GuidToString(const Guid& guid);

}  // namespace zor
