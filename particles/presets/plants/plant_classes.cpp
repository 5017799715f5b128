/*
 * Registers the storable plant classes by base type, scene objects under TQ_ABObj_Constructor and
 * tree nodes under ZOR_IOF_Item, then adds their techniques.
 */
#include "particles/presets/plants/plant_classes.h"

#include "core/io/registry.h"
#include "particles/presets/plants/party_balloon.h"
#include "particles/presets/plants/plant_curve.h"
#include "particles/presets/plants/plant_effects.h"
#include "particles/presets/plants/plant_root.h"
#include "particles/presets/plants/plant_stem.h"
#include "particles/presets/plants/plant_trace.h"

namespace zor {

void RegisterPlantClasses() {
  RegisterStoredClass<ZOR_PSTree_Root, TQ_ABObj_Constructor>();
  RegisterStoredClass<ZOR_PtclSysPreset, TQ_ABObj_Constructor>();
  RegisterStoredClass<ZOR_PSTree_Stem, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PSTree_Leaf, ZOR_IOF_Item>();
  // A leaf by inheritance, yet stored under its own name, so it needs an entry beside the leaf's.
  RegisterStoredClass<ZOR_PartyBalloon, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PSTree_Trace, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PSTree_Curve, ZOR_IOF_Item>();
  AddPlantTechniques();
}

}  // namespace zor
