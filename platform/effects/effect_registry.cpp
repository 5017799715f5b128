#include "platform/effects/effect_registry.h"

#include "platform/effects/blur_effect.h"

namespace zor {
namespace {

const EffectFamily kFamilies[] = {
    {202, "GaussianBlur", &BlurEffect},
};

}  // namespace

const EffectFamily* FindEffectFamily(uint32_t resource_id) {
  for (const EffectFamily& f : kFamilies) {
    if (resource_id != 0 && f.resource_id == resource_id) return &f;
  }
  return nullptr;
}

const EffectFamily* FindEffectFamily(std::string_view family) {
  for (const EffectFamily& f : kFamilies) {
    if (family == f.family) return &f;
  }
  return nullptr;
}

std::shared_ptr<Effect> EffectCache::Instance(const EffectFamily* family) {
  if (!family) return nullptr;
  auto& slot = effects_[family];
  if (!slot) slot = std::make_shared<Effect>(device_, family->describe());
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
