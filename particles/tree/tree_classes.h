#pragma once

namespace zor {

// Files the particle tree's scene objects and nodes in their registries and
// its sprite effect under its resource id; idempotent. The physics kinds the
// nodes make by name are registered by the physics family.
void RegisterParticleTreeClasses();

}  // namespace zor
