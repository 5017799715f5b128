#pragma once
// Stored levels of the generator family, written value by value as a
// project holds them, and helpers to read and run generator objects.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "core/guid.h"
#include "core/timing/timeline.h"
#include "player/show/scene_object.h"
#include "scene/generators/particle_generator.h"
#include "scene/generators/particles_obj.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {

inline const Guid kGeneratorGuid{0x0A0B0C0D, 0x0102, 0x0304, {5, 6, 7, 8, 9, 10, 11, 12}};

// The levels every scene object ends with, on a continuous timeline.
inline ByteFixture& Tail(ByteFixture& f, std::u16string_view name = u"gen") {
  f.Level(u"TQ_ABObj_Constructor", 4).Wide(name).U32(100);
  f.Level(u"ZOR_RenderObjData", 2).Wide(GuidToText(kGeneratorGuid));
  f.Level(u"ZOR_SmartTiming", 1).I32(0).I32(0).U32(0);
  f.Level(u"ZOR_ContinuesTimeLine", 1).Level(u"ZOR_Timing", 1);
  return f.I32(1);
}

// The generator level as version `version` stores it: two emission points
// (v2 on) and lifetime 150, rate 20, size 30, speed 40, switch on (v3).
inline ByteFixture& GeneratorLevel(ByteFixture& f, uint32_t version = 3) {
  f.Level(u"TQ_ParticleGenerator", version);
  if (version >= 2) f.U32(2).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6);
  if (version >= 3) f.U32(150).U32(20).U32(30).U32(40).I32(1);
  return Tail(f);
}

// The generator level as Save writes what `version` held (older versions
// take lifetime 20 and rate 30, and the rest 0).
inline ByteFixture& GeneratorLevelWritten(ByteFixture& f, uint32_t version) {
  if (version == 3) return GeneratorLevel(f);
  f.Level(u"TQ_ParticleGenerator", 3);
  if (version == 2)
    f.U32(2).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6);
  else
    f.U32(0);
  f.U32(20).U32(30).U32(0).U32(0).I32(0);
  return Tail(f);
}

// The textured level: pictures "star.png" 7 and module picture 40, effect
// module 300, colours 0x112233 at 40 % and 0x445566, blend mode `blend`,
// mirrors (v2 on) and frames source 0 (v3); then the generator level.
inline ByteFixture& TexturedLevel(ByteFixture& f, uint32_t version = 3, uint32_t generatorVersion = 3,
                                  int32_t blend = 1) {
  f.Level(u"TQ_TexParticleGenerator", version);
  f.U32(2).Wide(u"star.png").U32(7).U32(0).Wide(u"common_res.dll").U32(40).U32(0);
  f.Wide(u"common_res.dll").U32(300).U32(0);
  f.U32(0x112233).U32(40).U32(0x445566).U32(0).I32(blend);
  if (version >= 2) f.I32(1).I32(0);
  if (version >= 3) f.I32(0);
  return GeneratorLevel(f, generatorVersion);
}

// What Save writes for a textured level read at the given versions.
inline ByteFixture& TexturedLevelWritten(ByteFixture& f, uint32_t version, uint32_t generatorVersion, int32_t blend = 1) {
  f.Level(u"TQ_TexParticleGenerator", 3);
  f.U32(2).Wide(u"star.png").U32(7).U32(0).Wide(u"common_res.dll").U32(40).U32(0);
  f.Wide(u"common_res.dll").U32(300).U32(0);
  f.U32(0x112233).U32(40).U32(0x445566).U32(0).I32(blend);
  f.I32(version >= 2 ? 1 : 0).I32(0).I32(0);
  return GeneratorLevelWritten(f, generatorVersion);
}

// A timeline whose state, visibility and cycle the test sets.
class SetTimeline final : public ZOR_Timing {
 public:
  bool Save(TQ_IOF_Archive&) const override { return true; }
  float GetCycleLength() const override { return cycle; }
  void Set(int32_t s, float v) {
    state = s;
    value = v;
  }
  float cycle = 0.0f;
};

// Gives `object` (and the copies it shares its timelines with) a timeline of
// kind `kind` that the test drives.
inline SetTimeline& DriveTimeline(ZOR_RenderObjData& object, int32_t kind = ZOR_SmartTiming::kContinuous) {
  auto timeline = std::make_unique<SetTimeline>();
  SetTimeline& driven = *timeline;
  object.timing.value = kind;
  object.timing.SetTimeline(std::move(timeline));
  return driven;
}

// Reads a whole object and insists on its class.
template <class T>
std::unique_ptr<T> ReadAs(const ByteFixture& f) {
  auto object = LoadWhole<TQ_ABObj_Constructor>(f.Str());
  auto* typed = dynamic_cast<T*>(object.get());
  EXPECT_NE(typed, nullptr);
  if (!typed) return nullptr;
  object.release();
  return std::unique_ptr<T>(typed);
}

// A render object over a copy of `generator`, with its typed copy.
template <class T>
struct Running {
  explicit Running(const T& generator)
      : object(std::unique_ptr<TQ_ParticlesObj>(static_cast<TQ_ParticlesObj*>(generator.CreateRenderObject().release()))),
        copy(static_cast<T&>(object->Generator())) {}
  std::unique_ptr<TQ_ParticlesObj> object;
  T& copy;
};

}  // namespace zor::test
