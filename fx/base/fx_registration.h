// What the image-effect families' registration functions share.
#pragma once

#include <cstdint>

#include "core/io/registry.h"
#include "player/show/scene_object.h"

namespace zor {

// Classes without a resource id find their effect by family name alone.
inline constexpr uint32_t kNoResource = 0;

// Registers each class as a scene object a slide may hold.
template <class... T>
void RegisterSceneClasses() {
  (RegisterStoredClass<T, TQ_ABObj_Constructor>(), ...);
}

}  // namespace zor
