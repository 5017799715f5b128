/*
 * Supplies the default shape operations, creation by class name, change listeners for shape
 * parameters, and storage of a parameter that holds a shape. The random and fixed-point defaults
 * both lead to the kind's PointAtUV, and the default normal is derived from its TangentAt.
 */
#include "geom2d/shapes/shape.h"

#include <cmath>

#include "core/io/archive.h"
#include "core/io/registry.h"
#include "core/random.h"
#include "geom2d/shapes/curve_shapes.h"

namespace zor {

bool ZOR_VGeom2D::RandomPoint(Vec3& outPoint, Vec2& outUV) {
  outUV.x = RandUnit();
  outUV.y = RandUnit();
  // outUV is passed on directly, so it ends up with the mapped u if the kind writes one, and holds
  // the draws even when the answer is false.
  return PointAtUV(outUV, outPoint, nullptr);
}

bool ZOR_VGeom2D::PointAt(float u, float v, Vec3& outPoint, Vec3* outDirection) {
  // A local copy takes any u the kind writes back; the caller does not see it.
  Vec2 uv{u, v};
  return PointAtUV(uv, outPoint, outDirection);
}

Vec3& ZOR_VGeom2D::RandomDirection(Vec3& out) const {
  const float a = RandUnit() * 6.2831855f;
  out = {std::cos(a), -std::sin(a), 0};
  return out;
}

Vec3& ZOR_VGeom2D::NormalNear(Vec3& out, const Vec3&) const {
  out = {1, 0, 0};
  return out;
}

bool ZOR_VGeom2D::NormalAt(const Vec3& point, const Vec2& uv, Vec3& outTangent, Vec3& outNormal) const {
  if (!TangentAt(point, uv, outTangent)) return false;
  outNormal = {-outTangent.y, outTangent.x, 0};
  return true;
}

void ZOR_VGeom2D::SaveFields(TQ_IOF_Archive& archive) { archive.WriteLevelHeader(kStoredName, kVersion); }
void ZOR_VGeom2D::LoadFields(TQ_IOF_Archive& archive) { archive.ReadLevelHeader(); }

std::unique_ptr<ZOR_VGeom2D> CreateVGeom2DByName(const char* name) {
  return CreateByAsciiName<ZOR_VGeom2D>(name);
}

namespace {
// Keeps its own copy of the callback, so the one handed to ConnectShapeParam need not outlive the
// call.
class ShapeParamListener final : public MediaControlT<MediaParam> {
 public:
  ShapeParamListener(MediaParam& param, ShapeCallback callback)
      : MediaControlT<MediaParam>(&param), callback_(std::move(callback)) {}
  void OnChange(MediaControl*) override { callback_(); }

 private:
  ShapeCallback callback_;
};
}  // namespace

void ConnectShapeParam(OwningControlList& list, MediaParam& param, const ShapeCallback& callback) {
  list.Add(std::make_unique<ShapeParamListener>(param, callback));
}

template <class T>
void ZOR_SmartGeom<T>::Load(TQ_IOF_Archive& archive) {
  std::unique_ptr<ZOR_VGeom2D> read = archive.ReadObject<ZOR_VGeom2D>();
  std::unique_ptr<T> shape;
  if (auto* wanted = dynamic_cast<T*>(read.get())) {
    // Ownership moves only after the cast succeeds, so the object has one owner throughout. On a
    // mismatch `read` still owns it and destroys it on return, while SetGeom receives null.
    read.release();
    shape.reset(wanted);
  }
  SetGeom(std::move(shape));
}

template <class T>
void ZOR_SmartGeom<T>::Save(TQ_IOF_Archive& archive) const {
  SaveHeldOr<ZOR_VGeom2D_Polyline>(archive, Geom());
}

// Load and Save are defined in this source file, so each T whose Load or Save is used elsewhere
// needs an instantiation here to link.
template class ZOR_SmartGeom<ZOR_VGeom2D>;
template class ZOR_SmartGeom<ZOR_VGeom2D_Curve>;

}  // namespace zor
