/*
 * Interpolates points with cubic curves and flattens cubic Beziers into point lists. Build solves
 * a tridiagonal system for the curvature at each knot, then derives slopes and third derivatives
 * that Evaluate uses as a Taylor polynomial. The planar curve runs two such splines, one per
 * coordinate, over the point index; add all points, then call Solve, then evaluate. The Bezier
 * function stands apart and uses no spline.
 */
#include "geom2d/spline.h"

#include <limits>

namespace zor {

void CubicSpline1D::Build(const double* t, const double* v, uint32_t n) {
  segments_.clear();
  if (n < 3) return;
  segments_.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    segments_[i].value = v[i];
    segments_[i].knot = t[i];
  }
  segments_[0].secondDerivative = 0;

  // The forward sweep expresses each second derivative through the next: M[i] = alpha[i] * M[i +
  // 1] + beta[i]. The zeros at index 0 encode the flat first end.
  std::vector<double> alpha(n - 1, 0.0), beta(n - 1, 0.0);
  // Declared outside the loop because the end condition below reuses the last row's values.
  double A = 0, C = 0, F = 0;
  for (uint32_t i = 1; i + 1 < n; ++i) {
    A = t[i] - t[i - 1];
    const double B = t[i + 1] - t[i];
    C = 2 * (A + B);
    F = 6 * ((v[i + 1] - v[i]) / B - (v[i] - v[i - 1]) / A);
    // Knots 0, 1, 2 with values 0, 1, 0 give A = B = 1, C = 4 and F = -12, so z = 4, alpha = -0.25
    // and beta = -3.
    const double z = A * alpha[i - 1] + C;
    alpha[i] = -B / z;
    beta[i] = (F - A * beta[i - 1]) / z;
  }
  // Continuing that example: (-12 + 3) / (4 - 0.25) = -2.4, and back substitution gives -2.4 at
  // the middle knot too.
  segments_[n - 1].secondDerivative = (F - A * beta[n - 2]) / (C + A * alpha[n - 2]);
  for (uint32_t i = n - 2; i >= 1; --i)
    segments_[i].secondDerivative = alpha[i] * segments_[i + 1].secondDerivative + beta[i];
  for (uint32_t i = n - 1; i >= 1; --i) {
    Segment& s = segments_[i];
    const Segment& p = segments_[i - 1];
    // Repeated knots would make h zero and divide by it.
    const double h = s.knot - p.knot;
    s.thirdDerivative = (s.secondDerivative - p.secondDerivative) / h;
    s.slope = h * (2 * s.secondDerivative + p.secondDerivative) / 6 + (s.value - p.value) / h;
  }
}

double CubicSpline1D::Evaluate(double x) const {
  if (segments_.empty()) return std::numeric_limits<double>::quiet_NaN();
  const uint32_t n = static_cast<uint32_t>(segments_.size());
  uint32_t k;
  if (x <= segments_[0].knot) {
    k = 1;
  } else if (x >= segments_[n - 1].knot) {
    k = n - 1;
  } else {
    uint32_t lo = 0, hi = n - 1;
    // Keeps knot[lo] < x <= knot[hi], so the search ends on the interval whose right knot is hi.
    while (lo + 1 < hi) {
      const uint32_t mid = lo + (hi - lo) / 2;
      if (x <= segments_[mid].knot)
        hi = mid;
      else
        lo = mid;
    }
    k = hi;
  }
  const Segment& s = segments_[k];
  // Each cubic is expanded about its right knot, so dx is zero or negative inside the knots.
  const double dx = x - s.knot;
  return ((s.thirdDerivative * dx / 6 + s.secondDerivative / 2) * dx + s.slope) * dx + s.value;
}

void ParamCubicSpline::AddPoint(float x, float y) {
  xs_.push_back(x);
  ys_.push_back(y);
  // The index serves as knot, so even coinciding points keep the knots strictly increasing.
  ts_.push_back(static_cast<double>(ts_.size()));
}

void ParamCubicSpline::Solve() {
  const auto n = static_cast<uint32_t>(ts_.size());
  xSpline_.Build(ts_.data(), xs_.data(), n);
  ySpline_.Build(ts_.data(), ys_.data(), n);
}

// With five points, s = 0.5 gives t = 2, the third point. One or two points leave both splines
// empty, so x and y are NaN.
Vec3 ParamCubicSpline::EvalNormalized(float s) const {
  if (ts_.empty()) return {};
  const float t0 = static_cast<float>(ts_.front());
  const float tn = static_cast<float>(ts_.back());
  const float t = t0 + s * (tn - t0);
  return {static_cast<float>(xSpline_.Evaluate(t)), static_cast<float>(ySpline_.Evaluate(t)), 0.0f};
}

void ParamCubicSpline::Sample100(std::vector<Vec3>& out) const {
  if (ts_.empty()) return;
  const double t0 = ts_.front();
  const double end = ts_.back();
  double t = t0;
  if (!(t <= end)) return;
  const double step = (end - t0) / 100.0;
  // 101 iterations at most: the accumulated parameter passes `end` by then
  // (a zero range gives one point).
  for (int i = 0; i <= 100 && end >= t; ++i) {
    out.push_back({static_cast<float>(xSpline_.Evaluate(t)), static_cast<float>(ySpline_.Evaluate(t)), 0.0f});
    // Rounding in this sum can carry t just past the end, which then drops the last point.
    t = t + step;
  }
}

void FlattenCubicBezier(std::vector<Vec3>& points, std::vector<Vec3>& derivatives, Vec3 p0, Vec3 p1,
                        Vec3 p2, Vec3 p3, int n) {
  if (n < 1) return;
  // When chaining segments, the shared joint is not repeated, and its derivative stays that of the
  // earlier segment.
  const int first = (!points.empty() && points.back() == p0) ? 1 : 0;
  if (first > n) return;
  const float inv = 1.0f / static_cast<float>(n);
  for (int i = first; i <= n; ++i) {
    const float r = static_cast<float>(i) * inv;
    const float u = 1.0f - r;
    const float b0 = u * u * u, b1 = 3 * r * u * u, b2 = 3 * r * r * u, b3 = r * r * r;
    points.push_back({p0.x * b0 + p1.x * b1 + p2.x * b2 + p3.x * b3, p0.y * b0 + p1.y * b1 + p2.y * b2 + p3.y * b3,
                      p0.z * b0 + p1.z * b1 + p2.z * b2 + p3.z * b3});
    // Derivatives are taken with respect to r and not normalised; at r = 0.5 the weights are 0.75,
    // 1.5 and 0.75.
    const float d0 = 3 * u * u, d1 = 6 * r * u, d2 = 3 * r * r;
    derivatives.push_back({(p1.x - p0.x) * d0 + (p2.x - p1.x) * d1 + (p3.x - p2.x) * d2,
                           (p1.y - p0.y) * d0 + (p2.y - p1.y) * d1 + (p3.y - p2.y) * d2,
                           (p1.z - p0.z) * d0 + (p2.z - p1.z) * d1 + (p3.z - p2.z) * d2});
  }
}

}  // namespace zor
