#pragma once
// The interfaces of curve offsetting: an offsetter widens a polyline into a
// band, a tracer answers points in the band, a mesh builder writes it into
// vertex and index buffers.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/math/types.h"
#include "core/safe_ptr.h"
#include "geom2d/ribbon_buffers.h"

namespace zor {

class ZOR_StripeTracer {
 public:
  virtual ~ZOR_StripeTracer() = default;
  // Cursors start at 0; each successful call advances them.
  virtual bool NextBasePoint(uint32_t& cursor, Vec3& out) = 0;
  virtual bool NextLeftEdgePoint(uint32_t& cursor, Vec3& out) { return false; }
  virtual bool NextRightEdgePoint(uint32_t& cursor, Vec3& out) { return false; }
  // The point `along` the base line, moved `across` to the side of its sign.
  bool PointAt(float along, float across, Vec3& outPoint, Vec3* outDirection) {
    bool written = false;
    return TracePoint(along, across, outPoint, outDirection, written);
  }
  // The same, telling in `written` whether outPoint was written: a false
  // answer may still have written a point, a true one always did.
  virtual bool TracePoint(float along, float across, Vec3& outPoint, Vec3* outDirection, bool& written) = 0;
};

// Per input point: the half-width of the ribbon there and its colour.
using RibbonAttributes = std::function<void(uint32_t index, float& width, uint32_t& colour)>;

class ZOR_StripeMeshBuilder {
 public:
  virtual ~ZOR_StripeMeshBuilder() = default;
  // Appends the ribbon after the triangles and vertices already counted and
  // advances both counts. False when nothing was written.
  virtual bool Build(uint32_t& triangleCount, uint32_t& vertexCount, const RibbonAttributes& attributes) = 0;
};

using PointAccessor = std::function<Vec3(uint32_t index)>;

class ZOR_CurveOffsetMaker {
 public:
  virtual ~ZOR_CurveOffsetMaker() = default;
  // Takes the input polyline (x and y are used).
  virtual void SetPoints(uint32_t count, const PointAccessor& accessor) = 0;
  // Builds the band up to halfWidth on each side.
  virtual void Compute(float halfWidth) = 0;
  virtual float GetLength() const { return 0; }
  virtual TQ_SafePtr<ZOR_StripeMeshBuilder> CreateMeshBuilder(RibbonIndexBuffer& indices,
                                                                   RibbonVertexBuffer& vertices) {
    return {};
  }
  virtual TQ_SafePtr<ZOR_StripeTracer> CreateTracer() { return {}; }
};

// An offsetter that keeps its input points.
class ZOR_PointCurveOffseter : public ZOR_CurveOffsetMaker {
 public:
  void SetPoints(uint32_t count, const PointAccessor& accessor) override;
  // Appends the points that input point `column` has reached at `offset` on
  // one side (nonzero = left). Only the straight skeleton answers.
  virtual void GetOffsetPoints(int side, uint32_t column, float offset, std::vector<Vec3>& out) const {}

  const std::vector<Vec2>& Points() const { return points_; }

 protected:
  std::vector<Vec2> points_;
};

}  // namespace zor
