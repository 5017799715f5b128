#pragma once
// Figure shapes: a rectangle, a ring sector, spiral arms and a sphere-like
// cloud placed around a position.
#include "core/groups/jitter_groups.h"
#include "core/params/scaled_number.h"
#include "geom2d/shapes/shape.h"

namespace zor {

class ZOR_VGeom2D_Figure : public ZOR_VGeom2D {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGeom2D_Figure";
  static constexpr uint32_t kVersion = 1;

  MediaParamT<Vec3> position{Vec3{0, 0, 0}};

  Vec3& GetCentre(Vec3& out) const override { return out = position.value; }

 protected:
  ZOR_VGeom2D_Figure() = default;
  ZOR_VGeom2D_Figure(const ZOR_VGeom2D_Figure&) = default;

  // The figure level: "ZOR_VGeom2D_Figure" v1, the position, then the shape level.
  void SaveFields(TQ_IOF_Archive& archive) const;
  void LoadFields(TQ_IOF_Archive& archive);
  // Connects the position, then `first` and `second`.
  void ConnectThree(OwningControlList& list, const ShapeCallback& callback, MediaParam& first, MediaParam& second);
};

class ZOR_VGeom2D_Rect : public ZOR_VGeom2D_Figure {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGeom2D_Rect";
  static constexpr uint32_t kVersion = 1;

  MediaParamT<uint32_t> width{600};
  MediaParamT<uint32_t> height{400};

  ZOR_VGeom2D_Rect() = default;
  ZOR_VGeom2D_Rect(const ZOR_VGeom2D_Rect&) = default;

  const char* GetClassNameA() const override { return "ZOR_VGeom2D_Rect"; }
  std::unique_ptr<ZOR_VGeom2D> Clone() const override { return std::make_unique<ZOR_VGeom2D_Rect>(*this); }
  // Relative to the centre; z is not written.
  bool GetBounds(Vec3& outMin, Vec3& outMax) const override;
  bool PointAtUV(Vec2& uv, Vec3& outPoint, Vec3* outDirection) override;
  // The border counts as inside; z is ignored.
  bool Contains(const Vec3& point) const override;
  // Moves a point inside along `direction` to the border; false for a point outside.
  bool ClipToBorder(const Vec3& point, const Vec3& direction, Vec3& outPoint) const override;
  // The outward normal of the nearest edge.
  Vec3& NormalNear(Vec3& out, const Vec3& point) const override;
  bool TangentAt(const Vec3&, const Vec2&, Vec3& outTangent) const override;
  float ExtentVAt(float) const override;
  float ExtentU(float) const override;
  bool Accept(ShapeVisitor& visitor) override { return visitor.VisitRect(*this); }
  void ConnectParamCallbacks(OwningControlList& list, const ShapeCallback& callback) override {
    ConnectThree(list, callback, width, height);
  }

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
};

// u runs from the first radius (u = 0) to the second; v across the opening.
class ZOR_VGeom2D_Sector : public ZOR_VGeom2D_Figure {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGeom2D_Sector";
  static constexpr uint32_t kVersion = 1;

  MediaParamT<uint32_t> firstRadius{400};
  MediaParamT<uint32_t> secondRadius{0};
  ZOR_SmartAngle direction{0};
  ZOR_Angle opening{360};

  ZOR_VGeom2D_Sector() = default;
  ZOR_VGeom2D_Sector(const ZOR_VGeom2D_Sector&) = default;

  const char* GetClassNameA() const override { return "ZOR_VGeom2D_Sector"; }
  std::unique_ptr<ZOR_VGeom2D> Clone() const override { return std::make_unique<ZOR_VGeom2D_Sector>(*this); }
  bool PointAtUV(Vec2& uv, Vec3& outPoint, Vec3* outDirection) override;
  // Uniform over the area; the centre when the first radius is 0.
  virtual bool RandomPointInArea(Vec3& outPoint) const;
  // Towards the centre on the inner half of a ring, away from it otherwise.
  Vec3& NormalNear(Vec3& out, const Vec3& point) const override;
  // Towards the centre.
  bool TangentAt(const Vec3& point, const Vec2& uv, Vec3& outTangent) const override;
  bool NormalAt(const Vec3& point, const Vec2& uv, Vec3& outTangent, Vec3& outNormal) const override;
  float ExtentVAt(float u) const override;
  float ExtentU(float) const override;
  bool Accept(ShapeVisitor& visitor) override { return visitor.VisitSector(*this); }
  void ConnectParamCallbacks(OwningControlList& list, const ShapeCallback& callback) override {
    ConnectThree(list, callback, firstRadius, secondRadius);
  }

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
};

// v picks one of the arms and a place across its band; u moves out along it.
class ZOR_VGeom2D_Spiral : public ZOR_VGeom2D_Figure {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGeom2D_Spiral";
  static constexpr uint32_t kVersion = 1;

  MediaParamT<uint32_t> radius{300};
  SpiralParams spiral;

  ZOR_VGeom2D_Spiral() = default;
  ZOR_VGeom2D_Spiral(const ZOR_VGeom2D_Spiral&) = default;

  // Not the stored name, which is "ZOR_VGeom2D_Spiral".
  const char* GetClassNameA() const override { return "ZOR_VGeom2D_Speral"; }
  std::unique_ptr<ZOR_VGeom2D> Clone() const override { return std::make_unique<ZOR_VGeom2D_Spiral>(*this); }
  bool PointAtUV(Vec2& uv, Vec3& outPoint, Vec3* outDirection) override;
  // u = sqrt(r), then v = r: uniform in radius by area. False without arms.
  bool RandomPoint(Vec3& outPoint, Vec2& outUV) override;
  // The arm direction through the point.
  Vec3& NormalNear(Vec3& out, const Vec3& point) const override;
  bool TangentAt(const Vec3& point, const Vec2& uv, Vec3& outTangent) const override;
  // The radial direction turned to (n.y, -n.x, -0).
  bool NormalAt(const Vec3& point, const Vec2& uv, Vec3& outTangent, Vec3& outNormal) const override;
  float ExtentU(float) const override;
  bool Accept(ShapeVisitor& visitor) override { return visitor.VisitSpiral(*this); }
  void ConnectParamCallbacks(OwningControlList& list, const ShapeCallback& callback) override;

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

 private:
  // The point at (u, v) on the arms; false, nothing written, without arms.
  bool ArmPoint(Vec2 uv, Vec3& outPoint) const;
  Vec3 ArmDirection(const Vec3& point) const;
  float TurnSign() const;
};

// Random points and directions of a cloud of radius R; it has no (u, v) points.
class ZOR_VGeom2D_Sphere : public ZOR_VGeom2D_Figure {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGeom2D_Sphere";
  static constexpr uint32_t kVersion = 1;

  MediaParamT<uint32_t> radius{200};

  ZOR_VGeom2D_Sphere() = default;
  ZOR_VGeom2D_Sphere(const ZOR_VGeom2D_Sphere&) = default;

  const char* GetClassNameA() const override { return "ZOR_VGeom2D_Sphere"; }
  std::unique_ptr<ZOR_VGeom2D> Clone() const override { return std::make_unique<ZOR_VGeom2D_Sphere>(*this); }
  // Three draws: radius, angle, turn about y. outUV is not written.
  bool RandomPoint(Vec3& outPoint, Vec2& outUV) override;
  // Two draws: angle, turn about y.
  Vec3& RandomDirection(Vec3& out) const override;
  // A cloud has no point at (u, v), yet answers that it gave one: true,
  // nothing written. Callers keep what they held (a particle stays where it is).
  bool PointAtUV(Vec2&, Vec3&, Vec3*) override { return true; }
  Vec3& NormalNear(Vec3& out, const Vec3& point) const override;
  bool Accept(ShapeVisitor& visitor) override { return visitor.VisitSphere(*this); }

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
};

}  // namespace zor
