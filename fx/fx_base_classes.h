#pragma once

namespace zor {

// Files the light, colour, copy, blur, pattern, move, expand, radial-wave,
// rotation and bend effects in the scene-object registry, and their effects
// under their resource ids and family names; idempotent.
void RegisterFxBaseClasses();

}  // namespace zor
