/*
 * Reads and writes the stored settings of the glow, the radial glow and the shadow as plain runs
 * of fields, one after another. A Load takes its fields in the order the matching Save writes
 * them, so a change on one side has to be made on the other too. The glow and the radial glow
 * start with a kind value and then share the base fields, while the shadow lays out a block of its
 * own.
 */
#include "particles/tree/options.h"

#include "core/groups/group_io.h"
#include "core/io/archive.h"
#include "core/io/registry.h"

namespace zor {
namespace {

constexpr uint32_t kBlurAmount = 50;

}  // namespace

void ZOR_PtclSys_Option::LoadBase(TQ_IOF_Archive& archive) {
  enabled.LoadRaw(archive);
  archive.Read(name);
  // Steps over the stored `reserved` to reach the next field; the member keeps its own value,
  // which the next save writes.
  SkipMarker(archive);
}

void ZOR_PtclSys_Option::SaveBase(TQ_IOF_Archive& archive) const {
  enabled.Save(archive);
  archive.Write(name);
  archive.Write(reserved);
}

ZOR_PtclSysOption_Glow::ZOR_PtclSysOption_Glow() : ZOR_PtclSys_Option(u"Outer Glow") {
  blur.amount.AssignValue(kBlurAmount);
}

void ZOR_PtclSysOption_Glow::Load(TQ_IOF_Archive& archive) {
  SkipMarker(archive);
  LoadBase(archive);
  blendMode.LoadRaw(archive);
  blurIterations.LoadRaw(archive);
  colour.LoadRaw(archive);
  brightness.LoadNotifying(archive);
  blur.amount.LoadRaw(archive);
}

void ZOR_PtclSysOption_Glow::Save(TQ_IOF_Archive& archive) const {
  archive.Write(kindValue);
  SaveBase(archive);
  blendMode.Save(archive);
  blurIterations.Save(archive);
  colour.Save(archive);
  brightness.Save(archive);
  blur.amount.Save(archive);
}

ZOR_PtclSysOption_RadialGlow::ZOR_PtclSysOption_RadialGlow() : ZOR_PtclSys_Option(u"Radial Glow") {
  texture.AssignValue(TQ_SafePtr<ZOR_TextureSRC>(CreateByName<ZOR_TextureSRC>(u"ZOR_SoftCircleTex")));
}

void ZOR_PtclSysOption_RadialGlow::Load(TQ_IOF_Archive& archive) {
  SkipMarker(archive);
  LoadBase(archive);
  size.LoadNotifying(archive);
  blend.LoadRaw(archive);
  colour.colour.LoadRaw(archive);
  colour.transparency.LoadNotifying(archive);
  // Set with notice, so `ReloadFrames` runs; before the effect is loaded it returns at once and
  // `LoadResources` fetches the frames later.
  texture.SetValue(TQ_SafePtr<ZOR_TextureSRC>(archive.ReadObject<ZOR_TextureSRC>()));
}

void ZOR_PtclSysOption_RadialGlow::Save(TQ_IOF_Archive& archive) const {
  archive.Write(kindValue);
  SaveBase(archive);
  size.Save(archive);
  blend.Save(archive);
  colour.colour.Save(archive);
  colour.transparency.Save(archive);
  // `Load` ends by reading an object, so a missing source is stored as a soft circle instead of
  // being left out.
  if (const ZOR_TextureSRC* source = texture.value.Get())
    archive.WriteObject(*source);
  else
    ZOR_SoftCircleTex().Save(archive);
}

ZOR_PtclSysOption_Shadow::ZOR_PtclSysOption_Shadow() : ZOR_PtclSys_Option(u"Shadow") {
  blur.amount.AssignValue(kBlurAmount);
  distance.jitter.base.SetValue(10);
}

void ZOR_PtclSysOption_Shadow::Load(TQ_IOF_Archive& archive) {
  // `LoadBase` does not fit here: it skips a value after the name, where this block goes straight
  // on to the blur amount.
  for (int i = 0; i < 3; ++i) SkipMarker(archive);
  enabled.LoadRaw(archive);
  archive.Read(name);
  blur.amount.LoadRaw(archive);
  colour.LoadRaw(archive);
  blurIterations.LoadRaw(archive);
  strength.LoadNotifying(archive);
  distance.Load(archive);
  angle.LoadNotifying(archive);
}

void ZOR_PtclSysOption_Shadow::Save(TQ_IOF_Archive& archive) const {
  for (int i = 0; i < 3; ++i) archive.Write(reserved);
  enabled.Save(archive);
  archive.Write(name);
  blur.amount.Save(archive);
  colour.Save(archive);
  blurIterations.Save(archive);
  strength.Save(archive);
  distance.Save(archive);
  angle.Save(archive);
}

// Disabled looks are written too, so the block order never depends on the settings.
void PtclSysOptions::Save(TQ_IOF_Archive& archive) const {
  glow.Save(archive);
  radialGlow.Save(archive);
  shadow.Save(archive);
}

}  // namespace zor
