#pragma once

namespace zor {

// The particle tree's line, trail and group classes and the effects their
// looks draw with (the tree and physics classes too).
void RegisterParticleDrawClasses();

}  // namespace zor
