#pragma once
// Gravity and drag for emitted particles: the forces group the point, sector
// and rect emitters hold, and the transform that adds its force every step.
#include <cstdint>

#include "core/jitter/jitter_values.h"
#include "core/params/scaled_number.h"
#include "particles/physics/source_emitter.h"
#include "particles/tree/transform.h"

namespace zor {

class TQ_IOF_Archive;

struct ForceParams {
  static constexpr int32_t kVersion = 2;

  // i32 version; from 2 the i32 drag mode (older data: linear drag, 3);
  // i32 gravity mode, u32 gravity, u32 drag.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  MediaParamT<int32_t> gravityMode{0};  // 0 or less none, 1 +g on y, 2 or more -g
  UINTSclaleTo<float> gravity{0, 5.0f};
  MediaParamT<int32_t> dragMode{0};  // 0 or less none, 1 quadratic by size, 2 quadratic, 3 or more linear
  UINTSclaleTo<float> drag{50, -0.01f};
};

// Adds gravity and drag to the particle's acceleration (cleared every step,
// integrated by the kinematics after it).
class PtclTr_StandardForces final : public ZOR_PtclTransform {
 public:
  PtclTr_StandardForces(const ForceParams& forces, const JitterValue& size) : forces(&forces), size(&size) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  const ForceParams* forces;
  const JitterValue* size;  // its spread weighs the quadratic drag of mode 1
};

// The motion of the point, sector and rect emitters' particles: the forces,
// the kinematics, then the birth factors at the parent's life.
void AttachForcedMotion(const ZOR_PSGeometry_Emitter& emitter, const ForceParams& forces, PtclSysParticle& particle,
                        const PtclSysParticle& parent);

}  // namespace zor
