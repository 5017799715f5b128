/*
 * Holds colour values and moves them to and from the archive. Each stored block opens with an i32
 * that loading skips, and each load reads its fields in the order the matching save writes them.
 * The HSB colour listens to its own three parameters and recomputes when one changes, while the
 * table looks a colour up by position in its list or gradient.
 */
#include "core/colour/colour_params.h"

#include "core/groups/group_io.h"
#include "core/io/archive.h"

namespace zor {
namespace {
constexpr int32_t kBlockVersion = 1;
}  // namespace

SmartColorHSB::~SmartColorHSB() {
  for (MediaParam* p : {static_cast<MediaParam*>(&hue), static_cast<MediaParam*>(&saturation),
                        static_cast<MediaParam*>(&brightness)}) {
    // The members outlive the destructor body, so the parameters can still be reached here to drop
    // this listener.
    p->RemoveListener(this);
  }
}

void SmartColorHSB::ListenToOwnValues() {
  hue.AddListener(this);
  saturation.AddListener(this);
  brightness.AddListener(this);
}

void SmartColorHSB::SetValues(uint32_t h, uint32_t s, uint32_t b) {
  hue.AssignValue(h);
  saturation.AssignValue(s);
  brightness.AssignValue(b);
  // The silent assignments reach no listener, so without this call the colour would stay stale.
  Recompute();
}

SmartGradientColor::SmartGradientColor() {
  Append({0.0f, 0xFFFFFF});
  Append({0.5f, 0x7F7F7F});
  Append({1.0f, 0x000000});
}

void SmartGradientColor::Load(TQ_IOF_Archive& archive) {
  SkipMarker(archive);
  // 8 is the stored size of one stop: a 4-byte position and a 4-byte colour.
  const uint32_t count = archive.ReadCount(8);
  std::vector<GradientStop>& stops = value.second;
  stops.clear();
  stops.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    GradientStop stop;
    archive.Read(stop.position);
    archive.Read(stop.colour);
    stops.push_back(stop);
  }
}

void SmartGradientColor::Save(TQ_IOF_Archive& archive) const {
  archive.Write(kBlockVersion);
  archive.Write(static_cast<uint32_t>(value.second.size()));
  for (const GradientStop& stop : value.second) {
    archive.Write(stop.position);
    archive.Write(stop.colour);
  }
}

ColorListParams::ColorListParams() {
  colours.Add(0xFFFFFF);
  colours.Add(0x000000);
}

void ColorListParams::Load(TQ_IOF_Archive& archive) {
  SkipMarker(archive);
  archive.Read(colours.value);
  mode.LoadRaw(archive);
  randomPosition.LoadRaw(archive);
  transparency.LoadNotifying(archive);
}

void ColorListParams::Save(TQ_IOF_Archive& archive) const {
  archive.Write(kBlockVersion);
  archive.Write(colours.value);
  mode.Save(archive);
  randomPosition.Save(archive);
  transparency.Save(archive);
}

ColorArrayParams::ColorArrayParams() { colours.InsertAt(0, 0xFFFFFF); }

uint32_t ColorArrayParams::ColorAt(float position) const {
  // With the default stops, position 0.25 lies halfway between 0xFFFFFF and 0x7F7F7F and gives
  // 0xBFBFBF. Any mode other than kGradient uses the list.
  if (mode.value == kGradient) return GradientColorAt(gradient.value.second, position);
  return ListColorAt(colours.value.second, position);
}

void ColorArrayParams::LoadBlock(TQ_IOF_Archive& archive, TQ_SafePtr<ColorArrayParams>& holder) {
  if (!holder) holder = TQ_SafePtr<ColorArrayParams>(std::make_unique<ColorArrayParams>());
  ColorArrayParams& table = *holder;
  SkipMarker(archive);
  table.mode.LoadRaw(archive);
  archive.Read(table.colours.value.second);
  table.gradient.Load(archive);
}

void ColorArrayParams::SaveBlock(TQ_IOF_Archive& archive, const TQ_SafePtr<ColorArrayParams>& holder) {
  // An empty holder is written as a default table, so the block keeps the layout LoadBlock reads.
  const ColorArrayParams defaults;
  const ColorArrayParams& table = holder ? *holder : defaults;
  archive.Write(kBlockVersion);
  table.mode.Save(archive);
  archive.Write(table.colours.value.second);
  table.gradient.Save(archive);
}

}  // namespace zor
