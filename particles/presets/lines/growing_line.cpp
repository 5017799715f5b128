#include "particles/presets/lines/growing_line.h"

#include "core/io/archive.h"
#include "core/timing/timeline_state.h"
#include "particles/presets/engine/envelope.h"

namespace zor {

void ZOR_GrovingLine::Load(TQ_IOF_Archive& archive, uint32_t version) {
  growWidthEnvelope.Load(archive);
  growAlphaEnvelope.Load(archive);
  if (version >= 2) shrinkMode.LoadRaw(archive);
  else shrinkMode.SetValue(0);
  ZOR_StaticLineCtrl::Load(archive, archive.ReadLevelHeader());
}

bool ZOR_GrovingLine::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  growWidthEnvelope.Save(archive);
  growAlphaEnvelope.Save(archive);
  shrinkMode.Save(archive);
  return ZOR_StaticLineCtrl::Save(archive);
}

std::unique_ptr<ZOR_ParticleSystemCtrl> ZOR_GrovingLine::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new ZOR_GrovingLine(*this));
}

void ZOR_GrovingLine::Update(float t) {
  ZOR_StaticLineCtrl::Update(t);
  const ZOR_Timing* timeline = Timeline();
  const float cycle = timeline ? timeline->GetCycleLength() : 0.0f;
  const int32_t state = timeline ? timeline->GetState() : kStateHidden;
  if ((cycle == 0 && state != kStateHidden) || (lastState == kStateHidden && state != kStateHidden))
    RestartHead(cycle);
  lastState = state;
  const float length = PathLength();
  headLength = length * (timeline ? timeline->GetValue() : 0.0f);
  if (shrinkMode.value != 0 && lastState == kStateDisappearing) BuildRibbon(length - headLength, length);
  else BuildRibbon(0, headLength);
}

ZOR_StaticLineCtrl::Shape ZOR_GrovingLine::ShapeAt(float x) const {
  const float length = PathLength();
  // A path without length has no position along it: the start.
  const float own = length > 0 ? x / length : 0.0f;
  const float grow = length > 0 ? (headLength - x) / length : 0.0f;
  return {Envelope(grow, growWidthEnvelope, Envelope(own, widthParams.envelope, widthParams.width.result)),
          Envelope(grow, growAlphaEnvelope, Envelope(own, alphaEnvelope, line.OpacityByte()))};
}

}  // namespace zor
