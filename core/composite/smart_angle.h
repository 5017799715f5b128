#pragma once
#include <cstdint>

#include "core/math/types.h"
#include "core/params/listeners.h"
#include "core/params/undo_ctrl.h"

namespace zor {

// An angle in whole degrees with its radians, its rotation about z by minus
// that angle (and the transpose), and the direction (cos a, -sin a), kept in
// step through a listener on itself.
class ZOR_SmartAngle : public MediaParamT<uint32_t> {
 public:
  explicit ZOR_SmartAngle(uint32_t degrees = 0);
  ZOR_SmartAngle(const ZOR_SmartAngle& other);

  void Recompute();

  float radians = 0.0f;
  Matrix rotation;
  Matrix rotationTransposed;
  Vec4 direction;

 private:
  SmartCalbackCtrl<ZOR_SmartAngle> recompute_{&ZOR_SmartAngle::Recompute, this, this};
};

}  // namespace zor
