#pragma once

namespace zor {

// The picture text, the 3D text and the animated font, with the picture
// text's effect.
void RegisterPictureTextClasses();

}  // namespace zor
