#pragma once

namespace zor {

// Files the sound objects in the scene-object registry; idempotent.
void RegisterSoundClasses();

}  // namespace zor
