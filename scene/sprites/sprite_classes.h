#pragma once

namespace zor {

// Registers every sprite field, the explosion and the discharge bolt as
// scene objects, and the effects they draw with. Registering twice changes
// nothing.
void RegisterSpriteClasses();

}  // namespace zor
