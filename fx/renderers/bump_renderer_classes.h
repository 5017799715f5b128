#pragma once

namespace zor {

// Files the picture renderers drawn with bump mapping (glass ball, fake lake)
// in the slide-renderer registry; idempotent.
void RegisterBumpRendererClasses();

}  // namespace zor
