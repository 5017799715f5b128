/*
 * Changes a particle's colour factors, texture rectangle or flags in each effect step. The colour
 * kinds differ in where they look in the table: at the particle's life, at a number drawn once per
 * copy, or at a place set by a gradient under the parent. Each Save writes its own level first and
 * ends with the base effect level; the matching Load starts after its own header, takes the fields
 * in the same order and reads the next level's header itself.
 */
#include "particles/tree/colour_effects.h"

#include "core/io/archive.h"
#include "core/random.h"

namespace zor {

namespace {
// The lowest byte becomes the first factor and the top byte is dropped. Each byte is scaled by
// about 1/255, so 0x0080FF gives roughly {1, 0.5, 0}.
void TakeColour(PtclSysParticle& particle, const ColorArrayParams& table, float position) {
  const uint32_t c = table.ColorAt(position);
  constexpr float kByte = 0.003921569f;
  particle.colour = {(c & 0xFF) * kByte, ((c >> 8) & 0xFF) * kByte, ((c >> 16) & 0xFF) * kByte};
}

bool SaveBare(TQ_IOF_Archive& archive, std::u16string_view name, uint32_t version, const ZOR_ParticlSystem_Effect& e) {
  archive.WriteLevelHeader(name, version);
  // The qualified name bypasses virtual dispatch; a plain e.Save would call the derived Save that
  // led here and recurse without end.
  return e.ZOR_ParticlSystem_Effect::Save(archive);
}
}  // namespace

// ---- colour by age ----

bool ZOR_PtclSysEffect_ColorD::Apply(EffectClock&, PtclSysParticle& particle) {
  TakeColour(particle, *colours, particle.life);
  return true;
}

bool ZOR_PtclSysEffect_ColorD::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  ColorArrayParams::SaveBlock(archive, colours);
  return ZOR_ParticlSystem_Effect::Save(archive);
}

void ZOR_PtclSysEffect_ColorD::Load(TQ_IOF_Archive& archive, uint32_t) {
  ColorArrayParams::LoadBlock(archive, colours);
  ZOR_ParticlSystem_Effect::Load(archive, archive.ReadLevelHeader());
}

// ---- one colour per particle ----

ZOR_PtclSysEffect_ColorV::ZOR_PtclSysEffect_ColorV() : r(RandUnit()) {}

// Draws a new r instead of copying the source's, so each particle's clone gets its own place in
// the table.
ZOR_PtclSysEffect_ColorV::ZOR_PtclSysEffect_ColorV(const ZOR_PtclSysEffect_ColorV& source)
    : ZOR_PtclSysEffect_ColorD(source), r(RandUnit()) {}

bool ZOR_PtclSysEffect_ColorV::Apply(EffectClock&, PtclSysParticle& particle) {
  TakeColour(particle, *colours, r);
  return true;
}

// r is not stored: a loaded effect keeps the one drawn when it was constructed.
bool ZOR_PtclSysEffect_ColorV::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return ZOR_PtclSysEffect_ColorD::Save(archive);
}

void ZOR_PtclSysEffect_ColorV::Load(TQ_IOF_Archive& archive, uint32_t) {
  ZOR_PtclSysEffect_ColorD::Load(archive, archive.ReadLevelHeader());
}

// ---- colour from a gradient ----

ZOR_PtclSysEff_ColorGradient::ZOR_PtclSysEff_ColorGradient() : colours(std::make_unique<ColorArrayParams>()) {
  colours->mode.value = ColorArrayParams::kGradient;
}

bool ZOR_PtclSysEff_ColorGradient::Apply(EffectClock&, PtclSysParticle& particle) {
  const PtclSysParticle* parent = particle.Parent();
  const ZOR_VGradient* g = gradient.Gradient();
  // A gradient value of 0.25 looks the colour up at 0.75.
  if (parent && g) TakeColour(particle, *colours, 1 - g->ValueAt(parent->position));
  return true;
}

bool ZOR_PtclSysEff_ColorGradient::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  ColorArrayParams::SaveBlock(archive, colours);
  gradient.Save(archive);
  return ZOR_ParticlSystem_Effect::Save(archive);
}

void ZOR_PtclSysEff_ColorGradient::Load(TQ_IOF_Archive& archive, uint32_t) {
  ColorArrayParams::LoadBlock(archive, colours);
  gradient.Load(archive);
  ZOR_ParticlSystem_Effect::Load(archive, archive.ReadLevelHeader());
}

// ---- the composed picture ----

bool ZOR_PtclSysEffect_BgTex::Apply(EffectClock&, PtclSysParticle& particle) {
  particle.flags |= PtclSysParticle::kSamplesBackground;
  return true;
}

bool ZOR_PtclSysEffect_BgTex::Save(TQ_IOF_Archive& archive) const {
  return SaveBare(archive, kStoredName, kVersion, *this);
}

void ZOR_PtclSysEffect_BgTex::Load(TQ_IOF_Archive& archive, uint32_t) {
  ZOR_ParticlSystem_Effect::Load(archive, archive.ReadLevelHeader());
}

// ---- scrolling ----

ZOR_PtclSysEffect_ScrollTex::ZOR_PtclSysEffect_ScrollTex()
    : speed(std::make_unique<UINTSclaleTo<float>>(100, 0.005f)),
      directionMode(std::make_unique<MediaParamTB<int32_t>>(0)) {}

bool ZOR_PtclSysEffect_ScrollTex::Apply(EffectClock& clock, PtclSysParticle& particle) {
  // The offset is never wrapped back: a speed result of 0.5 and a step of 0.2 s add 0.1 each time.
  offset += speed->result * clock.step;
  const int32_t mode = directionMode->value;
  // At offset 0.1, mode 1 shows u from 0.1 to 1.1 and mode 0 from -0.1 to 0.9. The span stays 1
  // while the coordinates leave 0 to 1, hence the wrapping that ChangesTexCoords asks for.
  const float at = (mode & 1) != 0 ? offset : -offset;
  float* rect = particle.texRect;
  if (mode < 2) {
    rect[0] = at, rect[1] = at + 1, rect[2] = 0, rect[3] = 1;
  } else {
    rect[0] = 0, rect[1] = 1, rect[2] = at, rect[3] = at + 1;
  }
  return true;
}

bool ZOR_PtclSysEffect_ScrollTex::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  speed->Save(archive);
  directionMode->Save(archive);
  return ZOR_ParticlSystem_Effect::Save(archive);
}

void ZOR_PtclSysEffect_ScrollTex::Load(TQ_IOF_Archive& archive, uint32_t) {
  speed->LoadNotifying(archive);
  directionMode->LoadRaw(archive);
  ZOR_ParticlSystem_Effect::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
