/*
 * Enters the particle presets in the registry of stored classes, each one with
 * TQ_ABObj_Constructor as its base. It keeps no state of its own, and the registrations have to be
 * made before an archive holding one of these presets is read.
 */
#include "particles/presets/preset_classes.h"

#include "core/io/registry.h"
#include "particles/presets/kinds/firefly.h"
#include "particles/presets/kinds/fountain_presets.h"
#include "particles/presets/kinds/path_object.h"
#include "particles/presets/kinds/rain_on_glass.h"
#include "particles/presets/kinds/ray_of_light.h"
#include "particles/presets/kinds/rising_smoke.h"
#include "particles/presets/kinds/spray_presets.h"
#include "particles/presets/kinds/static_object.h"
#include "particles/presets/kinds/through_space_ctrl.h"
#include "particles/presets/kinds/vortex_ptcl_sys.h"

namespace zor {

// The registrations happen when this function is called, not during static initialisation, so they
// do not depend on the order in which source files are initialised. A new preset kind needs its
// header among the includes above and a line in this list.
void RegisterPresetClasses() {
  RegisterStoredClass<ZOR_ThroughSpaceCtrl, TQ_ABObj_Constructor>();
  RegisterStoredClass<ZOR_BrownAnimation, TQ_ABObj_Constructor>();
  RegisterStoredClass<ZOR_Firefly, TQ_ABObj_Constructor>();
  RegisterStoredClass<ZOR_VortexPtclSys, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_StreamPtclSys, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_PtclFire, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_PtclFireStream, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_WaterJet, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_LightBeams, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_PtclSmoke, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_PtclFog, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_BokehLights, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_PtclSmoke3, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_Shimmer, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_PtclSmoke2, TQ_ABObj_Constructor>();
  RegisterStoredClass<ZOR_StaticObject, TQ_ABObj_Constructor>();
  RegisterStoredClass<ZOR_SigleObjectPath, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_RayOfLight, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_RainOnGlass, TQ_ABObj_Constructor>();
}

}  // namespace zor
