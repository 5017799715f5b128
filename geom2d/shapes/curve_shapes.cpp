/*
 * Answers shape queries through the embedded curve by turning u into a distance along it, and
 * handles conversion between curve kinds, the curve level of the stored record and a few
 * kind-specific overrides. Nearest-point queries use the curve's own samples first and fall back
 * to its segments. In the stored record, each load must consume levels in the order the matching
 * save wrote them.
 */
#include "geom2d/shapes/curve_shapes.h"

#include <algorithm>
#include <limits>

#include "core/io/archive.h"
#include "core/math/vector.h"

namespace zor {

bool ZOR_VGeom2D_Curve::PointAtUV(Vec2& uv, Vec3& outPoint, Vec3* outDirection) {
  // At length 200, u = 0.25 asks for the point at distance 50; offset 0 stays on the curve itself.
  return Curve().PointAt(GetLength() * uv.x, 0, outPoint, outDirection);
}

Vec3& ZOR_VGeom2D_Curve::GetCentre(Vec3& out) const {
  Vec3 direction;
  // The centre is the halfway point by length, not the middle of the bounding box.
  Curve().PointAt(GetLength() * 0.5f, 0, out, &direction);
  return out;
}

bool ZOR_VGeom2D_Curve::TangentAt(const Vec3&, const Vec2& uv, Vec3& outTangent) const {
  return Curve().TangentAt(GetLength() * uv.x, outTangent);
}

Vec3& ZOR_VGeom2D_Curve::NormalNear(Vec3& out, const Vec3& point) const {
  // If no tangent is written, the starting value makes the result (0, -1, -0).
  Vec3 nearest, t{1, 0, 0};
  NearestOnCurve(Curve(), point, nearest, t);
  out = {t.y, -t.x, -0.0f};
  return out;
}

bool NearestOnCurve(const ZOR_Curve& curve, const Vec3& point, Vec3& outNearest, Vec3& outTangent) {
  if (curve.NearestPoint(point, &outNearest, &outTangent)) return true;
  // Curves that keep no samples: the nearest of the segments they offer.
  float best = std::numeric_limits<float>::infinity();
  curve.ForEachSegment([&](const Vec3& a, const Vec3& b) {
    const Vec3 d{b.x - a.x, b.y - a.y, 0};
    const float lengthSq = d.x * d.x + d.y * d.y;
    // Skips segments of zero length, which would divide by zero below; the negated test also
    // rejects NaN.
    if (!(lengthSq > 0)) return;
    // The clamp keeps the foot on the segment. For a = (0, 0), b = (10, 0) and point (13, 4), 130
    // / 100 = 1.3 becomes 1, so q is (10, 0) and distanceSq is 25.
    const float t = std::clamp(((point.x - a.x) * d.x + (point.y - a.y) * d.y) / lengthSq, 0.0f, 1.0f);
    const Vec3 q{a.x + d.x * t, a.y + d.y * t, a.z};
    const float distanceSq = (point.x - q.x) * (point.x - q.x) + (point.y - q.y) * (point.y - q.y);
    // On a tie the earlier segment wins, so at a shared corner the tangent is that of the incoming
    // segment.
    if (distanceSq < best) {
      best = distanceSq;
      outNearest = q;
      outTangent = Vec3Normalize(d);
    }
  });
  return best < std::numeric_limits<float>::infinity();
}

void ZOR_VGeom2D_Curve::SaveFields(TQ_IOF_Archive& archive) {
  archive.WriteLevelHeader(kStoredName, kVersion);
  ZOR_VGeom2D::SaveFields(archive);
}

void ZOR_VGeom2D_Curve::LoadFields(TQ_IOF_Archive& archive) {
  if (archive.ReadLevelHeader() < 2) {
    // The old value is dropped; reading it only moves the archive on to the base level.
    uint32_t legacy = 0;
    archive.Read(legacy);
  }
  ZOR_VGeom2D::LoadFields(archive);
}

TQ_SafePtr<ZOR_VGeom2D_Curve> ZOR_VGeom2D_Curve::ConvertTo(const char* name) const {
  std::unique_ptr<ZOR_VGeom2D> shape = CreateVGeom2DByName(name);
  auto* converted = dynamic_cast<ZOR_VGeom2D_Curve*>(shape.get());
  if (!converted) return {};
  // Ownership passes on only after the cast has succeeded; until then the unique_ptr destroys a
  // shape of the wrong kind.
  shape.release();
  return TQ_SafePtr<ZOR_VGeom2D_Curve>(converted);
}

TQ_SafePtr<ZOR_VGeom2D_Curve> ZOR_VGeom2D_NodeDefined::ConvertTo(const char* name) const {
  TQ_SafePtr<ZOR_VGeom2D_Curve> converted = ZOR_VGeom2D_Curve::ConvertTo(name);
  // GetNode returns null past the last node, which ends the loop. Nodes are added without a
  // rebuild.
  if (auto* target = dynamic_cast<ZOR_VGeom2D_NodeDefined*>(converted.Get()))
    for (int32_t i = 0; const DX_BSplinePnt* node = GetNode(i); ++i) target->AddNode(node);
  return converted;
}

bool ZOR_VGeom2D_Polyline::GetBounds(Vec3& outMin, Vec3& outMax) const {
  if (curve.PointCount() == 0) return false;
  // Both corners start at the first node, so a single node gives a box of zero size.
  outMin = outMax = GetNode(0)->value;
  for (int32_t i = 1; i < curve.PointCount(); ++i) {
    const Vec3& p = GetNode(i)->value;
    outMax.x = std::max(outMax.x, p.x);
    outMin.x = std::min(outMin.x, p.x);
    outMax.y = std::max(outMax.y, p.y);
    outMin.y = std::min(outMin.y, p.y);
  }
  return true;
}

void ZOR_VGeom2D_LineSegment::Load(TQ_IOF_Archive& archive, uint32_t version) {
  // Save writes two headers, the segment's and the polyline's. This reads the second; the first
  // must have been read before the call.
  archive.ReadLevelHeader();
  ZOR_VGeom2D_Polyline::Load(archive, version);
}

bool ZOR_VGeom2D_LineSegment::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return ZOR_VGeom2D_Polyline::Save(archive);
}

bool ZOR_VGeom2D_BSpline::InitFromSegment(float x0, float y0, float z0, float x1, float y1, float z1) {
  const Vec3 d{x1 - x0, y1 - y0, z1 - z0};
  auto* a = new DX_BSplinePnt(x0, y0);
  auto* b = new DX_BSplinePnt(x1, y1);
  // Handles are relative to their node: for x from 0 to 10 they are 3 and -3, which puts the inner
  // control points at 3 and 7.
  a->forwardHandle.AssignValue(d * 0.3f);
  b->backwardHandle.AssignValue(d * -0.3f);
  curve.nodes.value.push_back(TQ_SafePtr<DX_BSplinePnt>(a));
  curve.nodes.value.push_back(TQ_SafePtr<DX_BSplinePnt>(b));
  curve.Rebuild();
  return true;
}

}  // namespace zor
