/*
 * Finds render objects and their timings by id in one shared map, which is built on first use.
 */
#include "player/show/guid_map.h"

#include "player/show/render_object.h"

namespace zor {

GuidMap& GuidMap::Instance() {
  static GuidMap map;
  return map;
}

TQ_ABObj* GuidMap::Find(const Guid& id) const {
  const auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : it->second;
}

ZOR_SmartTiming* GuidMap::FindTiming(const Guid& id) {
  // A null id yields null without a lookup.
  TQ_ABObj* object = id.IsNull() ? nullptr : Find(id);
  return object ? &object->GetTiming() : nullptr;
}

}  // namespace zor
