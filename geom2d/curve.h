#pragma once
// ZOR_Curve: a curve as a list of samples built from its nodes, with the
// queries every consumer uses (point and tangent at a distance, nearest
// point, length). The node-keeping kinds derive from it.
#include <functional>

#include "core/params/media_param.h"
#include "geom2d/curve_sample.h"

namespace zor {

class ZOR_CurveOffsetMaker;
class DX_SmartPnt;

// A curve is a parameter: editing its nodes tells its listeners. Edits leave
// the samples stale until the owner calls Rebuild.
class ZOR_Curve : public MediaParam {
 public:
  ZOR_Curve() = default;
  // Copies the samples and the density, never the listeners.
  ZOR_Curve(const ZOR_Curve& other) : MediaParam(), samples(other.samples), density(other.density) {}

  virtual int32_t PointCount() const = 0;
  // Null for an index outside the nodes.
  virtual DX_SmartPnt* GetPoint(int32_t index) const = 0;
  // A new node of the curve's node class at the source's position.
  virtual DX_SmartPnt* AddPoint(const DX_SmartPnt& source, MediaControl* sender) = 0;
  virtual DX_SmartPnt* InsertPoint(int32_t index, const DX_SmartPnt& source, MediaControl* sender) = 0;
  virtual void RemovePoint(int32_t index, MediaControl* sender) = 0;

  // The nearest point on the sample polyline; an earlier segment wins ties.
  virtual bool NearestPoint(Vec3 position, Vec3* outPoint, Vec3* outDirection) const;
  virtual float GetLength() const;
  bool PointAt(float distance, float offset, Vec3& outPoint, Vec3* outDirection) const {
    bool written = false;
    return TracePoint(distance, offset, outPoint, outDirection, written);
  }
  // The same, telling in `written` whether outPoint was written: past the end
  // the end point is written and the answer is false; a curve that offsets
  // itself may write nothing.
  virtual bool TracePoint(float distance, float offset, Vec3& outPoint, Vec3* outDirection, bool& written) const;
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
