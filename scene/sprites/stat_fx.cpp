/*
 * Keeps and saves an effect placed at one stored position, and plays it. CreateRenderObject clones
 * the constructor object and gives the clone to a TQ_FXObj, which binds its geometry to it and
 * loads the effect. Update steps the sprites before it fills their vertices, and Draw sends the
 * batch only after the field has set the effect's parameters.
 */
#include "scene/sprites/stat_fx.h"

#include "core/io/archive.h"
#include "player/render/slide_renderer.h"
#include "scene/sprites/sprite_values.h"

namespace zor {

TQ_StatBaseFXCtrl::TQ_StatBaseFXCtrl() {
  const auto [w, h] = sprites::CurrentViewSize();
  position.value = {w * 0.5f, h * 0.5f, 0.0f};
}

void TQ_StatBaseFXCtrl::Load(TQ_IOF_Archive& archive, uint32_t version) {
  position.LoadRaw(archive);
  if (version >= 2) {
    textValue1.LoadRaw(archive);
    textValue2.LoadRaw(archive);
  }
  archive.ReadLevelHeader();  // "TQ_BaseFXCtrl" stores no fields
  TQ_FXParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool TQ_StatBaseFXCtrl::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  position.Save(archive);
  textValue1.Save(archive);
  textValue2.Save(archive);
  archive.WriteLevelHeader(TQ_BaseFXCtrl::kStoredName, TQ_BaseFXCtrl::kVersion);
  return TQ_FXParticleSystemCtrl::Save(archive);
}

std::unique_ptr<TQ_ABObj> TQ_StatBaseFXCtrl::CreateRenderObject() const {
  std::unique_ptr<TQ_StatBaseFXCtrl> clone(static_cast<TQ_StatBaseFXCtrl*>(Clone().release()));
  return std::make_unique<TQ_FXObj>(std::move(clone));
}

void TQ_StatBaseFXCtrl::LoadEffect() {
  TQ_FXParticleSystemCtrl::LoadEffect();
  // The first load that centres the object sets the flag, so a later load leaves x and y alone.
  if (keepGuid) return;
  const auto [w, h] = sprites::CurrentViewSize();
  position.value.x = w * 0.5f;
  position.value.y = h * 0.5f;
  keepGuid = true;
}

// The argument is empty once moved into the base, so field_ is taken back through Constructor().
TQ_FXObj::TQ_FXObj(std::unique_ptr<TQ_StatBaseFXCtrl> field)
    : TQ_ABObj(std::move(field)), field_(static_cast<TQ_StatBaseFXCtrl&>(Constructor())) {
  geometry_.Bind(field_);
  field_.LoadEffect();
}

void TQ_FXObj::Update(float localTime) {
  geometry_.Step(localTime);
  geometry_.FillVertices();
}

void TQ_FXObj::Draw(TQ_2D_Light& renderer) {
  if (!field_.SetEffectParams(renderer, geometry_)) return;
  if (RenderEffect* effect = field_.CurrentEffect()) renderer.DrawLargeBatch(geometry_.EffectBatch(), effect);
}

}  // namespace zor
