#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/device/device.h"
#include "platform/effects/effect.h"

namespace zor {

// Our implementation of a compiled effect the player loads: found by its
// "common_res.dll" resource id where the owning class names one, otherwise by
// the family name the owning class expects.
struct EffectFamily {
  uint32_t resource_id;  // 0 when no resource carries it
  const char* family;
  std::shared_ptr<const EffectDescription> (*describe)();
};

// Null when we have no implementation (the effect is missing, and a missing
// effect draws nothing).
const EffectFamily* FindEffectFamily(uint32_t resource_id);
const EffectFamily* FindEffectFamily(std::string_view family);

// Effect instances, one per resource id or family: asking twice gives the same
// instance, with the parameters and technique its users left in it.
class EffectCache {
 public:
  explicit EffectCache(gfx::Device& device) : device_(device) {}

  std::shared_ptr<Effect> Get(uint32_t resource_id);
  std::shared_ptr<Effect> Get(std::string_view family);

  void OnLostDevice();
  void OnResetDevice();

 private:
  std::shared_ptr<Effect> Instance(const EffectFamily* family);

  gfx::Device& device_;
  std::map<const EffectFamily*, std::shared_ptr<Effect>> effects_;
};

}  // namespace zor
