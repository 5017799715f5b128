#pragma once
// Stored levels of sprite fields, written value by value as a project holds
// them, and helpers to read objects and run their render objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/guid.h"
#include "core/random.h"
#include "player/show/scene_object.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {

inline const Guid kSpriteGuid{0x0A0B0C0D, 0x0102, 0x0304, {5, 6, 7, 8, 9, 10, 11, 12}};

// The levels every scene object ends with, on a continuous timeline.
inline ByteFixture& SceneTail(ByteFixture& f, uint32_t flags = 0, int32_t fadeMode = 0) {
  f.Level(u"TQ_ABObj_Constructor", 4).Wide(u"field").U32(80);
  f.Level(u"ZOR_RenderObjData", 2).Wide(GuidToText(kSpriteGuid));
  f.Level(u"ZOR_SmartTiming", 1).I32(0).I32(fadeMode).U32(flags);
  f.Level(u"ZOR_ContinuesTimeLine", 1).Level(u"ZOR_Timing", 1);
  return f.I32(1);
}

// A "TQ_ViewObjCtrl" level of `version` (1 has no speed) and the tail.
inline ByteFixture& ViewLevel(ByteFixture& f, uint32_t version, uint32_t speed = 60, uint32_t flags = 0,
                              int32_t fadeMode = 0) {
  f.Level(u"TQ_ViewObjCtrl", version).I32(10).I32(90).I32(20).I32(70).I32(-3).I32(4);
  f.F32(0.1f).F32(0.9f).F32(0.2f).F32(0.7f).U8(1);
  if (version >= 2) f.U32(speed);
  return SceneTail(f, flags, fadeMode);
}

// Field values the fixtures store; version-dependent ones keep their
// defaults in versions that lack them.
struct PropValues {
  uint32_t count = 3, size = 40, transparency = 20;
  int32_t blendMode = 1;
  uint32_t colour = 0x00336699;
  float pulseSpeed = 0.5f, pulseMin = 0.1f, pulseMax = 0.9f, sizeMin = 0.5f, sizeMax = 1.5f;
  std::u16string image = u"spark.png", second = u"halo.png";
  uint32_t atlasFrames = 4;
  float atlasRate = 8.0f;
  uint8_t atlasOn = 1;
  int32_t imageMode = 0, flipV = 1, flipH = 0, refill = 0;
  uint32_t spriteSpeed = 150;
  // The view level's, and the one versions 1 and 2 store after the count.
  uint32_t viewSpeed = 60, legacySpeed = 77;
  uint32_t flags = 0;
  int32_t fadeMode = 0;
};

// "TQ_BaseSpriteProp" of `version` (2 to 7; 1 is written by the tests that
// read it) around a version-2 view level.
inline ByteFixture& PropsLevel(ByteFixture& f, uint32_t version, const PropValues& v = {}) {
  f.Level(u"TQ_BaseSpriteProp", version);
  ViewLevel(f, 2, v.viewSpeed, v.flags, v.fadeMode);
  f.U32(v.count);
  if (version <= 2) f.U32(v.legacySpeed);
  f.U32(v.size).U32(v.transparency).I32(v.blendMode).U32(v.colour);
  f.F32(v.pulseSpeed).F32(v.pulseMin).F32(v.pulseMax).F32(v.sizeMin).F32(v.sizeMax);
  f.Wide(v.image).U32(7).U32(0).Wide(v.second).U32(8).U32(0);
  f.U32(1).F32(0.0f).U32(v.atlasFrames).F32(v.atlasRate).U8(v.atlasOn);
  if (version >= 4) f.I32(v.imageMode);
  if (version >= 5) f.I32(v.flipV).I32(v.flipH);
  if (version >= 6) f.I32(v.refill);
  if (version >= 7) f.U32(v.spriteSpeed);
  return f;
}

// The values a version keeps at their defaults, as the newest form writes them.
inline PropValues AsWritten(PropValues v, uint32_t version) {
  if (version <= 2) v.viewSpeed = v.legacySpeed;
  if (version < 4) v.imageMode = 0;
  if (version < 5) v.flipV = v.flipH = 0;
  if (version < 6) v.refill = 0;
  if (version < 7) v.spriteSpeed = 100;
  return v;
}

// Reads one scene object and checks its class.
template <class T>
std::unique_ptr<T> ReadAs(const std::string& bytes) {
  std::unique_ptr<TQ_ABObj_Constructor> object = LoadWhole<TQ_ABObj_Constructor>(bytes);
  auto* typed = dynamic_cast<T*>(object.get());
  EXPECT_NE(typed, nullptr);
  if (!typed) return nullptr;
  object.release();
  return std::unique_ptr<T>(typed);
}

// Keeps the program's generator where a test found it.
class RandScope {
 public:
  explicit RandScope(uint32_t seed) : saved_(RandState()) { SRand(seed); }
  ~RandScope() { SRand(saved_); }

 private:
  uint32_t saved_;
};

}  // namespace zor::test
