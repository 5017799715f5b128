#pragma once
// Stored levels of the texts, written value by value as a project holds them.
#include <string>

#include "tests/particles/presets/control_fixture.h"

namespace zor::test {

// The placement quad from (x0, y0) to (x1, y1): corners 0 to 3 top left,
// bottom left, top right, bottom right.
inline ByteFixture& PutQuad(ByteFixture& f, float x0, float y0, float x1, float y1) {
  return f.F32(x0).F32(y0).F32(0).F32(x0).F32(y1).F32(0).F32(x1).F32(y0).F32(0).F32(x1).F32(y1).F32(0);
}

// Shadow values a fixture stores.
struct ShadowValues {
  int32_t on = 1;
  uint32_t colour = 0x00203040, transparency = 40, distance = 3, direction = 90;
};

// The 26 members of "TQ_StaticText" (without its header), then the static
// object's level on the quad (10, 20) to (110, 70) and the control's.
inline ByteFixture& PutTextBody(ByteFixture& f, const ShadowValues& s = {}) {
  f.Wide(u"HELLO").Wide(u"Arial").U32(24).I32(400).I32(-1).U32(0x00112233);
  f.I32(1).I32(2).I32(3).U32(0x00445566).U32(10).U32(20);
  f.I32(1).U32(0x00778899).U32(2);
  f.I32(s.on).U32(s.colour).U32(s.transparency).U32(s.distance).U32(s.direction);
  f.U32(0x00FFFFFF).U32(0).U32(0x00ABCDEF).U32(100).U32(5).U32(6);
  PutQuad(f.Level(u"ZOR_StaticObject", 1).U32(0).I32(0).Level(u"ZOR_SingleParticle", 1), 10, 20, 110, 70);
  return PutControlLevel(f, {});
}

inline std::string StaticTextBytes(uint32_t version = 1, const ShadowValues& s = {}) {
  ByteFixture f;
  return PutTextBody(f.Level(u"TQ_StaticText", version), s).Str();
}

inline std::string ScrollingTextBytes(int32_t mode) {
  ByteFixture f;
  return PutTextBody(f.Level(u"TQ_ScrollingTex", 1).I32(mode).Level(u"TQ_StaticText", 1)).Str();
}

inline std::string TextLinkBytes(uint32_t slide) {
  ByteFixture f;
  return PutTextBody(f.Level(u"TQ_TextLink", 1).U32(slide).Level(u"TQ_StaticText", 1)).Str();
}

}  // namespace zor::test
