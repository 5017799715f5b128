/*
 * Stores a link key, path first, with the signed id passing through uint64_t unchanged, so -1
 * comes back as -1.
 */
#include "player/document/link_key.h"

#include "core/io/archive.h"

namespace zor {

void LinkKey::Read(TQ_IOF_Archive& archive) {
  uint64_t raw = static_cast<uint64_t>(id);
  archive.Read(path);
  archive.Read(raw);
  id = static_cast<int64_t>(raw);
}

void LinkKey::Write(TQ_IOF_Archive& archive) const {
  archive.Write(path);
  archive.Write(static_cast<uint64_t>(id));
}

}  // namespace zor
