/*
 * Keeps an on-slide text's stored fields and draws its ready-made pictures as layers on one quad.
 * Attach points the effect link at the fixed text effect before the base class attaches, and
 * Render later draws with the effect found in the settings. Frame, shadow and text all draw buffer
 * 0 through that one effect, so each layer sets its own texture or shift just before its draw.
 * LoadBody and SaveBody walk the fields in one shared order and must be changed together.
 */
#include "scene/texts/static_text.h"

#include "core/io/archive.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "scene/texts/text_colours.h"

namespace zor {

// ShadowShift reads the worked-out direction, so a text that is never loaded needs it computed
// here.
TQ_StaticText::TQ_StaticText() { shadowDirection.Recompute(); }

// Clone relies on this list: a new member left out of it would silently start at its default in
// every copy. shadowDirection is default-built first and then filled by CopyFrom in the body.
TQ_StaticText::TQ_StaticText(const TQ_StaticText& source)
    : ZOR_StaticObject(source),
      text(source.text),
      fontFace(source.fontFace),
      fontSize(source.fontSize),
      fontValue1(source.fontValue1),
      fontValue2(source.fontValue2),
      textColour(source.textColour),
      styleValue1(source.styleValue1),
      styleValue2(source.styleValue2),
      styleValue3(source.styleValue3),
      styleColour(source.styleColour),
      styleAmount1(source.styleAmount1),
      styleAmount2(source.styleAmount2),
      outlineOn(source.outlineOn),
      outlineColour(source.outlineColour),
      outlineWidth(source.outlineWidth),
      shadow(source.shadow),
      secondColour(source.secondColour),
      thirdColour(source.thirdColour),
      extraAmount1(source.extraAmount1),
      extraAmount2(source.extraAmount2) {
  shadowDirection.CopyFrom(source.shadowDirection);
}

// The caller has already read this level's header, so reading starts at the first field.
void TQ_StaticText::Load(TQ_IOF_Archive& archive, uint32_t) { LoadBody(archive); }

void TQ_StaticText::LoadBody(TQ_IOF_Archive& archive) {
  text.LoadRaw(archive);
  fontFace.LoadRaw(archive);
  fontSize.LoadRaw(archive);
  fontValue1.LoadRaw(archive);
  fontValue2.LoadRaw(archive);
  textColour.LoadRaw(archive);
  styleValue1.LoadRaw(archive);
  styleValue2.LoadRaw(archive);
  styleValue3.LoadRaw(archive);
  styleColour.LoadRaw(archive);
  styleAmount1.LoadRaw(archive);
  styleAmount2.LoadRaw(archive);
  outlineOn.LoadRaw(archive);
  outlineColour.LoadRaw(archive);
  outlineWidth.LoadRaw(archive);
  shadow.Load(archive);
  // Loaded with notification, unlike the raw fields above, because drawing uses a vector derived
  // from the stored value.
  shadowDirection.LoadNotifying(archive);
  texts::LoadColour(archive, secondColour);
  texts::LoadColour(archive, thirdColour);
  extraAmount1.LoadRaw(archive);
  extraAmount2.LoadRaw(archive);
  // The base level follows with a header of its own, which is read first to supply the version
  // argument.
  ZOR_StaticObject::Load(archive, archive.ReadLevelHeader());
}

bool TQ_StaticText::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return SaveBody(archive);
}

bool TQ_StaticText::SaveBody(TQ_IOF_Archive& archive) const {
  text.Save(archive);
  fontFace.Save(archive);
  fontSize.Save(archive);
  fontValue1.Save(archive);
  fontValue2.Save(archive);
  textColour.Save(archive);
  styleValue1.Save(archive);
  styleValue2.Save(archive);
  styleValue3.Save(archive);
  styleColour.Save(archive);
  styleAmount1.Save(archive);
  styleAmount2.Save(archive);
  outlineOn.Save(archive);
  outlineColour.Save(archive);
  outlineWidth.Save(archive);
  shadow.Save(archive);
  shadowDirection.Save(archive);
  texts::SaveColour(archive, secondColour);
  texts::SaveColour(archive, thirdColour);
  extraAmount1.Save(archive);
  extraAmount2.Save(archive);
  return ZOR_StaticObject::Save(archive);
}

std::unique_ptr<ZOR_ParticleSystemCtrl> TQ_StaticText::Clone() const {
  // The copy constructor is protected, so std::make_unique could not reach it.
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new TQ_StaticText(*this));
}

void TQ_StaticText::Attach(ZOR_ParticleSystemMech& mech) {
  // Set ahead of the base call, so that attaching sees this link and not the loaded one.
  settings.effectLink.SetKey(LinkKey{u"common_res.dll", kEffectId});
  ZOR_StaticObject::Attach(mech);
}

bool TQ_StaticText::UseEntry(RenderEffect& effect, size_t i) const {
  // On false the effect still holds its previous texture, so the caller must skip its draw.
  if (i >= settings.textures.size()) return false;
  TextureRef texture = settings.textures[i].Current();
  if (!texture) return false;
  effect.SetTexture("Texture", texture);
  return true;
}

std::optional<Vec2> TQ_StaticText::ShadowShift(Vec2 shift) const {
  if (settings.textures.empty()) return std::nullopt;
  // This local is the picture of entry 0 and hides the member of the same name.
  const FrameTextureSet& text = settings.textures.front();
  if (text.textureWidth == 0 || text.textureHeight == 0) return std::nullopt;
  const float distance = float(shadow.distance.value);
  // With direction (1, 0), distance 4 and a surface 200 wide, x grows by 4 / 200 = 0.02. The y
  // part is subtracted, so a positive direction.y lowers the second coordinate.
  return Vec2{shift.x + shadowDirection.direction.x * distance / float(text.textureWidth),
              shift.y - shadowDirection.direction.y * distance / float(text.textureHeight)};
}

void TQ_StaticText::Render(TQ_2D_Light& renderer, int32_t&) {
  ZOR_ParticleSystemMech* mech = Mech();
  RenderEffect* effect = settings.effect.get();
  if (!mech || !effect) return;
  // A missing frame picture leaves the frame out; the text still draws.
  if (UseEntry(*effect, 1)) {
    effect->SetFloatArray("Shift", texts::kNoShift, 2);
    mech->DrawBuffer(renderer, *effect, "Main", 0);
  }
  DrawText(renderer, {0.0f, 0.0f});
}

void TQ_StaticText::DrawText(TQ_2D_Light& renderer, Vec2 shift) {
  ZOR_ParticleSystemMech* mech = Mech();
  RenderEffect* effect = settings.effect.get();
  if (!mech || !effect || !UseEntry(*effect, 0)) return;
  if (shadow.enabled.value != 0) {
    // Without a shift only the shadow is dropped; the text below still draws.
    if (const std::optional<Vec2> at = ShadowShift(shift)) {
      const float colour[4] = {texts::Red(shadow.colour.colour.value), texts::Green(shadow.colour.colour.value),
                               texts::Blue(shadow.colour.colour.value),
                               float(shadow.colour.transparency.Alpha()) / 255.0f};
      const float s[2] = {at->x, at->y};
      effect->SetFloatArray("Color", colour, 4);
      effect->SetFloatArray("Shift", s, 2);
      mech->DrawBuffer(renderer, *effect, "Shadow", 0);
    }
  }
  // Set again because the shadow draw leaves its own shift in the effect.
  const float s[2] = {shift.x, shift.y};
  effect->SetFloatArray("Shift", s, 2);
  mech->DrawBuffer(renderer, *effect, "Main", 0);
}

}  // namespace zor
