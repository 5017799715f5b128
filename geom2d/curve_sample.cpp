/*
 * Turns node positions into samples by three routes: straight chords, a cubic spline or a Bezier
 * chain. Each route places the positions first and then calls ComputeSampleLengths, which the
 * distance queries depend on. Tangents are filled by the polyline and Bezier routes.
 */
#include "geom2d/curve_sample.h"

#include "geom2d/spline.h"
#include "geom2d/vec_ops.h"

namespace zor {

// Lengths sit on the sample that starts a segment: points at x = 0, 3, 7 give segment lengths 3,
// 4, 0 and cumulative lengths 3, 7, 0. The last sample starts no segment, so the total is read
// from the one before it.
void ComputeSampleLengths(CurveSamples& samples) {
  float total = 0;
  for (size_t j = 1; j < samples.size(); ++j) {
    CurveSample& prev = samples[j - 1];
    prev.segmentLength = Length(samples[j].position - prev.position);
    total += prev.segmentLength;
    prev.cumulativeLength = total;
  }
  if (!samples.empty()) {
    samples.back().segmentLength = 0;
    samples.back().cumulativeLength = 0;
  }
}

CurveSamples PolylineSamples(const std::vector<Vec3>& points) {
  CurveSamples samples(points.size());
  for (size_t k = 0; k < points.size(); ++k) samples[k].position = points[k];
  ComputeSampleLengths(samples);
  // Unit chords first; a zero-length chord keeps a zero tangent.
  for (size_t k = 1; k < samples.size(); ++k) {
    const float len = samples[k - 1].segmentLength;
    samples[k - 1].tangent = len > 0 ? (samples[k].position - samples[k - 1].position) * (1.0f / len) : Vec3{};
  }
  // Then, from the end, each point but the first bisects its two chords; the
  // last point takes the last chord.
  if (samples.size() >= 2) {
    // Going backwards keeps samples[k - 1] a raw chord when it is added; a forward pass would
    // blend in tangents already bisected. Chords (1,0) and (0,1) meet in about (0.707,0.707).
    for (size_t k = samples.size() - 1; k >= 1; --k)
      samples[k].tangent = Normalized(samples[k].tangent + samples[k - 1].tangent);
  }
  return samples;
}

CurveSamples CubicSplineSamples(const std::vector<Vec3>& points, int density) {
  if (points.size() <= 2) return PolylineSamples(points);
  ParamCubicSpline spline;
  // Only x and y enter the spline; the z of the points is dropped.
  for (const Vec3& p : points) spline.AddPoint(p.x, p.y);
  spline.Solve();
  // n counts intervals, hence the extra sample: 3 points at density 20 give 60 intervals and 61
  // samples, with the parameter reaching both 0 and 1.
  const int n = static_cast<int>(points.size()) * (density < 1 ? 1 : density);
  CurveSamples samples(static_cast<size_t>(n) + 1);
  for (int i = 0; i <= n; ++i)
    samples[i].position = spline.EvalNormalized(static_cast<float>(i) / static_cast<float>(n));
  ComputeSampleLengths(samples);
  return samples;
}

CurveSamples BezierChainSamples(const std::vector<BezierNode>& nodes, int steps, bool reverse) {
  if (nodes.empty()) return {};
  // A lone node has no direction of its own, so it gets the x axis and zero lengths.
  if (nodes.size() == 1) return {CurveSample{nodes[0].position, {1, 0, 0}, 0, 0}};
  std::vector<Vec3> points, derivatives;
  const size_t m = nodes.size();
  points.reserve((m - 1) * (steps > 0 ? steps : 0) + 1);
  derivatives.reserve(points.capacity());
  auto flatten = [&](const BezierNode& from, const BezierNode& to) {
    FlattenCubicBezier(points, derivatives, from.position, from.position + from.forwardHandle,
                       to.position + to.backwardHandle, to.position, steps);
  };
  // Swapping the end points and the two control points traces the same cubic from its far end, so
  // derivatives also point along the reversed walk.
  auto flattenReversed = [&](const BezierNode& from, const BezierNode& to) {
    FlattenCubicBezier(points, derivatives, to.position, to.position + to.backwardHandle,
                       from.position + from.forwardHandle, from.position, steps);
  };
  if (reverse) {
    for (size_t i = m - 1; i >= 1; --i) flattenReversed(nodes[i - 1], nodes[i]);
  } else {
    for (size_t i = 1; i < m; ++i) flatten(nodes[i - 1], nodes[i]);
  }
  CurveSamples samples(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    samples[i].position = points[i];
    samples[i].tangent = Normalized(derivatives[i]);
  }
  ComputeSampleLengths(samples);
  return samples;
}

}  // namespace zor
