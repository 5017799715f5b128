#pragma once

namespace zor {

// Files the control-engine particle systems in the scene-object registry and
// their effect family; idempotent.
void RegisterControlClasses();

}  // namespace zor
