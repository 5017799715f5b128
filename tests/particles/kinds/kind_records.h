#pragma once
// Hand-built stored records of effect kinds, motion laws and emitting, text
// and exploding-picture physics.
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/particles/tree/particle_records.h"

namespace zor::test {

// The time-function level of `version`, then the effect level.
inline ByteFixture& TimeFuncLevel(ByteFixture& f, uint32_t version, uint32_t frequency = 50, uint32_t amplitude = 50,
                                  int32_t phaseMode = 0, uint32_t phase = 0, int32_t mode = 0) {
  f.Level(u"ZOR_PtclSysEffect_TimeFunc", version).U32(7).U32(20).I32(1).I32(mode);
  f.U32(frequency).U32(amplitude).U32(100);
  if (version >= 2) f.I32(phaseMode).U32(phase);
  return EffectLevel(f);
}

// A colour-table block: list mode with `colours`, two stops.
inline ByteFixture& ColourTable(ByteFixture& f, int32_t mode, std::initializer_list<uint32_t> colours) {
  f.I32(1).I32(mode).U32(uint32_t(colours.size()));
  for (uint32_t c : colours) f.U32(c);
  return f.I32(1).U32(2).F32(0).U32(0x0000FF).F32(1).U32(0xFF0000);
}

inline ByteFixture& LinearGradient(ByteFixture& f, uint32_t a = 0, uint32_t b = 100) {
  f.Level(u"ZOR_VGradient_Linear", 1).F32(0).F32(0).F32(0).F32(100).F32(0).F32(0).U32(a).U32(b);
  return f.Level(u"ZOR_VGradient", 1);
}

inline ByteFixture& LawLevel(ByteFixture& f, uint32_t version = 2, int32_t detach = 0) {
  f.Level(u"ZOR_PtclSys_MotionLaw", version);
  if (version >= 2) f.I32(detach);
  return f;
}

// Graph object, u32 base, u32 spread.
inline ByteFixture& GraphedJitter(ByteFixture& f, uint32_t base, uint32_t spread) {
  return ConstGraph(f).U32(base).U32(spread);
}

inline ByteFixture& KinematicLevel(ByteFixture& f, uint32_t speed = 100, uint32_t spread = 0) {
  return LawLevel(GraphedJitter(f.Level(u"ZOR_PtclSysMLaw_Kinematic", 1), speed, spread));
}

inline ByteFixture VectorLaw(uint32_t direction = 0, uint32_t range = 0, uint32_t speed = 100) {
  ByteFixture f;
  f.Level(u"ZOR_PtclSysMLaw_Vector", 2).U32(direction).U32(range);
  KinematicLevel(f, speed);
  return f;
}

inline ByteFixture& CentredLevel(ByteFixture& f, uint32_t speed = 50, Vec3 offset = {}) {
  GraphedJitter(f.Level(u"ZOR_PtclSysMLaw_Centred", 1), speed, 0).F32(offset.x).F32(offset.y).F32(offset.z);
  return LawLevel(f);
}

// The life-limit level: lifetime graph, u32 base, u32 spread, the point level.
inline ByteFixture& LifeLimitLevel(ByteFixture& f, uint32_t lifetime = 10, const ByteFixture* shape = nullptr) {
  GraphedJitter(f.Level(u"ZOR_PtclSysPhys_LifeLimit", 1), lifetime, 0);
  return PointsLevel(f, 3, shape);
}

// The source level, version 4: count 10 by default.
inline ByteFixture& SourceLevel(ByteFixture& f, uint32_t count = 10, float emitting = 1, float pause = 0,
                                float delay = 0, const ByteFixture* shape = nullptr) {
  ChronoDefault(f.Level(u"ZOR_PtclSysPhys_Source", 4).I32(1).U32(count)).I32(2).I32(0);
  f.F32(emitting).F32(pause).F32(delay);
  return LifeLimitLevel(f, 10, shape);
}

}  // namespace zor::test
