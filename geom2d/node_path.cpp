/*
 * Turns a path's nodes into curve data: a straight or smoothed control polyline for the general
 * path, Bezier samples for the spline path. AddPoint itself only stores the node and notifies;
 * Rebuild brings the stored curve data up to date.
 */
#include "geom2d/node_path.h"

#include "geom2d/spline.h"

namespace zor {

void ZOR_PathCtrlPoints::Rebuild() {
  controlPolyline.clear();
  const int32_t count = PointCount();
  if (smoothing.value != 0 && count >= 3) {
    ParamCubicSpline spline;
    for (int32_t i = 0; i < count; ++i) spline.AddPoint(GetPoint(i)->value.x, GetPoint(i)->value.y);
    spline.Solve();
    spline.Sample100(controlPolyline);
    return;
  }
  for (int32_t i = 0; i < count; ++i) controlPolyline.push_back(GetPoint(i)->value);
}

void ZOR_PathCtrlPoints::ForEachSegment(const std::function<void(const Vec3&, const Vec3&)>& fn) const {
  for (size_t i = 1; i < controlPolyline.size(); ++i) fn(controlPolyline[i - 1], controlPolyline[i]);
}

CurveSamples SplinePath::Tessellate(int steps, bool reverse) {
  CurveSamples out = BezierChainSamples(BezierNodesOf(nodes), steps, reverse);
  // The length follows the step count of the latest call, even when the caller does not keep the
  // samples.
  length = TotalLength(out);
  return out;
}

DX_BSplinePnt* SplinePath::AddPoint(const DX_SmartPnt& source, MediaControl* sender) {
  auto* node = new DX_BSplinePnt(source);
  // This must precede push_back, after which back() would be the new node itself instead of its
  // predecessor.
  if (!nodes.empty()) ApplyHandleRule(*nodes.back(), *node);
  nodes.push_back(TQ_SafePtr<DX_BSplinePnt>(node));
  NotifyListeners(sender);
  return node;
}

}  // namespace zor
