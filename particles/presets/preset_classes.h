#pragma once

namespace zor {

// Files the flight, Brownian, firefly, vortex, stream, preset, single-object,
// ray and rain kinds of the control engine in the scene-object registry;
// idempotent.
void RegisterPresetClasses();

}  // namespace zor
