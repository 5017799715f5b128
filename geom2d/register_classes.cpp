/*
 * Ties the concrete shape, figure and gradient classes to the base class they are registered
 * under, after the graph classes have been registered. Creation by name depends on these entries:
 * ZOR_VGeom2D_Curve::ConvertTo, for one, makes its target from a registered name.
 */
#include "geom2d/register_classes.h"

#include "core/graphs/value_graph.h"
#include "core/io/registry.h"
#include "geom2d/figures/emission_figure.h"
#include "geom2d/gradients/gradient.h"
#include "geom2d/shapes/curve_shapes.h"
#include "geom2d/shapes/figure_shapes.h"
#include "geom2d/shapes/freeform_shapes.h"
#include "geom2d/shapes/stripe_shape.h"

namespace zor {

bool RegisterGeom2dClasses() {
  RegisterGraphClasses();
  // ZOR_VGeom2D_Curve has a stored name too but stays out of this list: it is abstract, and its
  // name only heads a level inside the records of its subclasses.
  RegisterStoredClass<ZOR_VGeom2D_Polyline, ZOR_VGeom2D>();
  RegisterStoredClass<ZOR_VGeom2D_LineSegment, ZOR_VGeom2D>();
  RegisterStoredClass<ZOR_VGeom2D_CubicSpline, ZOR_VGeom2D>();
  RegisterStoredClass<ZOR_VGeom2D_Loop, ZOR_VGeom2D>();
  RegisterStoredClass<ZOR_VGeom2D_BSpline, ZOR_VGeom2D>();
  RegisterStoredClass<ZOR_VGeom2D_Rect, ZOR_VGeom2D>();
  RegisterStoredClass<ZOR_VGeom2D_Sector, ZOR_VGeom2D>();
  RegisterStoredClass<ZOR_VGeom2D_Spiral, ZOR_VGeom2D>();
  RegisterStoredClass<ZOR_VGeom2D_Sphere, ZOR_VGeom2D>();
  RegisterStoredClass<ZOR_VGeom2D_Stripe, ZOR_VGeom2D>();
  RegisterStoredClass<ZOR_VGeom2D_Freeform, ZOR_VGeom2D>();
  RegisterStoredClass<ZOR_VGeom2D_Text, ZOR_VGeom2D>();
  RegisterStoredClass<ZOR_VFigure_Rect, ZOR_VFigure>();
  RegisterStoredClass<ZOR_VFigure_Sector, ZOR_VFigure>();
  RegisterStoredClass<ZOR_VFigure_BSpline, ZOR_VFigure>();
  RegisterStoredClass<ZOR_VGradient_Linear, ZOR_VGradient>();
  RegisterStoredClass<ZOR_VGradient_Circular, ZOR_VGradient>();
  return true;
}

}  // namespace zor
