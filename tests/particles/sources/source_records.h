#pragma once
// Hand-built stored records of particle sources: the levels every source ends
// with, figures and force groups.
#include <cstdint>

#include "core/math/types.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {

// The geometry level with distinct values in every field.
inline ByteFixture& GeometryLevel(ByteFixture& f, uint32_t sizeBase = 100) {
  f.Level(u"ZOR_PtclSys_Geometry", 1).Wide(u"twig").F32(1).F32(2).F32(3);
  f.U32(110).U32(20).I32(1);   // scale oscillator
  f.U32(120).U32(30).I32(2);   // alpha oscillator
  f.U32(sizeBase).U32(40);     // size
  f.U32(10).U32(50);           // transparency
  f.I32(1).U32(1).U32(20).U32(80).U32(100).U32(30).U32(40).U32(2);  // scale envelope
  f.I32(1).U32(0).U32(0).U32(100).U32(100).U32(0).U32(0).U32(1);    // alpha envelope
  f.U32(7).U32(60).I32(0);     // along oscillator
  f.U32(9).U32(70).I32(1);     // across oscillator
  return f.I32(1).I32(2).U32(80).U32(10).I32(1).U32(45).U32(15);  // spin
}

inline ByteFixture& FigureLevel(ByteFixture& f, Vec3 position = {}) {
  return f.Level(u"ZOR_VFigure", 1).F32(position.x).F32(position.y).F32(position.z);
}

inline ByteFixture& RectFigure(ByteFixture& f, uint32_t width, uint32_t height) {
  return FigureLevel(f.Level(u"ZOR_VFigure_Rect", 1).U32(width).U32(height));
}

inline ByteFixture& SectorFigure(ByteFixture& f, uint32_t inner, uint32_t outer, uint32_t direction,
                                 uint32_t opening) {
  return FigureLevel(f.Level(u"ZOR_VFigure_Sector", 1).U32(inner).U32(outer).U32(direction).U32(opening));
}

// The forces group; header 1 has no drag mode.
inline ByteFixture& Forces(ByteFixture& f, int32_t header, int32_t dragMode = 2) {
  f.I32(header);
  if (header >= 2) f.I32(dragMode);
  return f.I32(1).U32(4).U32(50);
}

struct EmitterFields {
  float lifetime = 1.5f;
  uint32_t count = 4;
  float duration = 2.0f, pause = 0.5f, start = 0.25f;
  uint32_t speedBase = 30, speedSpread = 20;
  int32_t attached = 0;
};

// The emitter level of `version` (2 carries a rect figure of 6 x 8), then the
// geometry level.
inline ByteFixture& EmitterLevel(ByteFixture& f, uint32_t version = 2, const EmitterFields& v = {}) {
  f.Level(u"ZOR_PSGeometry_Emitter", version).F32(v.lifetime).U32(v.count).F32(v.duration).F32(v.pause);
  f.F32(v.start).U32(v.speedBase).U32(v.speedSpread).I32(v.attached);
  if (version >= 2) RectFigure(f, 6, 8);
  return GeometryLevel(f);
}

}  // namespace zor::test
