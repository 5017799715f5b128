#include "particles/presets/lines/growing_line.h"

#include "core/io/archive.h"
#include "core/timing/timeline_state.h"
#include "particles/presets/engine/envelope.h"
#include "particles/presets/lines/float_lanes.h"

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

namespace {

// The four envelopes and their bases held by value while a ribbon is shaped:
// read from the line, they would be read again for every section, as any
// store of a shape might have changed them.
struct GrowShaper {
  explicit GrowShaper(const ZOR_GrovingLine& line)
      : width(line.widthParams.envelope),
        alpha(line.alphaEnvelope),
        growWidth(line.growWidthEnvelope),
        growAlpha(line.growAlphaEnvelope),
        baseWidth(line.widthParams.width.result),
        baseAlpha(line.line.OpacityByte()) {}
  // At x / L (own) and (headLength - x) / L (grow).
  ZOR_StaticLineCtrl::Shape operator()(float own, float grow) const {
    return {growWidth(grow, width(own, baseWidth)), growAlpha(grow, alpha(own, baseAlpha))};
  }
  EnvelopeValues width, alpha, growWidth, growAlpha;
  float baseWidth, baseAlpha;
};

}  // namespace

ZOR_StaticLineCtrl::Shape ZOR_GrovingLine::ShapeAt(float x) const {
  const float length = PathLength();
  // A path without length has no position along it: the start.
  const float own = length > 0 ? x / length : 0.0f;
  const float grow = length > 0 ? (headLength - x) / length : 0.0f;
  return GrowShaper(*this)(own, grow);
}

void ZOR_GrovingLine::ShapesAt(std::span<const float> xs, std::span<Shape> out) const {
  const float length = PathLength();
  if (!(length > 0)) return ShapeEach(*this, xs, out);
  // The two divisions of four sections at once.
  const GrowShaper shape(*this);
  size_t i = 0;
  for (; i + 4 <= xs.size(); i += 4) {
    const FloatLanes x = LoadLanes(&xs[i]);
    const FloatLanes own = x / length, grow = (headLength - x) / length;
    for (int lane = 0; lane < 4; ++lane) out[i + size_t(lane)] = shape(own[lane], grow[lane]);
  }
  for (; i < xs.size(); ++i) out[i] = ZOR_GrovingLine::ShapeAt(xs[i]);
}

}  // namespace zor
