#pragma once

namespace zor {

// The static, scrolling and link texts and the three text constructors as
// scene objects a slide may hold, with their effects.
void RegisterTextClasses();

}  // namespace zor
