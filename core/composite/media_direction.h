#pragma once
#include <cstdint>

#include "core/math/types.h"
#include "core/params/listeners.h"
#include "core/params/undo_ctrl.h"

namespace zor {

// An angle in whole degrees with its unit vectors: direction (cos a, sin a)
// and normal (-sin a, cos a), kept in step with the angle. Owners store the
// angle among their own fields and call Recompute after a raw read.
class MediaDirection : public MediaParamT<uint32_t> {
 public:
  MediaDirection();
  void CopyFrom(const MediaDirection& other);
  void Recompute();

  Vec4 direction;
  Vec4 normal;
  Matrix rotation;

 private:
  SmartCalbackCtrl<MediaDirection> recompute_{&MediaDirection::Recompute, this, this};
};

// A direction with an opening of +-halfWidth degrees that hands out random
// directions. The sector turns clockwise on screen (y down), the plain
// direction counter-clockwise.
class MediaSector : public MediaDirection {
 public:
  // One draw of the program-wide generator.
  Vec3 RandomDirection() const;

  MediaParamT<uint32_t> halfWidth{0};
};

}  // namespace zor
