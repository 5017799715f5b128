#pragma once
#include "core/math/types.h"
#include "core/params/undo_ctrl.h"

namespace zor {

// Start and end point of a linear gradient; made, copied and stored by its owner.
struct TwoPointParams {
  MediaParamT<Vec3> start;
  MediaParamT<Vec3> end;
};

}  // namespace zor
