#pragma once

namespace zor {

// Files the point physics kinds in the sub-object registry, together with
// everything they are made with: the particle tree, the shapes and the
// texture sources; idempotent.
void RegisterParticlePhysicsClasses();

}  // namespace zor
