/*
 * Keeps a unit vector in step with a stored angle, recomputing it on copy, on load and whenever
 * the angle's listener fires.
 */
#include "fx/base/direction_based.h"

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/transform.h"

namespace zor {

TQ_DirectionBased::TQ_DirectionBased(const TQ_DirectionBased& source)
    : TQ_FX_Constructor(source), amount(source.amount), angle(source.angle) {
  UpdateDirection();
}

void TQ_DirectionBased::UpdateDirection() {
  // An angle of 90 becomes a rotation by 270 degrees and gives (0, -1, 0, 0).
  const float degrees = 360.0f - float(double(angle.value));
  direction = Vec4Transform(Vec4{1, 0, 0, 0}, MatrixRotationZ(degrees * 3.1415927f / 180.0f));
}

void TQ_DirectionBased::Load(TQ_IOF_Archive& archive, uint32_t) {
  amount.LoadNotifying(archive);
  angle.LoadRaw(archive);
  // Called directly, so the vector is right whether or not LoadRaw tells listeners.
  UpdateDirection();
  TQ_FX_Constructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_DirectionBased::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  amount.Save(archive);
  angle.Save(archive);
  return TQ_FX_Constructor::Save(archive);
}

}  // namespace zor
