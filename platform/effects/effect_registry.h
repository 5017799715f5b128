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
// the family name the owning class expects. Each family registers its own from
// its registration function; the blur (202, "GaussianBlur") is there from the
// start because the rendering core uses it.
struct EffectFamily {
  uint32_t resource_id;  // 0 when no resource carries it
  std::string family;
  std::shared_ptr<const EffectDescription> description;
};

// Registers an effect under its resource id (0 for none) and its family name.
// Registering the same id and name again keeps what is registered, techniques
// added since included, and answers true, so a registration function may run
// twice. False, changing nothing, for an empty name, a null description, or an
// id or name that another effect holds.
bool RegisterEffectFamily(uint32_t resource_id, std::string_view family,
                          std::shared_ptr<const EffectDescription> description);

// Gives a registered effect more techniques, with the parameters they use:
// the glow techniques particle families add to the blur, say. Techniques and
// parameters whose names the effect already has stay as they are, so adding
// twice is harmless. Instances made earlier keep the description they were
// made from. False when no effect has that family name.
bool AddEffectTechniques(std::string_view family, const EffectDescription& extra);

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
