#pragma once
// Stored levels of the text constructors, written value by value.
#include <string>

#include "tests/scene/sprites/sprite_fixture.h"

namespace zor::test {

inline const Guid kTextGuid{0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};

// "TQ_StaticTextConstructor" of `version`: text values, text, font, then the
// durations (1) or the picture GUID, name and flag (3); then the effect
// sprite at (200, 150), 40 high and 101 wide, on a version-7 sprite level.
inline ByteFixture& PutConstructorLevel(ByteFixture& f, uint32_t version, uint32_t visibleMs = 2500) {
  f.Level(u"TQ_StaticTextConstructor", version).I32(7).I32(8).Wide(u"LINK").I32(40).U32(400).I32(1).Wide(u"Arial");
  if (version == 1) f.U32(500).U32(300).U32(visibleMs).U32(1000);
  if (version >= 3) f.Wide(GuidToText(kTextGuid)).Wide(u"text.png").U8(1);
  f.Level(u"TQ_StatBaseFXCtrl", 2).F32(200).F32(150).F32(0).U32(40).U32(101);
  f.Level(u"TQ_BaseFXCtrl", 1).Level(u"TQ_FXParticleSystemCtrl", 1).Wide(u"common_res.dll").U32(60000).U32(0);
  PropValues props;
  props.flags = 1;
  props.fadeMode = 1;
  return PropsLevel(f, 7, props);
}

inline std::string ConstructorBytes(uint32_t version, uint32_t visibleMs = 2500) {
  ByteFixture f;
  return PutConstructorLevel(f, version, visibleMs).Str();
}

inline std::string ScrollingConstructorBytes(uint32_t version, uint32_t period, int32_t mode, float vRepeat = 2,
                                             float hRepeat = 4) {
  ByteFixture f;
  f.Level(u"TQ_ScrollingTextConstructor", version).U32(period).I32(mode);
  if (version >= 2) f.F32(vRepeat).F32(hRepeat);
  return PutConstructorLevel(f, 3).Str();
}

inline std::string LinkConstructorBytes(uint32_t slide) {
  ByteFixture f;
  return PutConstructorLevel(f.Level(u"TQ_TextLinkConstructor", 1).U32(slide), 3).Str();
}

}  // namespace zor::test
