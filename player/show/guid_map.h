#pragma once
#include <map>

#include "core/guid.h"
#include "core/timing/timing_directory.h"

namespace zor {

class TQ_ABObj;

// The process-wide map from a stored object's GUID to the render object built
// for it last. Objects find each other through it: group membership, dependent
// timelines (through the timing directory it serves) and image effects.
class GuidMap final : public TimingDirectory {
 public:
  static GuidMap& Instance();

  // Enters `object` under `id`, replacing any earlier entry.
  void Enter(const Guid& id, TQ_ABObj* object) { objects_[id] = object; }
  // Removes the entry under `id`, whichever object it names: when one of two
  // objects sharing a GUID goes, the other is no longer found either.
  void Leave(const Guid& id) { objects_.erase(id); }
  TQ_ABObj* Find(const Guid& id) const;
  ZOR_SmartTiming* FindTiming(const Guid& id) override;

 private:
  std::map<Guid, TQ_ABObj*> objects_;
};

}  // namespace zor
