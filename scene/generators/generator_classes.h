#pragma once

namespace zor {

// Files the generator objects in the scene-object registry and their effects
// in the effect registry; idempotent.
void RegisterGeneratorClasses();

}  // namespace zor
