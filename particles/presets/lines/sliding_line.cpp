/*
 * Slides a segment of fixed length along the path as the timeline progresses, from entering at the
 * start to leaving at the end. Update turns the phase into the two ends of the segment and builds
 * the ribbon between them; ShapeAt gives width and alpha along it. `armed` makes each new showing
 * restart the head once.
 */
#include "particles/presets/lines/sliding_line.h"

#include <algorithm>

#include "core/io/archive.h"
#include "core/timing/timeline_state.h"
#include "particles/presets/engine/envelope.h"

namespace zor {

void ZOR_SlidingLine::Load(TQ_IOF_Archive& archive, uint32_t) {
  length.LoadRaw(archive);
  pingPong.LoadRaw(archive);
  ZOR_StaticLineCtrl::Load(archive, archive.ReadLevelHeader());
}

bool ZOR_SlidingLine::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  length.Save(archive);
  pingPong.Save(archive);
  return ZOR_StaticLineCtrl::Save(archive);
}

std::unique_ptr<ZOR_ParticleSystemCtrl> ZOR_SlidingLine::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new ZOR_SlidingLine(*this));
}

void ZOR_SlidingLine::Update(float t) {
  ZOR_StaticLineCtrl::Update(t);
  const ZOR_Timing* timeline = Timeline();
  const int32_t state = timeline ? timeline->GetState() : kStateHidden;
  if (armed) {
    if (state == kStateVisible) {
      armed = false;
      if (pingPong.value == 1) {
        reverse = !reverse;
        // The path is sampled again whenever `reverse` changes, before PathLength is read below.
        SamplePath();
      } else if (reverse) {
        reverse = false;
        SamplePath();
      }
      const float l = PathLength(), total = float(length.value) + l;
      // The time the leading end needs to cross the path: with a path of 400, a segment of 100 and
      // a cycle of 5, 400 * 5 / 500 = 4. A visible state implies a timeline, so the pointer is not
      // null here.
      RestartHead(total > 0 ? l * timeline->GetCycleLength() / total : 0.0f);
    }
  } else if (state != kStateVisible) {
    armed = true;
  }
  const float l = PathLength();
  // The travel includes the segment's own length, so that it leaves completely: with a path of 400
  // and a segment of 100, progress 0.5 gives 150 to 250 and progress 1 gives 400 to 500.
  const float to = (float(length.value) + l) * (timeline ? timeline->GetPhaseProgress() : 0.0f);
  const float from = std::max(0.0f, to - float(length.value));
  if (to > l)
    if (CtrlParticle* head = Head()) head->params[CtrlParticle::kRandomB] = 0;
  BuildRibbon(from, to);
}

float ZOR_SlidingLine::Along(float x) const {
  // A segment without length has no position along it: its leading end.
  return length.value > 0 ? 1.0f - x / float(length.value) : 1.0f;
}

ZOR_StaticLineCtrl::Shape ZOR_SlidingLine::ShapeAt(float x) const {
  const float along = Along(x);
  return {Envelope(along, widthParams.envelope, widthParams.width.result),
          Envelope(along, alphaEnvelope, line.OpacityByte())};
}

void ZOR_SlidingLine::ShapesAt(std::span<const float> xs, std::span<Shape> out) const { ShapeEach(*this, xs, out); }

}  // namespace zor
