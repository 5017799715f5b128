/*
 * Passes device loss, reset and resize on to a document's live objects, which join and leave the
 * registry through their constructor and destructor.
 */
#include "player/document/losable.h"

#include "core/guid.h"

namespace zor {

LosableObjRegistry::~LosableObjRegistry() {
  // Objects may outlive the registry; clearing their pointer keeps their destructors from calling
  // into it.
  for (auto& [key, object] : entries_) object->registry_ = nullptr;
  if (CurrentLosableRegistry() == this) SetCurrentLosableRegistry(nullptr);
}

void LosableObjRegistry::Set(const LinkKey& key, ZOR_LosableObj* object) {
  if (object) {
    entries_.emplace(key, object);
    object->registry_ = this;
  } else {
    entries_.erase(key);
  }
}

void LosableObjRegistry::ForEach(void (ZOR_LosableObj::*call)()) {
  // An object must not be destroyed inside its callback: that erases the entry the loop stands on.
  for (auto& entry : entries_) (entry.second->*call)();
}

void LosableObjRegistry::OnLostDevice() { ForEach(&ZOR_LosableObj::OnLostDevice); }
void LosableObjRegistry::OnResetDevice() { ForEach(&ZOR_LosableObj::OnResetDevice); }
void LosableObjRegistry::OnScreenResize() { ForEach(&ZOR_LosableObj::OnScreenResize); }

ZOR_LosableObj::ZOR_LosableObj() : key_{GuidToText(Guid::New()), 0} {
  if (LosableObjRegistry* registry = CurrentLosableRegistry()) registry->Set(key_, this);
}

ZOR_LosableObj::~ZOR_LosableObj() {
  if (registry_) registry_->Set(key_, nullptr);
}

}  // namespace zor
