/*
 * Answers point, normal, centre and extent queries for a band by asking the centre curve shape and
 * adding the sideways part itself. Construction and loading both end up in ComputeCentre, which
 * hands half the base width to the curve's offsetter. PointAt and PointAtUV share one path that
 * turns a curve fraction into a distance and traces it at a signed offset. Without a centre shape,
 * the point queries fail and GetCentre leaves its argument as it was.
 */
#include "geom2d/shapes/stripe_shape.h"

#include <cmath>

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "geom2d/offset_maker.h"

namespace zor {

ZOR_VGeom2D_Stripe::ZOR_VGeom2D_Stripe() {
  centreCurve.SetGeom(std::make_unique<ZOR_VGeom2D_Polyline>());
  ComputeCentre();
}

float ZOR_VGeom2D_Stripe::WidthAt(float f) const {
  return width.graph.EvaluateFresh(f) * width.jitter.spread.result * width.jitter.base.result;
}

void ZOR_VGeom2D_Stripe::ComputeCentre() {
  if (!Centre()) return;
  // Not every curve owns an offsetter, hence the test. The offset is per side, so a base value of
  // 20 computes layers out to 10.
  if (ZOR_CurveOffsetMaker* offsetter = Centre()->Curve().GetOffsetMakerAlt())
    offsetter->Compute(static_cast<float>(width.jitter.base.value) * 0.5f);
}

bool ZOR_VGeom2D_Stripe::PointAtFraction(float f, float v, Vec3& outPoint, Vec3* outDirection) const {
  if (!Centre()) return false;
  // Signed distance from the centre line: with a width of 20, v = 0 gives -10, 0.5 gives 0 and
  // 0.75 gives +5.
  const float across = WidthAt(f) * (v - 0.5f);
  // What the centre answers does not count: past the end of its curve it writes
  // the end point and answers false, and that point is the stripe's. Only a
  // centre that writes no point at all (a band without layers, or an offset
  // beyond it) leaves the stripe without one.
  Vec3 point;
  bool written = false;
  Centre()->Curve().TracePoint(Centre()->GetLength() * f, across, point, outDirection, written);
  if (!written) return false;
  outPoint = point;
  if (outDirection) {
    // The curve's direction becomes a sideways one. For a curve running along (1, 0), the result
    // is (0, 1) at zero or negative offsets and (0, -1) at positive ones.
    const Vec3 n = Vec3Normalize(*outDirection);
    *outDirection = {-n.y, n.x, 0};
    if (across > 0) *outDirection = -*outDirection;
  }
  return true;
}

bool ZOR_VGeom2D_Stripe::PointAtUV(Vec2& uv, Vec3& outPoint, Vec3* outDirection) {
  const float s0 = rangeStart.result, s1 = rangeEnd.result;
  // With a range of 0.25 to 0.75, u = 0.5 stays 0.5 and u = 0 becomes 0.25. The caller's uv
  // changes even when no point is found, and passing the same uv again maps it twice.
  uv.x = s0 + (s1 - s0) * uv.x;
  return PointAtFraction(uv.x, uv.y, outPoint, outDirection);
}

bool ZOR_VGeom2D_Stripe::PointAt(float u, float v, Vec3& outPoint, Vec3* outDirection) {
  return PointAtFraction(u, v, outPoint, outDirection);
}

Vec3& ZOR_VGeom2D_Stripe::GetCentre(Vec3& out) const { return Centre() ? Centre()->GetCentre(out) : out; }

Vec3& ZOR_VGeom2D_Stripe::NormalNear(Vec3& out, const Vec3& p) const {
  Vec3 n = p, t{1, 0, 0};
  if (Centre()) NearestOnCurve(Centre()->Curve(), p, n, t);
  if (width.jitter.base.value != 0) {
    // copysign yields 1 or -1, never 0, so a point exactly on the line still gets a normal. With
    // tangent (1, 0), a point above gets (0, 1) and one below (0, -1).
    const float s = std::copysign(1.0f, (p.y - n.y) * t.x - (p.x - n.x) * t.y);
    out = {-t.y * s, t.x * s, 0};
  } else {
    out = {t.y, -t.x, -0.0f};
  }
  return out;
}

bool ZOR_VGeom2D_Stripe::TangentAt(const Vec3& point, const Vec2& uv, Vec3& outTangent) const {
  return Centre() && Centre()->TangentAt(point, uv, outTangent);
}

bool ZOR_VGeom2D_Stripe::IsClosed() const { return Centre() && Centre()->IsClosed(); }
bool ZOR_VGeom2D_Stripe::QueryFlag() const { return Centre() && Centre()->QueryFlag(); }
float ZOR_VGeom2D_Stripe::ExtentVAt(float u) const { return WidthAt(u); }
float ZOR_VGeom2D_Stripe::ExtentU(float) const { return Centre() ? Centre()->GetLength() : 0.0f; }

void ZOR_VGeom2D_Stripe::Load(TQ_IOF_Archive& archive, uint32_t version) {
  centreCurve.Load(archive);
  width.Load(archive);
  // Needs both the curve and the width, so it follows their loads.
  ComputeCentre();
  // A version 1 record holds no range, so both ends keep their present values.
  if (version > 1) {
    rangeStart.LoadNotifying(archive);
    rangeEnd.LoadNotifying(archive);
  }
  LoadFields(archive);
}

bool ZOR_VGeom2D_Stripe::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  centreCurve.Save(archive);
  width.Save(archive);
  rangeStart.Save(archive);
  rangeEnd.Save(archive);
  SaveFields(archive);
  return true;
}

}  // namespace zor
