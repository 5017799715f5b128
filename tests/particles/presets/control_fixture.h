#pragma once
// Stored forms of the control-engine levels written value by value from the
// tables of each level, and a recording renderer with a system attached.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/groups/scale_groups.h"
#include "core/guid.h"
#include "core/timing/timeline.h"
#include "particles/presets/engine/particle_system_ctrl.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {

// An envelope's four percents: fade-in end, fade-out start, start and end scale.
inline void SetEnvelope(FourScaleParams& e, uint32_t a, uint32_t b, uint32_t s, uint32_t end) {
  e.p1.SetValue(a);
  e.p2.SetValue(b);
  e.p3.SetValue(s);
  e.p4.SetValue(end);
}

inline const Guid kControlGuid{0x0A0B0C0D, 0x0102, 0x0304, {5, 6, 7, 8, 9, 10, 11, 12}};

// The levels every scene object ends with, on a continuous timeline.
inline ByteFixture& SceneTail(ByteFixture& f, std::u16string_view name = u"sys", uint32_t depth = 100) {
  f.Level(u"TQ_ABObj_Constructor", 4).Wide(name).U32(depth);
  f.Level(u"ZOR_RenderObjData", 2).Wide(GuidToText(kControlGuid));
  f.Level(u"ZOR_SmartTiming", 1).I32(0).I32(0).U32(0);
  f.Level(u"ZOR_ContinuesTimeLine", 1).Level(u"ZOR_Timing", 1);
  return f.I32(1);
}

// A harmonic group as stored: amplitude, frequency, kind.
struct Harmonic {
  uint32_t amplitude, frequency;
  int32_t kind;
};
inline ByteFixture& Put(ByteFixture& f, const Harmonic& h) { return f.U32(h.amplitude).U32(h.frequency).I32(h.kind); }

// Every field of a settings block, with the values a block of a given
// version holds; what a version lacks keeps the block's defaults.
struct SettingsValues {
  // sprite link set (version 7 on) or the links of older blocks
  std::u16string setName = u"";
  bool withLink = true;  // one sprite link, else none (and an empty main key)
  std::u16string link = u"spark.png";
  int64_t linkId = 77;
  uint32_t columns = 1, rows = 1;
  // the rest, in stored order
  std::u16string effect = u"";
  int64_t effectId = 0;
  uint32_t frameSpeed = 1;
  int32_t framesBackward = 0, mirrorV = 0, mirrorH = 0;
  uint32_t size = 0;
  std::vector<uint32_t> colours = {0xFFFFFF, 0x000000};
  int32_t colourMode = 0, colourSource = 0;
  uint32_t transparency = 0;
  uint32_t growEnd = 0, shrinkStart = 100, fadeInEnd = 0, fadeOutStart = 100, sizeVariance = 0,
           opacityVariance = 0;
  int32_t spinDirection = 0;
  uint32_t spinSpeed = 0, spinJitter = 0;
  int32_t blend = 0;
  uint32_t startScale = 0, endScale = 0, startOpacity = 0;
  int32_t orientation = 0;
  uint32_t baseAngle = 0, spread = 0;
  int32_t glowMode = 0;
  uint32_t glowAmount = 50, glowColour = 0x00FFFF, glowBrightness = 100;
  int32_t glowPasses = 2;
  Harmonic opacityOsc{100, 50, 0}, sizeOsc{100, 50, 0};
  uint32_t flags = 0;
  int32_t launchMode = 0;
  uint32_t launchSpeed = 0, air = 0;
  Harmonic forward{50, 50, 0}, side{50, 50, 0};
};

// The block's fields as version `v` stores them. `secondStartOpacity` is the
// second copy version 3 on holds (read last, so it wins).
inline ByteFixture& PutSettings(ByteFixture& f, const SettingsValues& s, int32_t v, uint32_t secondStartOpacity) {
  const std::u16string main = s.withLink ? s.link : u"";
  const int64_t mainId = s.withLink ? s.linkId : 0;
  if (v >= 7) f.Wide(s.setName);
  f.U32(s.withLink ? 1 : 0);
  if (s.withLink) f.Wide(s.link).U32(uint32_t(s.linkId)).U32(uint32_t(s.linkId >> 32));
  if (v >= 7) {
    f.U32(5).U32(s.columns).U32(s.rows).Wide(main).U32(uint32_t(mainId)).U32(uint32_t(mainId >> 32));
    f.U8(0).F32(0).F32(0).F32(0).I32(-1);
  }
  f.Wide(s.effect).U32(uint32_t(s.effectId)).U32(uint32_t(s.effectId >> 32));
  f.U32(s.frameSpeed).I32(s.framesBackward).I32(s.mirrorV).I32(s.mirrorH).U32(s.size);
  if (v >= 11) {
    f.I32(1).U32(uint32_t(s.colours.size()));
    for (uint32_t c : s.colours) f.U32(c);
    f.I32(s.colourMode).I32(s.colourSource).U32(s.transparency);
  } else {
    f.U32(s.colours[0]).U32(s.transparency);
  }
  if (v < 2) return f;
  f.U32(s.growEnd).U32(s.shrinkStart).U32(s.fadeInEnd).U32(s.fadeOutStart).U32(s.sizeVariance);
  f.U32(s.opacityVariance).I32(s.spinDirection).U32(s.spinSpeed).U32(s.spinJitter).I32(s.blend);
  if (v < 3) return f;
  f.U32(s.startScale).U32(s.endScale).U32(s.startOpacity).U32(secondStartOpacity);
  if (v < 4) return f;
  f.I32(s.orientation).U32(s.baseAngle).U32(s.spread);
  if (v < 5) return f;
  f.I32(s.glowMode).U32(s.glowAmount).U32(s.glowColour).U32(s.glowBrightness).I32(s.glowPasses);
  if (v < 6) return f;
  f.Wide(u"common_res.dll").U32(202).U32(0);
  if (v < 8) return f;
  Put(Put(f, s.opacityOsc), s.sizeOsc);
  if (v < 9) return f;
  f.U32(s.flags).I32(s.launchMode).U32(s.launchSpeed).U32(s.air);
  if (v < 10) return f;
  return Put(Put(f, s.forward), s.side);
}

// The newest control level ("ZOR_ParticleSystemCtrl" 5) with its tail.
inline ByteFixture& PutControlLevel(ByteFixture& f, const SettingsValues& s, uint32_t speed = 100,
                                    std::u16string_view spriteName = u"") {
  f.Level(u"ZOR_ParticleSystemCtrl", 5).I32(11).Wide(spriteName);
  PutSettings(f, s, 11, s.startOpacity).U32(speed);
  return SceneTail(f);
}

// Reads one scene object of kind T from all of `bytes`.
template <class T>
std::unique_ptr<T> ReadAs(const std::string& bytes) {
  auto object = LoadWhole<TQ_ABObj_Constructor>(bytes);
  auto* typed = dynamic_cast<T*>(object.get());
  EXPECT_NE(typed, nullptr);
  if (typed) object.release();
  return std::unique_ptr<T>(typed);
}

// A timeline whose state and visibility a test sets.
class SetTimeline final : public ZOR_Timing {
 public:
  bool Save(TQ_IOF_Archive&) const override { return true; }
};

}  // namespace zor::test
