/*
 * Registers three scene object classes under the common base TQ_ABObj_Constructor, which lets
 * stored objects of these kinds be looked up by that base.
 */
#include "scene/objects3d/object3d_classes.h"

#include "core/io/registry.h"
#include "scene/objects3d/butterfly.h"
#include "scene/objects3d/clock.h"
#include "scene/objects3d/falling_objects.h"

namespace zor {

void RegisterObject3dClasses() {
  RegisterStoredClass<TQ_ButterflyConstructor, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_ClockConstructor, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_3D_in_2D_array_Constructor, TQ_ABObj_Constructor>();
}

}  // namespace zor
