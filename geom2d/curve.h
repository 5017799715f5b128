#pragma once
// ZOR_Curve: a curve as a list of samples built from its nodes, with the
// queries every consumer uses (point and tangent at a distance, nearest
// point, length). The node-keeping kinds derive from it.
#include <functional>

#include "geom2d/curve_sample.h"

namespace zor {

class ZOR_CurveOffsetMaker;

class ZOR_Curve {
 public:
  virtual ~ZOR_Curve() = default;

  // The nearest point on the sample polyline; an earlier segment wins ties.
  virtual bool NearestPoint(Vec3 position, Vec3* outPoint, Vec3* outDirection) const;
  virtual float GetLength() const;
  virtual bool PointAt(float distance, float offset, Vec3& outPoint, Vec3* outDirection) const;
  // The unit chord of the segment holding `distance`.
  virtual bool TangentAt(float distance, Vec3& outDirection) const;
  virtual void Rebuild() { samples = Tessellate(density); }
  virtual CurveSamples Tessellate(int density) { return {}; }
  virtual void ForEachSegment(const std::function<void(const Vec3&, const Vec3&)>& fn) const;
  virtual void ForEachSegmentRange(const std::function<void(float, float)>& fn) const;
  virtual ZOR_CurveOffsetMaker* GetOffsetMaker() const { return nullptr; }
  virtual ZOR_CurveOffsetMaker* GetOffsetMakerAlt() const { return nullptr; }

  CurveSamples samples;
  int32_t density = 20;
};

}  // namespace zor
