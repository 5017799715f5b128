#pragma once
// ZOR_LoopZerroLine: a closed polyline treated as a band of no width, and
// its tracer, which finds points by distance around the loop.
#include <vector>

#include "geom2d/offset_maker.h"

namespace zor {

class ZOR_LoopZerroLine : public ZOR_CurveOffsetMaker {
 public:
  void SetPoints(uint32_t count, const PointAccessor& accessor) override;
  void Compute(float halfWidth) override {}  // the band has no width
  // The perimeter.
  float GetLength() const override { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
  TQ_SafePtr<ZOR_StripeTracer> CreateTracer() override;

  const std::vector<Vec2>& Points() const { return points_; }
  // Unit direction of edge i, from point i to point (i + 1) mod n; zero for
  // an edge of length 0.
  const std::vector<Vec2>& Directions() const { return directions_; }
  const std::vector<float>& Lengths() const { return lengths_; }
  // n + 1 values: 0, then the running sum of the edge lengths.
  const std::vector<float>& Cumulative() const { return cumulative_; }

 private:
  std::vector<Vec2> points_, directions_;
  std::vector<float> lengths_, cumulative_;
};

// Reads its loop live; it must not outlive it.
class ZOR_LoopTracer : public ZOR_StripeTracer {
 public:
  explicit ZOR_LoopTracer(const ZOR_LoopZerroLine& loop) : loop_(loop) {}
  // The corners in order, then the first corner again.
  bool NextBasePoint(uint32_t& cursor, Vec3& out) override;
  // `across` is ignored; the direction is the edge's (d.y, -d.x). A distance
  // outside [0, perimeter] wraps, keeping its sign. A point is always written,
  // the origin where none lies.
  bool TracePoint(float along, float across, Vec3& outPoint, Vec3* outDirection, bool& written) override;

 private:
  const ZOR_LoopZerroLine& loop_;
};

}  // namespace zor
