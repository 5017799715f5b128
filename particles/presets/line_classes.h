#pragma once

namespace zor {

// Files the line kinds, the path and trace systems and the field in the
// scene-object registry, and gives the control-engine effect the multiply
// of ribbons; idempotent. Needs the control-engine effect registered first.
void RegisterLineClasses();

}  // namespace zor
