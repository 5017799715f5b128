#pragma once
#include <compare>
#include <cstdint>

#include "core/zor_string.h"

namespace zor {

class TQ_IOF_Archive;

// The key of a file link: a path (file, module file name, or a name of stored data)
// and a 64-bit id. Keys order by path, code unit by code unit as unsigned values
// (a proper prefix first), then by id as a signed number.
struct LinkKey {
  zor_string path;
  int64_t id = 0;

  friend bool operator==(const LinkKey&, const LinkKey&) = default;
  friend std::strong_ordering operator<=>(const LinkKey& a, const LinkKey& b) {
    if (const int c = a.path.compare(b.path); c != 0) return c < 0 ? std::strong_ordering::less
                                                                   : std::strong_ordering::greater;
    return a.id <=> b.id;
  }

  // Wide-string path, then the 8-byte id.
  void Read(TQ_IOF_Archive& archive);
  void Write(TQ_IOF_Archive& archive) const;
};

// Smallest stored key: an empty path record (4 bytes) and the id (8 bytes).
inline constexpr uint32_t kMinLinkKeyBytes = 12;

}  // namespace zor
