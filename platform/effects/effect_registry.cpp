/*
 * Keeps one process-wide table of effect families, seeded with the blur, and builds drawable
 * effects from it on demand. Registration and added techniques change the table; a cache looks a
 * family up by id or name and makes its Effect the first time it is asked for. That Effect shares
 * the description current at that moment, so techniques must be added before then to reach it.
 */
#include "platform/effects/effect_registry.h"

#include <algorithm>
#include <deque>

#include "platform/effects/blur_effect.h"

namespace zor {
namespace {

// A deque: the entries' addresses are handed out and key the effect caches.
std::deque<EffectFamily>& Families() {
  static std::deque<EffectFamily> families{{kBlurEffectId, kBlurEffectFamily, BlurEffect()}};
  return families;
}

EffectFamily* Find(std::string_view family) {
  for (EffectFamily& f : Families()) {
    if (family == f.family) return &f;
  }
  return nullptr;
}

template <class T>
bool Named(const std::vector<T>& items, const std::string& name) {
  return std::any_of(items.begin(), items.end(), [&](const T& item) { return item.name == name; });
}

}  // namespace

bool RegisterEffectFamily(uint32_t resource_id, std::string_view family,
                          std::shared_ptr<const EffectDescription> description) {
  if (family.empty() || !description) return false;
  // The name is checked first, so a repeat with the same id succeeds and leaves the stored
  // description alone, while the same name under another id fails.
  if (const EffectFamily* known = Find(family)) return known->resource_id == resource_id;
  if (FindEffectFamily(resource_id)) return false;
  Families().push_back({resource_id, std::string(family), std::move(description)});
  return true;
}

bool AddEffectTechniques(std::string_view family, const EffectDescription& extra) {
  EffectFamily* f = Find(family);
  if (!f) return false;
  // A copy is extended, not the stored description, because live effects share the old one and
  // their parameter indices and pass pointers depend on it.
  auto grown = std::make_shared<EffectDescription>(*f->description);
  for (const EffectParameter& p : extra.parameters) {
    if (!Named(grown->parameters, p.name)) grown->parameters.push_back(p);
  }
  for (const EffectTechnique& t : extra.techniques) {
    if (!Named(grown->techniques, t.name)) grown->techniques.push_back(t);
  }
  f->description = std::move(grown);
  return true;
}

const EffectFamily* FindEffectFamily(uint32_t resource_id) {
  for (const EffectFamily& f : Families()) {
    // Zero stands for no resource, so it matches nothing and several families may register with
    // it.
    if (resource_id != 0 && f.resource_id == resource_id) return &f;
  }
  return nullptr;
}

const EffectFamily* FindEffectFamily(std::string_view family) { return Find(family); }

std::shared_ptr<Effect> EffectCache::Instance(const EffectFamily* family) {
  if (!family) return nullptr;
  auto& slot = effects_[family];
  if (!slot) slot = std::make_shared<Effect>(device_, family->description);
  return slot;
}

std::shared_ptr<Effect> EffectCache::Get(uint32_t resource_id) {
  return Instance(FindEffectFamily(resource_id));
}

std::shared_ptr<Effect> EffectCache::Get(std::string_view family) {
  return Instance(FindEffectFamily(family));
}

void EffectCache::OnLostDevice() {
  for (auto& [family, effect] : effects_) effect->OnLostDevice();
}

void EffectCache::OnResetDevice() {
  for (auto& [family, effect] : effects_) effect->OnResetDevice();
}

}  // namespace zor
