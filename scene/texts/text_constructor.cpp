/*
 * Shows a text as one sprite carrying a picture looked up in the document. Load restores the
 * fields and the picture's key, LoadEffect finds the picture by that key, UpdateSprite sizes and
 * colours the sprite, and SetEffectParams draws it. The key may change in LoadEffect, so the
 * picture is only valid for the key after that call.
 */
#include "scene/texts/text_constructor.h"

#include "core/io/archive.h"
#include "platform/device/device.h"
#include "player/document/doc_res_manager.h"
#include "player/render/slide_renderer.h"
#include "scene/sprites/sprite_geometry.h"

namespace zor {

TQ_StaticTextConstructor::TQ_StaticTextConstructor() : pictureGuid(Guid::New()) {
  colour.value = 0x000000FF;
  timing.timeMode.value = kFadeModeAlpha;
  timing.flags |= 0x1;
}

void TQ_StaticTextConstructor::Load(TQ_IOF_Archive& archive, uint32_t version) {
  textValueA.LoadRaw(archive);
  textValueB.LoadRaw(archive);
  text.LoadRaw(archive);
  font.value.Load(archive);
  // Durations in milliseconds: appear, disappear, visible, hidden.
  uint32_t legacy[4] = {};
  // Version 1 keeps its durations between the font and the base level, so they must be read here
  // even though they are applied later.
  if (version == 1)
    for (uint32_t& ms : legacy) archive.Read(ms);
  // Older records carry no key, so the GUID made by the constructor stays.
  if (version >= 3) {
    archive.Read(pictureGuid);
    archive.Read(pictureName);
    archive.Read(pictureFlag);
  }
  TQ_StatBaseFXCtrl::Load(archive, archive.ReadLevelHeader());
  // Applied only after the base level has loaded, since the timeline builds on the timing kind
  // read there. A visible time of 2000 becomes 200 in both of its slots; a visible time of 0
  // leaves the loaded timing alone.
  const auto [appear, disappear, visible, hidden] = legacy;
  // The old durations become the timeline of the stored timing kind, which
  // they do not change.
  if (version == 1 && visible != 0)
    UseRandomTimeline({hidden / 10, hidden / 10, visible / 10, visible / 10, appear / 10, disappear / 10}, false);
}

bool TQ_StaticTextConstructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  textValueA.Save(archive);
  textValueB.Save(archive);
  text.Save(archive);
  font.value.Save(archive);
  archive.Write(pictureGuid);
  archive.Write(pictureName);
  archive.Write(pictureFlag);
  return TQ_StatBaseFXCtrl::Save(archive);
}

std::unique_ptr<TQ_ParticleSystemCtrl> TQ_StaticTextConstructor::Clone() const {
  return std::unique_ptr<TQ_ParticleSystemCtrl>(new TQ_StaticTextConstructor(*this));
}

void TQ_StaticTextConstructor::LoadEffect() {
  // Unless keepGuid is set, the key is replaced before the lookup below, so the picture is sought
  // under the new GUID.
  if (!keepGuid) {
    pictureGuid = Guid::New();
    pictureName.clear();
    pictureFlag = 1;
  }
  TQ_StatBaseFXCtrl::LoadEffect();
  TQ_DocResManager* document = CurrentDocument();
  // Without a current document the picture is cleared, not left over from an earlier load.
  picture = document ? document->GetTextureByGuid(PictureKey()) : nullptr;
}

void TQ_StaticTextConstructor::UpdateSprite(SpriteRecord& sprite) {
  sprite.position = position.value;
  // The sprite takes half extents, so a width of 300 gives 150 to each side of the position.
  sprite.halfWidth = 0.5f * float(WidthParam());
  sprite.halfHeight = 0.5f * float(HeightParam());
  // Uses sprite.fade as it stands, so the fade must be set before this call.
  sprite.colour = SpriteColour(sprite.fade);
}

void TQ_StaticTextConstructor::DrawSprite(TQ_2D_Light& renderer, ParticleGeomArray& geometry,
                                          std::string_view technique) {
  // Without an effect nothing is drawn.
  RenderEffect* effect = CurrentEffect();
  if (!effect) return;
  effect->SetTechnique(technique);
  effect->SetTexture("Texture1", picture);
  renderer.DrawLargeBatch(geometry.EffectBatch(), effect);
}

bool TQ_StaticTextConstructor::SetEffectParams(TQ_2D_Light& renderer, ParticleGeomArray& geometry) {
  // Stage 0 modulates the picture by the vertex colour; these states stay set
  // after the draw, as later objects have always found them.
  if (gfx::Device* device = renderer.Device()) {
    device->SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_MODULATE);
    device->SetTextureStageState(0, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_MODULATE);
    device->SetTextureStageState(0, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE);
    device->SetTextureStageState(0, gfx::D3DTSS_COLORARG2, gfx::D3DTA_DIFFUSE);
    // Weights what is already on the target by one minus the source alpha.
    device->SetRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
  }
  DrawSprite(renderer, geometry, "CommonVretexColor");
  // The sprite has already been drawn above, so the answer is false.
  return false;
}

}  // namespace zor
