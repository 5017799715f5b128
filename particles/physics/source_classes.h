#pragma once

namespace zor {

// Registers the particle sources of the plant-like trees (and what they read:
// the physics classes with the figures).
void RegisterParticleSourceClasses();

}  // namespace zor
