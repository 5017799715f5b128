#pragma once
// Freeform shapes: an area of axis-aligned rectangles picked by area, as stored
// with the project; the text shape adds its style and a position its
// rectangles are relative to.
#include <vector>

#include "core/io/embedded_file.h"
#include "core/text/text_blocks.h"
#include "geom2d/shapes/shape.h"

namespace zor {

struct FreeformRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // two opposite corners
  int32_t flag = 1;
  float cumulativeArea = 0;  // of this rectangle and every one before it
};

class ZOR_VGeom2D_Freeform : public ZOR_VGeom2D {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGeom2D_Freeform";
  static constexpr uint32_t kVersion = 1;

  std::vector<FreeformRect> rects;
  float totalArea = 0;
  int32_t kindFlag = 1;
  // Carried through reading, copying and writing; not interpreted.
  ByteBuffer storedBytes;
  float storedValue = 0;
  zor_string storedName;  // copied, never stored

  ZOR_VGeom2D_Freeform() = default;
  // Shares the stored bytes.
  ZOR_VGeom2D_Freeform(const ZOR_VGeom2D_Freeform&) = default;

  const char* GetClassNameA() const override { return "ZOR_VGeom2D_Freeform"; }
  std::unique_ptr<ZOR_VGeom2D> Clone() const override { return std::make_unique<ZOR_VGeom2D_Freeform>(*this); }
  // Uniform over the rectangles; false without any. outUV is not written.
  bool RandomPoint(Vec3& outPoint, Vec2& outUV) override;
  bool PointAtUV(Vec2&, Vec3&, Vec3*) override { return false; }
  Vec3& GetCentre(Vec3& out) const override { return out = {0, 0, 0}; }
  bool HasUVMapping() const override { return false; }
  bool Accept(ShapeVisitor& visitor) override { return visitor.VisitFreeform(*this); }

  void Load(TQ_IOF_Archive& archive, uint32_t version) { LoadFreeformFields(archive); }
  bool Save(TQ_IOF_Archive& archive) const override;

 protected:
  // The freeform fields after the level header, ending with the shape level.
  void LoadFreeformFields(TQ_IOF_Archive& archive);
};

class ZOR_VGeom2D_Text : public ZOR_VGeom2D_Freeform {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGeom2D_Text";
  static constexpr uint32_t kVersion = 1;

  TextStyleBlock textStyle;  // carried with the shape; not used by its geometry
  MediaParamT<Vec3> position{Vec3{0, 0, 0}};

  ZOR_VGeom2D_Text() = default;
  ZOR_VGeom2D_Text(const ZOR_VGeom2D_Text& other);

  const char* GetClassNameA() const override { return "ZOR_VGeom2D_Text"; }
  std::unique_ptr<ZOR_VGeom2D> Clone() const override { return std::make_unique<ZOR_VGeom2D_Text>(*this); }
  // The freeform's point (the origin without rectangles) moved by the position.
  bool RandomPoint(Vec3& outPoint, Vec2& outUV) override;
  Vec3& GetCentre(Vec3& out) const override { return out = position.value; }
  bool Accept(ShapeVisitor& visitor) override { return visitor.VisitText(*this); }

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
};

}  // namespace zor
