/*
 * Renders a sprite field with a glow around it, in three steps: the sprites go into a square
 * canvas, that canvas is blurred and blended over the picture drawn so far, and the sprites are
 * drawn once more on top. The field holds the saved settings, the effect and the two pictures; the
 * render object owns a clone of it, along with the geometry. Update must fill the vertices before
 * Draw reads them. With no effect loaded, Draw does nothing.
 */
#include "scene/sprites/glow_field.h"

#include <optional>

#include "core/io/archive.h"
#include "fx/base/canvas_cover.h"
#include "platform/device/device.h"
#include "player/document/doc_res_manager.h"
#include "player/render/render_context.h"
#include "player/render/slide_renderer.h"
#include "scene/sprites/sprite_effects.h"

namespace zor {

void TQ_GlowEffectCtrl::Load(TQ_IOF_Archive& archive, uint32_t) {
  glowColour.LoadRaw(archive);
  glowStrength.LoadNotifying(archive);
  TQ_FXParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool TQ_GlowEffectCtrl::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  glowColour.Save(archive);
  glowStrength.Save(archive);
  return TQ_FXParticleSystemCtrl::Save(archive);
}

std::unique_ptr<TQ_ABObj> TQ_GlowEffectCtrl::CreateRenderObject() const {
  // The cast relies on a derived class's Clone returning a TQ_GlowEffectCtrl; release passes
  // ownership on to the new pointer.
  std::unique_ptr<TQ_GlowEffectCtrl> clone(static_cast<TQ_GlowEffectCtrl*>(Clone().release()));
  return std::make_unique<TQ_GlowingObj>(std::move(clone));
}

void TQ_GlowEffectCtrl::LoadEffect() {
  TQ_FXParticleSystemCtrl::LoadEffect();
  LoadGlowTextures();
}

void TQ_GlowEffectCtrl::LoadGlowTextures() {
  TQ_DocResManager* document = CurrentDocument();
  if (!document) return;
  glowTexture = document->GetTextures(secondImage.Key()).Current();
  spriteTexture = document->GetTextures(image.Key()).Current();
  Effect* effect = LoadedEffect();
  if (!effect) return;
  // The first glow is drawn before the effect holds any glow as "Texture2";
  // a missing picture leaves "Texture1" unset where it goes.
  effect->ExpectDrawsWithout(glowTexture ? std::vector<std::string_view>{"Texture2"}
                                         : std::vector<std::string_view>{"Texture1", "Texture2"});
  if (!spriteTexture) effect->ExpectDrawsWithout({"Texture1"});
}

// The base takes ownership first, so that field_ can refer to the object it holds.
TQ_GlowingObj::TQ_GlowingObj(std::unique_ptr<TQ_GlowEffectCtrl> field)
    : TQ_ABObj(std::move(field)),
      field_(static_cast<TQ_GlowEffectCtrl&>(Constructor())),
      canvas_guid_(Guid::New()) {
  geometry_.Bind(field_);
  field_.LoadEffect();
  if (TQ_DocResManager* document = CurrentDocument()) {
    GuidKey key;
    key.guid = canvas_guid_;
    canvas_ = &document->GetCanvasByGuid(key);
    canvas_->Create(kCanvasSize, kCanvasSize);
  }
}

void TQ_GlowingObj::Update(float localTime) {
  field_.UpdateGlow();
  geometry_.Step(localTime);
  geometry_.FillVertices();
}

void TQ_GlowingObj::PrepareAhead() {
  if (field_.CurrentEffect() && canvas_) PreLoadTarget(canvas_->current);
}

void TQ_GlowingObj::Draw(TQ_2D_Light& renderer) {
  RenderEffect* effect = field_.CurrentEffect();
  if (!effect) return;
  const LargeBatch sprites = geometry_.EffectBatch();
  // The sprites alone, the brightest value kept where they overlap.
  TextureRef glow;
  // Stays empty without a canvas; the composite still runs then, with a null glow, because the
  // picture so far has to be laid back.
  std::optional<gfx::D3DRECT> glowBounds;
  if (canvas_ && canvas_->current) {
    effect->SetTexture("Texture1", field_.glowTexture);
    effect->SetTechnique("Blend_Max");
    canvas_->Begin();
    renderer.PushView(kCanvasSize, kCanvasSize, FitTarget);
    ClearTarget(0);
    renderer.DrawLargeBatch(sprites, effect);
    CanvasCover cover(kCanvasSize, kCanvasSize);
    if (gfx::Device* d = renderer.Device())
      cover.Add(geometry_.Vertices().first(4 * size_t(geometry_.QuadCount())),
                renderer.Context().WorldViewProj(sprites.node->world), d->GetViewport());
    glow = canvas_->End(false);
    renderer.PopView();
    // Away from the sprites the glow's taps read nothing: there the picture is written as it was.
    if (const std::optional<UvBox> box = cover.Box(float(kSpriteGlowReach))) glowBounds = ScreenQuadCoverRect(renderer, *box);
  }
  // The picture drawn so far with the glow over it, written whole.
  const uint32_t c = field_.glowColour.value;
  // The colour keeps red in its low byte: 0x00FF8000 gives red 0, green 128 / 255 = 0.502 and blue
  // 1. The fourth value is the opacity, so a strength result of 0.5 at a timeline value of 0.5
  // blends at 0.25.
  const float blendColour[4] = {float(c & 0xFF) / 255.0f, float(c >> 8 & 0xFF) / 255.0f,
                                float(c >> 16 & 0xFF) / 255.0f, field_.glowStrength.result * field_.TimelineValue()};
  effect->SetTechnique(field_.blendMode.value == 1 ? "Blend_Screen" : "Blend_Normal");
  effect->SetFloatArray("BlendColor", blendColour, 4);
  effect->SetTexture("Texture1", renderer.GetCurrentTarget());
  effect->SetTexture("Texture2", glow);
  {
    // Scoped so that the bounds end with the composite and do not limit the sprites drawn after
    // it.
    const gfx::ScopedDrawBounds hint(renderer.Device(), glowBounds, true);
    renderer.DrawTexStrip(renderer.GetScreenQuad(), effect);
  }
  // The sprites again, over it.
  effect->SetTechnique("Common");
  // Texture1 still holds the picture so far from the composite.
  effect->SetTexture("Texture1", field_.spriteTexture);
  renderer.DrawLargeBatch(sprites, effect);
}

}  // namespace zor
