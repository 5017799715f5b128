/*
 * Computes a value between a start and an end value from a point's place along a segment or its
 * distance from a centre. The circular kind reuses the fields of the linear one, and its record is
 * a linear record behind one more level header. ZOR_CustomGradient holds one gradient, which its
 * constructor and Load both set through SetGradient.
 */
#include "geom2d/gradients/gradient.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "core/io/registry.h"
#include "core/math/vector.h"
#include "geom2d/held_object.h"

namespace zor {

void ZOR_VGradient::SaveFields(TQ_IOF_Archive& archive) { archive.WriteLevelHeader(kStoredName, kVersion); }

float ZOR_VGradient_Linear::ValueAt(const Vec3& p) const {
  const float a = startValue.result, b = endValue.result;
  const Vec3 d = endPoint.value - startPoint.value;
  const float lengthSq = Vec3Dot(d, d);
  // The negated test also catches a NaN length, and it must come before the division.
  if (!(lengthSq > 0)) return a;
  // Dividing by the squared length avoids a root: from (0, 0, 0) to (100, 100, 0), the point (50,
  // 0, 0) gives 5000 / 20000 = 0.25.
  const float t = Vec3Dot(p - startPoint.value, d) / lengthSq;
  if (t < 0) return a;
  if (t > 1) return b;
  return a + (b - a) * t;
}

void ZOR_VGradient_Linear::Load(TQ_IOF_Archive& archive, uint32_t) {
  startPoint.LoadRaw(archive);
  endPoint.LoadRaw(archive);
  startValue.LoadNotifying(archive);
  endValue.LoadNotifying(archive);
  // The base level has no fields, but its header must still be consumed, or the next read from the
  // archive would start on it.
  archive.ReadLevelHeader();
}

bool ZOR_VGradient_Linear::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  startPoint.Save(archive);
  endPoint.Save(archive);
  startValue.Save(archive);
  endValue.Save(archive);
  SaveFields(archive);
  return true;
}

float ZOR_VGradient_Circular::ValueAt(const Vec3& p) const {
  const float a = startValue.result, b = endValue.result;
  const Vec3 toEdge = endPoint.value - startPoint.value;
  const Vec3 toPoint = p - startPoint.value;
  const float radiusSq = Vec3Dot(toEdge, toEdge);
  if (!(radiusSq > 0)) return a;
  const double ratio = static_cast<double>(Vec3Dot(toPoint, toPoint) / radiusSq);
  const float t = static_cast<float>(std::sqrt(ratio));
  return a + (b - a) * std::min(1.0f, t);
}

void ZOR_VGradient_Circular::Load(TQ_IOF_Archive& archive, uint32_t version) {
  // This is the header of the nested linear record; the linear Load does not read it itself.
  archive.ReadLevelHeader();
  ZOR_VGradient_Linear::Load(archive, version);
}

bool ZOR_VGradient_Circular::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return ZOR_VGradient_Linear::Save(archive);
}

ZOR_CustomGradient::ZOR_CustomGradient() { SetGradient(CreateByAsciiName<ZOR_VGradient>("ZOR_VGradient_Linear")); }

void ZOR_CustomGradient::SetGradient(std::unique_ptr<ZOR_VGradient> gradient) {
  ReplaceHeld<ZOR_VGradient>(*this, std::move(gradient));
}

void ZOR_CustomGradient::Load(TQ_IOF_Archive& archive) { SetGradient(archive.ReadObject<ZOR_VGradient>()); }

void ZOR_CustomGradient::Save(TQ_IOF_Archive& archive) const {
  SaveHeldOr<ZOR_VGradient_Linear>(archive, Gradient());
}

}  // namespace zor
