#pragma once

namespace zor {

// Registers the 3D objects (butterflies, clock, falling copies) as scene
// objects. Registering twice changes nothing.
void RegisterObject3dClasses();

}  // namespace zor
