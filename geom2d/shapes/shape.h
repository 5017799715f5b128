#pragma once
// ZOR_VGeom2D: a stored 2D shape that particle objects sample. Each operation
// has a default here that a kind overrides where it has a rule of its own.
// Angles turn with y pointing down: angle a gives (cos a, -sin a, 0).
#include <functional>
#include <memory>
#include <string_view>

#include "core/io/stored_item.h"
#include "core/math/types.h"
#include "core/params/listeners.h"
#include "core/params/undo_ctrl.h"
#include "core/safe_ptr.h"
#include "geom2d/held_object.h"

namespace zor {

class TQ_IOF_Archive;
class ZOR_VGeom2D_Text;
class ZOR_VGeom2D_Freeform;
class ZOR_VGeom2D_Spiral;
class ZOR_VGeom2D_Sphere;
class ZOR_VGeom2D_Sector;
class ZOR_VGeom2D_Rect;
class ZOR_VGeom2D_Stripe;
class ZOR_VGeom2D_CubicSpline;
class ZOR_VGeom2D_Loop;
class ZOR_VGeom2D_Polyline;
class ZOR_VGeom2D_BSpline;

// One operation per shape kind; the line segment uses VisitPolyline.
class ShapeVisitor {
 public:
  virtual ~ShapeVisitor() = default;
  virtual bool VisitText(ZOR_VGeom2D_Text&) { return false; }
  virtual bool VisitFreeform(ZOR_VGeom2D_Freeform&) { return false; }
  virtual bool VisitSpiral(ZOR_VGeom2D_Spiral&) { return false; }
  virtual bool VisitSphere(ZOR_VGeom2D_Sphere&) { return false; }
  virtual bool VisitSector(ZOR_VGeom2D_Sector&) { return false; }
  virtual bool VisitRect(ZOR_VGeom2D_Rect&) { return false; }
  virtual bool VisitStripe(ZOR_VGeom2D_Stripe&) { return false; }
  virtual bool VisitCubicSpline(ZOR_VGeom2D_CubicSpline&) { return false; }
  virtual bool VisitLoop(ZOR_VGeom2D_Loop&) { return false; }
  virtual bool VisitPolyline(ZOR_VGeom2D_Polyline&) { return false; }
  virtual bool VisitBSpline(ZOR_VGeom2D_BSpline&) { return false; }
};

// Called when a connected shape parameter changes.
using ShapeCallback = std::function<void()>;

class ZOR_VGeom2D : public TQ_IOF_Item {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGeom2D";
  static constexpr uint32_t kVersion = 1;

  ZOR_VGeom2D() = default;

  virtual const char* GetClassNameA() const = 0;
  // A new shape of the same kind with copies of the parameters.
  virtual std::unique_ptr<ZOR_VGeom2D> Clone() const = 0;
  // Spans the shape between two points (z is not used); false when the kind cannot.
  virtual bool InitFromSegment(float x0, float y0, float z0, float x1, float y1, float z1) { return false; }
  virtual bool GetBounds(Vec3& outMin, Vec3& outMax) const { return false; }
  // Draws u, then v, writes them to outUV and answers PointAtUV there.
  virtual bool RandomPoint(Vec3& outPoint, Vec2& outUV);
  // The point at (u, v); false, with nothing written, when there is none. A
  // kind that maps u may write the mapped u back. The sphere answers true and
  // writes nothing, and most kinds leave the direction unwritten: callers give
  // both the value they mean to read then.
  virtual bool PointAtUV(Vec2& uv, Vec3& outPoint, Vec3* outDirection) = 0;
  virtual bool PointAt(float u, float v, Vec3& outPoint, Vec3* outDirection);
  virtual bool Contains(const Vec3& point) const { return false; }
  virtual bool ClipToBorder(const Vec3& point, const Vec3& direction, Vec3& outPoint) const { return false; }
  // One draw: a unit direction in the plane.
  virtual Vec3& RandomDirection(Vec3& out) const;
  virtual Vec3& GetCentre(Vec3& out) const = 0;
  virtual Vec3& NormalNear(Vec3& out, const Vec3& point) const;
  virtual bool HasUVMapping() const { return true; }
  // TangentAt turned to (-t.y, t.x, 0); false when there is no tangent.
  virtual bool NormalAt(const Vec3& point, const Vec2& uv, Vec3& outTangent, Vec3& outNormal) const;
  // The direction of increasing u; false, nothing written, when there is none.
  virtual bool TangentAt(const Vec3& point, const Vec2& uv, Vec3& outTangent) const { return false; }
  virtual bool IsClosed() const { return false; }
  virtual bool QueryFlag() const { return false; }
  virtual float ExtentVAt(float u) const { return 0; }
  virtual float ExtentU(float v) const { return 0; }
  virtual bool Accept(ShapeVisitor& visitor) { return false; }
  // Makes `callback` run on each change of the parameters the kind connects.
  virtual void ConnectParamCallbacks(OwningControlList& list, const ShapeCallback& callback) {}

 protected:
  ZOR_VGeom2D(const ZOR_VGeom2D&) : TQ_IOF_Item() {}
  // The closing level every shape record ends with: "ZOR_VGeom2D", version 1.
  static void SaveFields(TQ_IOF_Archive& archive);
  static void LoadFields(TQ_IOF_Archive& archive);
};

// A new shape of the class registered under `name` with its defaults, or null.
std::unique_ptr<ZOR_VGeom2D> CreateVGeom2DByName(const char* name);

// Adds to `list` a listener of `param` that runs `callback` on each change.
void ConnectShapeParam(OwningControlList& list, MediaParam& param, const ShapeCallback& callback);

// A parameter holding a shared shape; empty at construction.
template <class T>
class ZOR_SmartGeom : public MediaParamT<TQ_SafePtr<T>> {
 public:
  ZOR_SmartGeom() = default;
  ZOR_SmartGeom(const ZOR_SmartGeom&) = default;

  T* Geom() const { return this->value.Get(); }
  // Takes ownership of `shape`; a shape other than the held one replaces it and
  // the listeners are told.
  void SetGeom(std::unique_ptr<T> shape) { ReplaceHeld<T>(*this, std::move(shape)); }
  // One shape object through the shape registry; a shape of another kind
  // leaves the parameter empty.
  void Load(TQ_IOF_Archive& archive);
  // An empty parameter is written as a polyline without nodes, a shape of
  // either instance's kind.
  void Save(TQ_IOF_Archive& archive) const;
};

}  // namespace zor
