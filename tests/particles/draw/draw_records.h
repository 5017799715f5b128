#pragma once
// Hand-built stored records of the line, trail and group classes.
#include <cstdint>

#include "tests/particles/tree/particle_records.h"

namespace zor::test {

// A graphed jitter value: a constant graph, base and spread.
inline ByteFixture& Graphed(ByteFixture& f, uint32_t base, uint32_t spread = 0) {
  return ConstGraph(f).U32(base).U32(spread);
}

// The stripe family's level and the physics level after it.
inline ByteFixture& StripesLevel(ByteFixture& f) {
  f.Level(u"ZOR_PtclSysPhys_PntStripes", 1);
  return PhysicsLevel(f);
}

struct CurvesFields {
  uint32_t length = 1, width = 1, opacity = 1, from = 1, to = 1;
};

// The curves level of `version` (1 stops after the opacity), then the levels below.
inline ByteFixture& CurvesLevel(ByteFixture& f, uint32_t version = 2, const CurvesFields& v = {}) {
  f.Level(u"ZOR_PtclSysPhys_Curves", version);
  f.I32(1).I32(0).U32(0).U32(0).I32(0).U32(0).U32(0);  // the spin group
  Graphed(f, v.length);
  Graphed(f, v.width);
  Graphed(f, v.opacity);
  if (version >= 2) Graphed(Graphed(f, v.from), v.to);
  return StripesLevel(f);
}

// The picture node's levels of version 12 with its option blocks (all off),
// a constant group of 2 as physics, and the node level.
inline ByteFixture& PictureLevels(ByteFixture& f, const ByteFixture& texture = TextureSource()) {
  f.Level(u"ZOR_PtclSysNode_Picture", 12).Wide(u"common_res.dll").U32(306).U32(0);
  f.Bytes(texture.Str()).U32(100).I32(0);
  f.U32(32).I32(0).I32(0).U32(0xFFFFFF).U32(0).I32(0).I32(1).I32(1);
  GlowBlock(f);
  RadialGlowBlock(f);
  ShadowBlock(f);
  RotationLevels(f).I32(1).I32(0);
  f.Level(u"ZOR_PtclSysNode_Emitter", 1).Bytes(ConstGroup(2).Str());
  return NodeLevel(f, u"lines");
}

inline ByteFixture& TexDynamicLevels(ByteFixture& f) {
  f.Level(u"ZOR_PtclSysNodePic_TexDynamic", 1);
  return PictureLevels(f);
}

// A stripe-line node of `kind` holding `physics` (a whole record), its
// stripe-line level of `version`.
inline ByteFixture StripeLineNode(std::u16string_view kind, const ByteFixture& physics, uint32_t version = 3,
                                  int32_t grow = 1, int32_t shape = 2) {
  ByteFixture f;
  f.Level(kind, 1).Bytes(physics.Str()).Level(u"ZOR_PtclSysNode_StripeLine", version);
  if (version >= 2) f.I32(grow);
  if (version >= 3) f.I32(shape);
  return TexDynamicLevels(f);
}

inline ByteFixture LineCurv(uint32_t segments = 10, uint32_t curvesVersion = 2) {
  ByteFixture f;
  f.Level(u"ZOR_PtclSysPhys_LineCurv", 1).U32(segments);
  return CurvesLevel(f, curvesVersion);
}

inline ByteFixture FractalCurv(uint32_t version = 2, uint32_t depth = 5, uint32_t amplitude = 50,
                               uint32_t speed = 50) {
  ByteFixture f;
  f.Level(u"ZOR_PtclSysPhys_FractalCurv", version).U32(depth).U32(amplitude);
  if (version >= 2) f.U32(speed);
  return CurvesLevel(f);
}

inline ByteFixture RandomCurv(uint32_t points = 20, uint32_t amplitude = 50, uint32_t speed = 50) {
  ByteFixture f;
  f.Level(u"ZOR_PtclSysPhys_RandomCurv", 1).U32(points).U32(amplitude).U32(speed);
  return CurvesLevel(f);
}

struct PerlinFields {
  uint32_t detail = 5, amplitude = 50, octaves = 2, frequency = 1, change = 50, scroll = 0;
};

inline ByteFixture PerlinCurv(uint32_t version = 4, const PerlinFields& v = {}) {
  ByteFixture f;
  f.Level(u"ZOR_PtclSysPhys_PerlinCurv", version).U32(v.detail);
  if (version == 2) f.U32(v.amplitude);
  if (version >= 3) Graphed(f, v.amplitude).U32(v.octaves).U32(v.frequency).U32(v.change);
  if (version >= 4) f.U32(v.scroll);
  return CurvesLevel(f);
}

inline ByteFixture TraceLine(uint32_t lifetime = 10, uint32_t width = 20, uint32_t opacity = 100) {
  ByteFixture f;
  f.Level(u"ZOR_PtclSysPhys_TraceLine", 1);
  Graphed(Graphed(Graphed(f, lifetime), width), opacity);
  return StripesLevel(f);
}

inline ByteFixture TraceNode(const ByteFixture& physics, uint32_t colour = 0x00FF00, int32_t enabled = 1) {
  ByteFixture f;
  f.Level(u"ZOR_PtclSysNode_Trace", 2).Bytes(physics.Str()).U32(colour).I32(1).I32(enabled).Wide(u"Trace");
  return PictureLevels(f);
}

// One wide-line segment: the two ints, length, transparency and width.
inline ByteFixture& Segment(ByteFixture& f, uint32_t length, uint32_t transparency = 0, uint32_t width = 25) {
  f.I32(1).I32(1).U32(length);
  return Graphed(Graphed(f, transparency), width);
}

}  // namespace zor::test
