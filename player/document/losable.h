#pragma once
// Device objects that must hear of device loss and reset: each registers with
// the registry current when it is made, and leaves that same registry.
#include <cstdint>
#include <map>

#include "core/thread_slot.h"
#include "player/document/link_key.h"

namespace zor {

class ZOR_LosableObj;

// A multimap from key to object, owned by a document.
class LosableObjRegistry {
 public:
  LosableObjRegistry() = default;
  LosableObjRegistry(const LosableObjRegistry&) = delete;
  LosableObjRegistry& operator=(const LosableObjRegistry&) = delete;
  ~LosableObjRegistry();

  // With an object adds (key, object); without one removes every entry of key.
  void Set(const LinkKey& key, ZOR_LosableObj* object);
  void OnLostDevice();
  void OnResetDevice();
  void OnScreenResize();
  size_t Size() const { return entries_.size(); }

 private:
  void ForEach(void (ZOR_LosableObj::*call)());
  std::multimap<LinkKey, ZOR_LosableObj*> entries_;
};

// The registry of the current document (null when none is current).
inline LosableObjRegistry* CurrentLosableRegistry() { return ThreadSlot<LosableObjRegistry>::Get(); }
inline void SetCurrentLosableRegistry(LosableObjRegistry* r) { ThreadSlot<LosableObjRegistry>::Set(r); }

class ZOR_LosableObj {
 public:
  // Keyed by a fresh GUID text, registered with the current registry.
  ZOR_LosableObj();
  ZOR_LosableObj(const ZOR_LosableObj&) = delete;
  ZOR_LosableObj& operator=(const ZOR_LosableObj&) = delete;
  virtual ~ZOR_LosableObj();

  virtual void OnLostDevice() = 0;
  virtual void OnResetDevice() = 0;
  virtual void OnScreenResize() {}

  const LinkKey& Key() const { return key_; }

 private:
  friend class LosableObjRegistry;
  LinkKey key_;
  LosableObjRegistry* registry_ = nullptr;
};

}  // namespace zor
