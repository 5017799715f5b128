#pragma once

namespace zor {

// Files the effect kinds, motion laws, emitting, text and exploding-picture
// physics and the explode and 2D-text nodes (and, first, the tree's classes).
void RegisterParticleKindClasses();

}  // namespace zor
