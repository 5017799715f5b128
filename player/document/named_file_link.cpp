/*
 * Replaces a sprite's link set as a whole and tells the listeners only when SameLinkSet finds a
 * difference.
 */
#include "player/document/named_file_link.h"

#include <algorithm>

namespace zor {

bool SameLinkSet(const TQ_NamedFileLinkData& a, const TQ_NamedFileLinkData& b) {
  const auto sameKey = [](const auto& x, const auto& y) { return x->Key() == y->Key(); };
  return a.name.value == b.name.value &&
         std::equal(a.links.begin(), a.links.end(), b.links.begin(), b.links.end(), sameKey) &&
         a.columns == b.columns && a.rows == b.rows && a.mainPath == b.mainPath && a.mainId == b.mainId &&
         a.premultiplied == b.premultiplied && a.pivot.value == b.pivot.value &&
         a.speedMode.value == b.speedMode.value;
}

bool TQ_NamedFileLink::Assign(const TQ_NamedFileLinkData& set) {
  // An equal set stops here, which also covers passing value itself: CopyFrom clears its links
  // before it copies them.
  if (SameLinkSet(value, set)) return false;
  value.CopyFrom(set);
  NotifyListeners(nullptr);
  return true;
}

}  // namespace zor
