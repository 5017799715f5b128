/*
 * Registers the four control-engine particle systems by class, then the effect family that draws
 * them.
 */
#include "particles/presets/control_classes.h"

#include "core/io/registry.h"
#include "particles/presets/engine/control_effect.h"
#include "particles/presets/systems/fountain_ptcl_sys.h"
#include "particles/presets/systems/spray_ptcl_sys.h"
#include "platform/effects/effect_registry.h"

namespace zor {

void RegisterControlClasses() {
  RegisterStoredClass<ZOR_BurstPtclSys, TQ_ABObj_Constructor>();
  RegisterStoredClass<ZOR_FontainPtclSys, TQ_ABObj_Constructor>();
  RegisterStoredClass<ZOR_SplashPtclSys, TQ_ABObj_Constructor>();
  RegisterStoredClass<ZOR_SprayPtclSys, TQ_ABObj_Constructor>();
  // ControlEffect hands out one shared description, so calling this again passes the same object
  // rather than a second copy.
  RegisterEffectFamily(0, kControlEffectFamily, ControlEffect());
}

}  // namespace zor
