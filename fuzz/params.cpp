// Feeds arbitrary bytes to the readers of the parameter classes (timelines,
// value graphs, chrono controls, the timing selector and legacy record,
// colour and text blocks, jitter values and parameter groups), then runs what
// was read: timelines are stepped, graphs and controls evaluated. The only
// acceptable failure is StreamFormatError; nothing may hang.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/chrono/chrono_clock.h"
#include "core/chrono/chrono_wrap.h"
#include "core/colour/colour_params.h"
#include "core/composite/media_quad.h"
#include "core/composite/media_rectangle.h"
#include "core/groups/jitter_groups.h"
#include "core/groups/scale_groups.h"
#include "core/io/archive.h"
#include "core/io/resource_buffer.h"
#include "core/param_classes.h"
#include "core/random.h"
#include "core/text/text_blocks.h"
#include "core/timing/legacy_time_line_control.h"
#include "core/timing/smart_timing.h"

namespace zor {
namespace {

// Ascending times, so every Step in a pass moves forward. At 1e9 neighbouring floats lie 64 apart,
// so code that walks there in small increments would stop advancing; that is the hang this last
// value looks for.
constexpr float kTimes[] = {0.0f, 0.1f, 0.35f, 1.0f, 7.5f, 3e4f, 1e9f};

// Null is accepted because the selector's Current() is passed in unchecked. The timeline is only
// borrowed, so its owner has to outlive the call.
void Run(ZOR_Timing* timeline) {
  if (timeline == nullptr) return;
  for (float t : kTimes) {
    timeline->Step(t);
    (void)timeline->GetValue();
    (void)timeline->GetState();
    (void)timeline->GetPhaseProgress();
    (void)timeline->GetCycleLength();
  }
}

// The temporary that owns the timeline lives until the end of the full expression, so the raw
// pointer stays valid throughout Run.
void ReadTimeline(TQ_IOF_Archive& ar) { Run(ar.ReadObject<ZOR_Timing>().get()); }

void ReadGraph(TQ_IOF_Archive& ar) {
  const std::unique_ptr<ZOR_VGraph> graph = ar.ReadObject<ZOR_VGraph>();
  uint32_t cursor = 1;
  // The points lie below 0, on 0 and 1, between them and far beyond 1, so lookups outside the unit
  // range are tried as well.
  for (float x : {-1.0f, 0.0f, 0.5f, 1.0f, 1e9f}) (void)graph->Evaluate(x, cursor);
  (void)graph->MaxValue();
}

void ReadChronoControl(TQ_IOF_Archive& ar) {
  const std::unique_ptr<ZOR_ChronoCtrl> control = ar.ReadObject<ZOR_ChronoCtrl>();
  for (float t : kTimes) (void)control->Evaluate(t);
}

void ReadSelector(TQ_IOF_Archive& ar) {
  ZOR_SmartTiming timing;
  timing.Load(ar, 1);
  Run(timing.Current());
}

void ReadWrapper(TQ_IOF_Archive& ar) {
  // Declared before the wrapper, so that the wrapper is destroyed first, while the clock's scope
  // is still open. After loading, only the clock is stepped here.
  ScopedChronoClock clock;
  ChronoWrap<UINTSclaleTo<float>> wrapped;
  wrapped.Load(ar);
  for (float t : kTimes) clock.Get().Step(t);
}

void ReadColours(TQ_IOF_Archive& ar) {
  ColorListParams list;
  list.Load(ar);
  TQ_SafePtr<ColorArrayParams> table;
  ColorArrayParams::LoadBlock(ar, table);
  for (float x : {-0.5f, 0.0f, 0.3f, 1.0f, 2.0f}) {
    (void)table->ColorAt(x);
    table->mode.value = ColorArrayParams::kGradient;
    (void)table->ColorAt(x);
  }
}

void ReadText(TQ_IOF_Archive& ar) {
  TextStyleBlock style;
  style.Load(ar);
  TextParamGroup layer;
  layer.Load(ar);
  std::vector<GlyphPointRecord> glyphs;
  ReadGlyphRecords(ar, glyphs);
}

void ReadLegacy(TQ_IOF_Archive& ar) {
  TQ_TimeLineControl record;
  uint32_t version = 0;
  ar.Read(version);
  // The version comes straight from the input, so any 32-bit value can reach ReadBody, not just
  // the numbers a writer would store.
  record.ReadBody(ar, version);
  ZOR_SmartTiming timing;
  record.ConvertInto(timing);
  Run(timing.Current());
}

// The blocks are read one after another from the same archive, each starting where the last one
// stopped. A StreamFormatError in one skips the rest.
void ReadGroups(TQ_IOF_Archive& ar) {
  FourScaleParams four;
  four.LoadSwarm(ar);
  GeometryParams geometry;
  geometry.Load(ar);
  PairedJitterParams paired;
  paired.Load(ar);
  TrackParams track;
  track.Load(ar);
  FlowParams flow;
  flow.Load(ar);
  VelocityFieldParams field;
  field.Load(ar);
  LoopParams loop;
  loop.Load(ar);
  SpiralLawParams law;
  law.Load(ar);
  SpiralParams spiral;
  spiral.Load(ar);
}

void ReadComposites(TQ_IOF_Archive& ar) {
  MediaQuad quad;
  quad.Load(ar);
  MediaRectangle rect;
  rect.Load(ar);
  (void)rect.HitTest(1.0f, 2.0f);
  SharedJitterValue shared;
  shared.LoadAngle(ar);
  GraphedJitterValue graphed;
  graphed.Load(ar);
  (void)graphed.graph.EvaluateFresh(0.5f);
}

using Reader = void (*)(TQ_IOF_Archive&);
// The position in this table is what the first input byte selects, so reordering or adding readers
// changes what an already saved input exercises.
constexpr Reader kReaders[] = {ReadTimeline, ReadGraph,  ReadChronoControl, ReadSelector, ReadWrapper,
                               ReadColours,  ReadText,   ReadLegacy,        ReadGroups,   ReadComposites};

}  // namespace
}  // namespace zor

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zor;
  if (size < 1) return 0;
  RegisterParameterClasses();
  SRand(1);  // random timelines depend on the input alone, so a finding replays
  const uint8_t plan = data[0];
  ResourceBuffer source;
  source.SetMemory(data + 1, size - 1);
  // The archive's reader keeps a pointer to source, which is declared first and therefore outlives
  // it.
  TQ_IOF_Archive archive(std::make_unique<TQ_IOF_R<ResourceBuffer>>(&source));
  constexpr size_t kCount = sizeof(kReaders) / sizeof(kReaders[0]);
  try {
    // The first byte picks the starting reader and later steps take the following ones, wrapping
    // round: 13 with ten readers starts at index 3, ReadSelector, and an eighth step would reach
    // index 0, ReadTimeline. The step limit bounds the work even if a reader consumes no bytes,
    // and an exception ends the whole sequence.
    for (size_t step = 0; step < 8 && source.BytesLeft() > 0; ++step) kReaders[(plan + step) % kCount](archive);
  } catch (const StreamFormatError&) {
  }
  return 0;
}
