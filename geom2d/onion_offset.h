#pragma once
// ZOR_OnionOffseter: widens an open polyline into a band layer by layer.
// Each side is a list of layers, the first the simplified input, each next
// one the previous layer's wavefront moved out until two of its vertices
// meet or the half-width is reached. Convex corners are rounded by fans,
// concave ones move along their bisector.
#include <vector>

#include "geom2d/offset_maker.h"
#include "geom2d/skeleton_edge.h"

namespace zor {

struct OnionSegment {
  Vec2 start;
  Vec2 direction;  // unit, or zero
  float length = 0;
  float cumulativeLength = 0;  // from the layer's start to this segment's end
  float turn = 0;              // cross(previous direction, direction); 0 for the first
};

struct OnionLayer {
  std::vector<OnionSegment> segments;
  float remaining = 0;  // half-width still to go; the layer lies at halfWidth - remaining
  float Length() const { return segments.empty() ? 0.0f : segments.back().cumulativeLength; }
};

class ZOR_OnionOffseter : public ZOR_PointCurveOffseter {
 public:
  void Compute(float halfWidth) override;
  // The length of the simplified base line.
  float GetLength() const override;
  TQ_SafePtr<ZOR_StripeTracer> CreateTracer() override;

  // Left layers lie on the (d.y, -d.x) side of the input; right layers are
  // built on the reversed points and lie on the other side.
  const std::vector<OnionLayer>& LeftLayers() const { return left_; }
  const std::vector<OnionLayer>& RightLayers() const { return right_; }

 private:
  std::vector<OnionLayer> left_, right_;
};

// Reads the layers of its offsetter live; it must not outlive it.
class ZOR_OnionTracer : public ZOR_StripeTracer {
 public:
  explicit ZOR_OnionTracer(const ZOR_OnionOffseter& offsetter) : o_(offsetter) {}
  bool NextBasePoint(uint32_t& cursor, Vec3& out) override;
  bool NextLeftEdgePoint(uint32_t& cursor, Vec3& out) override;
  bool NextRightEdgePoint(uint32_t& cursor, Vec3& out) override;
  // Interpolates between the two layers around the offset `across`
  // (negative: the right side); every layer is parameterised in proportion
  // to its own length. The direction is the layer's normal.
  bool TracePoint(float along, float across, Vec3& outPoint, Vec3* outDirection, bool& written) override;

 private:
  const ZOR_OnionOffseter& o_;
};

}  // namespace zor
