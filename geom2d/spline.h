#pragma once
// Cubic splines through points (double precision) and cubic Bezier
// flattening (single precision).
#include <cstdint>
#include <vector>

#include "core/math/types.h"

namespace zor {

// A cubic spline of one coordinate over strictly increasing knots. Only the
// first knot has zero curvature; the last end condition follows from the
// last row of the sweep, so symmetric data give an asymmetric curve.
class CubicSpline1D {
 public:
  struct Segment {
    double value = 0;             // at the knot
    double slope = 0;             // at the knot
    double secondDerivative = 0;  // at the knot
    double thirdDerivative = 0;   // on the interval ending at the knot
    double knot = 0;
  };

  // Builds n segments; needs n >= 3 and increasing knots. With fewer knots
  // the spline stays empty and evaluates to NaN.
  void Build(const double* knots, const double* values, uint32_t n);
  // NaN before a successful Build; outside the knots the end cubics extend.
  double Evaluate(double x) const;

  const std::vector<Segment>& Segments() const { return segments_; }

 private:
  std::vector<Segment> segments_;
};

// A planar curve through points, parameterised by the point index.
class ParamCubicSpline {
 public:
  void AddPoint(float x, float y);
  void Solve();
  // s = 0 gives the first point, s = 1 the last; s is not clamped.
  Vec3 EvalNormalized(float s) const;
  // Appends 100 or 101 points at equal parameter steps over the whole range.
  void Sample100(std::vector<Vec3>& out) const;

  const CubicSpline1D& XSpline() const { return xSpline_; }
  const CubicSpline1D& YSpline() const { return ySpline_; }

 private:
  CubicSpline1D xSpline_, ySpline_;
  std::vector<double> xs_, ys_, ts_;
};

// Appends n + 1 points of the Bezier p0..p3 and their derivatives, or n when
// the last point already in `points` equals p0 exactly. Nothing for n < 1.
void FlattenCubicBezier(std::vector<Vec3>& points, std::vector<Vec3>& derivatives, Vec3 p0, Vec3 p1,
                        Vec3 p2, Vec3 p3, int n);

}  // namespace zor
