#pragma once

namespace zor {

// Every text a slide may hold: the static, scrolling and link texts, the three
// text constructors, the picture text, the 3D text and the animated font, with
// their effects.
void RegisterTextClasses();

}  // namespace zor
