#pragma once
// Hand-built records of stored shapes, shared by the shape tests and fuzz seeds.
#include <initializer_list>

#include "core/math/types.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {

// One B-spline node record: version, position, forward and backward handle.
inline ByteFixture& Node(ByteFixture& f, Vec2 p, Vec2 forward = {}, Vec2 backward = {}) {
  return f.I32(1).F32(p.x).F32(p.y).F32(0).F32(forward.x).F32(forward.y).F32(0).F32(backward.x).F32(
      backward.y).F32(0);
}

inline ByteFixture& Nodes(ByteFixture& f, std::initializer_list<Vec2> points) {
  f.U32(static_cast<uint32_t>(points.size()));
  for (Vec2 p : points) Node(f, p);
  return f;
}

inline ByteFixture& ShapeLevel(ByteFixture& f) { return f.Level(u"ZOR_VGeom2D", 1); }

// The curve level of `version` (version 1 carries a legacy u32), then the shape level.
inline ByteFixture& CurveLevel(ByteFixture& f, uint32_t version = 2) {
  f.Level(u"ZOR_VGeom2D_Curve", version);
  if (version < 2) f.U32(77);
  return ShapeLevel(f);
}

// A whole curve-shape record of `kind` through the given nodes.
inline ByteFixture CurveRecord(std::u16string_view kind, std::initializer_list<Vec2> points) {
  ByteFixture f;
  f.Level(kind, 1);
  if (kind == u"ZOR_VGeom2D_LineSegment") f.Level(u"ZOR_VGeom2D_Polyline", 1);
  Nodes(f, points);
  return CurveLevel(f);
}

}  // namespace zor::test
