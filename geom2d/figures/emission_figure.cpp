/*
 * Draws random places and directions within a rectangle, a ring sector or a band along a spline,
 * and lays out grid cells over the first two. EmitPoint and RandomPoint add to the caller's point,
 * while GridPoint overwrites its output. Save writes a figure's own level header and fields, then
 * the closing level through SaveFields. Load expects its own header to have been read already and
 * must take the fields in the same order.
 */
#include "geom2d/figures/emission_figure.h"

#include <cmath>

#include "core/io/archive.h"
#include "core/io/registry.h"
#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "core/math/vector.h"
#include "core/random.h"

namespace zor {
namespace {

constexpr float kDegrees = 0.017453292f;

// The sizes are unsigned, so they become float before a formula negates them; -w / 2 on a uint32_t
// would wrap to a huge value.
float AsFloat(const MediaParamT<uint32_t>& p) { return static_cast<float>(p.value); }

// An angle uniform in [-opening / 2, opening / 2] degrees (one draw).
float DrawHalfOpening(float opening) { return (-opening + 2 * opening * RandUnit()) / 2; }

// A place uniform in a w x h rectangle centred on the origin (two draws: x, then y).
Vec3 DrawInRect(float w, float h) {
  const float x = -w / 2 + w * RandUnit();
  const float y = -h / 2 + h * RandUnit();
  return {x, y, 0};
}

}  // namespace

std::unique_ptr<ZOR_VFigure> ZOR_VFigure::CreateByClassName(const char* name) {
  return CreateByAsciiName<ZOR_VFigure>(name);
}

void ZOR_VFigure::SaveFields(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  position.Save(archive);
}

void ZOR_VFigure::LoadFields(TQ_IOF_Archive& archive) {
  archive.ReadLevelHeader();
  position.LoadRaw(archive);
}

// ---- rectangle ----

void ZOR_VFigure_Rect::EmitPoint(Vec3& point, Vec3& outDirection, bool spinY) {
  // The position is part of q, so the direction does not start at the rectangle's centre: position
  // (30, 40, 0) with size 0 x 0 gives length 50 and direction (0.6, 0.8, 0).
  Vec3 q = position.value + DrawInRect(AsFloat(width), AsFloat(height));
  const float length = Vec3Length(q);
  Vec3 d;
  if (length > 0) {
    d = q / length;
  } else {
    // A place right on the origin has no direction to normalise, so a random one in the xy plane
    // is drawn.
    const float turn = -(RandUnit() * 360.0f) * 3.1415927f / 180.0f;
    d = Vec3TransformCoord({1, 0, 0}, MatrixRotationZ(turn));
  }
  outDirection = d;
  if (spinY) {
    // One angle turns both, so the direction still runs through the place; the position turns
    // along with it.
    const Matrix m = MatrixRotationY(RandUnit() * 6.2831855f);
    q = Vec3TransformCoord(q, m);
    outDirection = Vec3TransformCoord(d, m);
  }
  point += q;
}

void ZOR_VFigure_Rect::RandomPoint(Vec3& point) {
  point += position.value + DrawInRect(AsFloat(width), AsFloat(height));
}

Vec3& ZOR_VFigure_Rect::GridPoint(Vec3& out, uint32_t index, uint32_t rows, uint32_t columns) {
  const Vec3& p = position.value;
  if (rows == 0 || columns == 0) return out = p;
  const float w = AsFloat(width), h = AsFloat(height);
  const float cw = w / static_cast<float>(columns), ch = h / static_cast<float>(rows);
  const float column = static_cast<float>(index % columns), row = static_cast<float>(index / columns);
  // With 4 columns, index 5 is column 1 of row 1; a width of 100 then gives x = p.x - 50 + 25 *
  // 1.5 = p.x - 12.5. The index is not checked against the cell count.
  out = {p.x - w / 2 + cw * (column + 0.5f), p.y - h / 2 + ch * (row + 0.5f), p.z};
  return out;
}

void ZOR_VFigure_Rect::Load(TQ_IOF_Archive& archive, uint32_t) {
  width.LoadRaw(archive);
  height.LoadRaw(archive);
  LoadFields(archive);
}

bool ZOR_VFigure_Rect::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  width.Save(archive);
  height.Save(archive);
  SaveFields(archive);
  return true;
}

// ---- sector ----

void ZOR_VFigure_Sector::EmitPoint(Vec3& point, Vec3& outDirection, bool spinY) {
  float t = 0;
  if (outerRadius.value != 0) {
    const float l = AsFloat(innerRadius) / AsFloat(outerRadius);
    // The square root spreads places evenly over the area: radii 50 and 100 give l = 0.5, and a
    // draw of 0.5 gives 100 * sqrt(0.625), about 79, not the middle radius 75.
    t = AsFloat(outerRadius) * std::sqrt(RandUnit() * (1 - l * l) + l * l);
  }
  // In float, so that a stored direction beyond 360 degrees stays the same angle.
  const float turnedBack = 360.0f - AsFloat(direction);
  const float s = DrawHalfOpening(AsFloat(opening));
  // Turning back from 360 flips the sine: direction 90 with s = 0 gives 270 degrees and (0, -1,
  // 0). GridPoint gets the same side by subtracting its sine.
  const float theta = (turnedBack - s) * kDegrees;
  Vec3 d{std::cos(theta), std::sin(theta), 0};
  if (spinY) {
    // A second, independent draw sets the turn about y. It comes before d is scaled, so place and
    // direction turn together, but the position does not.
    const float spin = DrawHalfOpening(AsFloat(opening));
    d = Vec3TransformCoord(d, MatrixRotationY((turnedBack - spin) * kDegrees));
  }
  outDirection = d;
  point += position.value + d * t;
}

void ZOR_VFigure_Sector::RandomPoint(Vec3& point) {
  Vec3 scratch;
  EmitPoint(point, scratch, false);
}

Vec3& ZOR_VFigure_Sector::GridPoint(Vec3& out, uint32_t index, uint32_t rows, uint32_t columns) {
  const Vec3& p = position.value;
  if (rows == 0 || columns == 0) return out = p;
  const float o = AsFloat(opening), a = AsFloat(innerRadius), b = AsFloat(outerRadius);
  const float column = static_cast<float>(index % columns), row = static_cast<float>(index / columns);
  const float rowCount = static_cast<float>(rows);
  const float angle =
      (AsFloat(direction) - o / 2 + (o / static_cast<float>(columns)) * (column + 0.5f)) * kDegrees;
  // Rows split the radius evenly, not the area: radii 0 and 100 in 2 rows give 75 for row 0 and 25
  // for row 1.
  const float t = a + (b - a) * (rowCount - row - 0.5f) / rowCount;
  out = {p.x + t * std::cos(angle), p.y - t * std::sin(angle), p.z};
  return out;
}

void ZOR_VFigure_Sector::Load(TQ_IOF_Archive& archive, uint32_t) {
  innerRadius.LoadRaw(archive);
  outerRadius.LoadRaw(archive);
  direction.LoadRaw(archive);
  opening.LoadRaw(archive);
  direction.Recompute();
  LoadFields(archive);
}

bool ZOR_VFigure_Sector::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  innerRadius.Save(archive);
  outerRadius.Save(archive);
  direction.Save(archive);
  opening.Save(archive);
  SaveFields(archive);
  return true;
}

// ---- spline path ----

void ZOR_VFigure_BSpline::EmitPoint(Vec3& point, Vec3& outDirection, bool) {
  const float distance = path.GetLength() * RandUnit();
  const float w = AsFloat(width);
  const float lateral = -w + 2 * w * RandUnit();
  Vec3 p;
  path.PointAt(distance, lateral, p, &outDirection);
  outDirection = Vec3Normalize(outDirection);
  point += position.value + p;
}

void ZOR_VFigure_BSpline::RandomPoint(Vec3& point) {
  Vec3 scratch;
  EmitPoint(point, scratch, false);
}

void ZOR_VFigure_BSpline::Load(TQ_IOF_Archive& archive, uint32_t) {
  ReadBSplineNodeVector(archive, path.nodes);
  // The reader gets only the node array, so the samples and length do not match the nodes until
  // this call.
  path.Rebuild();
  LoadFields(archive);
}

bool ZOR_VFigure_BSpline::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  WriteBSplineNodeVector(path.nodes, archive);
  SaveFields(archive);
  return true;
}

}  // namespace zor
