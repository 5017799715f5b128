#include "geom2d/shapes/freeform_shapes.h"

#include <algorithm>

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "core/random.h"

namespace zor {

namespace {
// Stored size of one rectangle: flag, four corners, cumulative area.
constexpr uint32_t kRectBytes = 24;
}  // namespace

bool ZOR_VGeom2D_Freeform::RandomPoint(Vec3& outPoint, Vec2&) {
  if (rects.empty()) return false;
  const float t = RandUnit() * totalArea;
  auto it = std::lower_bound(rects.begin(), rects.end(), t,
                             [](const FreeformRect& r, float area) { return r.cumulativeArea < area; });
  // A stored total a little beyond the last cumulative area leaves the draw past
  // every rectangle, that is at the far end of the last one: its far corner, a
  // point of the shape, without further draws, so the program's random sequence
  // stays the same.
  if (it == rects.end()) {
    outPoint = {rects.back().x1, rects.back().y1, 0};
    return true;
  }
  const float y = it->y0 + (it->y1 - it->y0) * RandUnit();
  const float x = it->x0 + (it->x1 - it->x0) * RandUnit();
  outPoint = {x, y, 0};
  return true;
}

void ZOR_VGeom2D_Freeform::LoadFreeformFields(TQ_IOF_Archive& archive) {
  int32_t ignored = 0;
  archive.Read(ignored);  // the kind flag keeps its value
  archive.Read(totalArea);
  const uint32_t count = archive.ReadCount(kRectBytes);
  std::vector<FreeformRect> read(count);
  for (FreeformRect& r : read) {
    archive.Read(ignored);
    archive.Read(r.x0);
    archive.Read(r.y0);
    archive.Read(r.x1);
    archive.Read(r.y1);
    archive.Read(r.cumulativeArea);
  }
  rects = std::move(read);
  archive.Read(ignored);  // block version
  const uint32_t byteCount = archive.ReadCount(1);
  ByteBuffer bytes;
  bytes.Allocate(byteCount);
  archive.Stream().ReadBytes(byteCount, bytes.Data());
  storedBytes = bytes;
  archive.Read(storedValue);
  LoadFields(archive);
}

bool ZOR_VGeom2D_Freeform::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(kindFlag);
  archive.Write(totalArea);
  archive.Write(static_cast<uint32_t>(rects.size()));
  for (const FreeformRect& r : rects) {
    archive.Write(r.flag);
    archive.Write(r.x0);
    archive.Write(r.y0);
    archive.Write(r.x1);
    archive.Write(r.y1);
    archive.Write(r.cumulativeArea);
  }
  archive.Write(int32_t{1});
  archive.Write(storedBytes.Size());
  archive.Stream().WriteBytes(storedBytes.Size(), storedBytes.Data());
  archive.Write(storedValue);
  SaveFields(archive);
  return true;
}

ZOR_VGeom2D_Text::ZOR_VGeom2D_Text(const ZOR_VGeom2D_Text& other)
    : ZOR_VGeom2D_Freeform(other), position(other.position) {
  textStyle.CopyFrom(other.textStyle);
}

bool ZOR_VGeom2D_Text::RandomPoint(Vec3& outPoint, Vec2& outUV) {
  Vec3 p{0, 0, 0};
  ZOR_VGeom2D_Freeform::RandomPoint(p, outUV);
  outPoint = p + position.value;
  return true;
}

void ZOR_VGeom2D_Text::Load(TQ_IOF_Archive& archive, uint32_t) {
  textStyle.Load(archive);
  position.LoadRaw(archive);
  archive.ReadLevelHeader();
  LoadFreeformFields(archive);
}

bool ZOR_VGeom2D_Text::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  textStyle.Save(archive);
  position.Save(archive);
  return ZOR_VGeom2D_Freeform::Save(archive);
}

}  // namespace zor
