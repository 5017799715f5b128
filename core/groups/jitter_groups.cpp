/*
 * Sets the defaults of several parameter groups and reads and writes them field by field, each
 * Load following the order of its Save. Groups with a kVersion read their later fields only from
 * version 2 on and are saved with that constant; the others begin with a marker that Load skips.
 */
#include "core/groups/jitter_groups.h"

#include "core/groups/group_io.h"
#include "core/io/archive.h"

namespace zor {
namespace {

// Sets a jitter's base scale and value, as owners do after construction.
void SetBase(JitterValue& jitter, float scale, uint32_t value) {
  // Recompute comes last so that the result reflects both the new scale and the value: 0.05 and 50
  // give 2.5 before any offset.
  jitter.base.scale = scale;
  jitter.base.SetValue(value);
  jitter.base.Recompute();
}

}  // namespace

PairedJitterParams::PairedJitterParams() {
  SetBase(firstJitter, 0.05f, 50);
  // Scale 1 and offset 0 make the scaled spread equal its raw value; Recompute applies them to the
  // value already held.
  secondJitter.spread.scale = 1.0f;
  secondJitter.spread.offset = 0.0f;
  secondJitter.spread.Recompute();
}

void PairedJitterParams::Load(TQ_IOF_Archive& archive) {
  SkipMarker(archive);
  firstInt.LoadRaw(archive);
  firstJitter.Load(archive);
  secondInt.LoadRaw(archive);
  secondJitter.Load(archive);
}

void PairedJitterParams::Save(TQ_IOF_Archive& archive) const {
  WriteMarker(archive);
  // SaveAll expands its arguments left to right, so their order here is the stored order.
  SaveAll(archive, firstInt, firstJitter, secondInt, secondJitter);
}

FlowParams::FlowParams() { SetBase(jitter, 1.0f, 100); }

void FlowParams::Load(TQ_IOF_Archive& archive) {
  SkipMarker(archive);
  jitter.Load(archive);
  LoadChanged(archive, angle, last);
}

void FlowParams::Save(TQ_IOF_Archive& archive) const {
  WriteMarker(archive);
  SaveAll(archive, jitter, angle, last);
}

VelocityFieldParams::VelocityFieldParams() = default;

void VelocityFieldParams::Load(TQ_IOF_Archive& archive) {
  const int32_t version = ReadGroupVersion(archive);
  LoadChanged(archive, first, second, third, jitter.base);
  // The jitter's halves are read separately because version 1 data goes straight from base to
  // angle; the spread then keeps its present value.
  if (version >= 2) jitter.spread.LoadNotifying(archive);
  angle.LoadNotifying(archive);
}

void VelocityFieldParams::Save(TQ_IOF_Archive& archive) const {
  archive.Write(kVersion);
  // The jitter is written whole, so its own Save must put base before spread to match the split
  // read in Load.
  SaveAll(archive, first, second, third, jitter, angle);
}

// The base inside the graphed jitter starts at 100 x 0.0001 = 0.01 before any offset.
LoopParams::LoopParams() { SetBase(jitter.jitter, 0.0001f, 100); }

void LoopParams::Load(TQ_IOF_Archive& archive) {
  const int32_t version = ReadGroupVersion(archive);
  jitter.Load(archive);
  angle.LoadNotifying(archive);
  // Older data ends at the angle; mode then keeps what it held and is not reset to 0.
  if (version > 1) mode.LoadRaw(archive);
}

void LoopParams::Save(TQ_IOF_Archive& archive) const {
  archive.Write(kVersion);
  SaveAll(archive, jitter, angle, mode);
}

SpiralLawParams::SpiralLawParams() { SetBase(first, 1.0f, 100); }

void SpiralLawParams::Load(TQ_IOF_Archive& archive) {
  const int32_t version = ReadGroupVersion(archive);
  first.Load(archive);
  second.Load(archive);
  LoadRaw(archive, vector, firstInt);
  // Being the last field, secondInt can be absent without shifting the others.
  if (version > 1) secondInt.LoadRaw(archive);
}

void SpiralLawParams::Save(TQ_IOF_Archive& archive) const {
  archive.Write(kVersion);
  SaveAll(archive, first, second, vector, firstInt, secondInt);
}

void SpiralParams::Load(TQ_IOF_Archive& archive) {
  SkipMarker(archive);
  // Notifying and raw reads alternate in separate calls because the stored order mixes angles,
  // integers and a scaled value; grouping them by kind would misread the data.
  LoadChanged(archive, startAngle, bandAngle);
  LoadRaw(archive, armCount, turnDirection);
  twist.LoadNotifying(archive);
}

void SpiralParams::Save(TQ_IOF_Archive& archive) const {
  WriteMarker(archive);
  SaveAll(archive, startAngle, bandAngle, armCount, turnDirection, twist);
}

}  // namespace zor
