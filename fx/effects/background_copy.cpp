#include "fx/effects/background_copy.h"

#include "core/io/archive.h"
#include "fx/effects/picture_shift_effect.h"
#include "player/render/slide_renderer.h"
#include "player/show/guid_map.h"

namespace zor {

TQ_BackgroundCopy::TQ_BackgroundCopy() { SetModuleEffect(kEffectId); }

TQ_BackgroundCopy::TQ_BackgroundCopy(const TQ_BackgroundCopy& source)
    : FxKind(source),
      verticalFlag(source.verticalFlag),
      horizontalFlag(source.horizontalFlag),
      sourceObject(source.sourceObject) {
  sourceRect.CopyFrom(source.sourceRect);
}

void TQ_BackgroundCopy::Load(TQ_IOF_Archive& archive, uint32_t version) {
  sourceRect.Load(archive);
  verticalFlag.LoadRaw(archive);
  horizontalFlag.LoadRaw(archive);
  if (version >= 2) archive.ReadGuid(sourceObject.value);
  TQ_FX_Constructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_BackgroundCopy::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  sourceRect.Save(archive);
  verticalFlag.Save(archive);
  horizontalFlag.Save(archive);
  archive.WriteGuid(sourceObject.value);
  return TQ_FX_Constructor::Save(archive);
}

void TQ_BackgroundCopy::CreateDeviceObjects(const TextureRef& mask) {
  TQ_FX_Constructor::CreateDeviceObjects(mask);
  CreateBackBufferTargets(copyTarget, false);
}

void TQ_BackgroundCopy::OnResetDevice() { CreateBackBufferTargets(copyTarget, false); }

void TQ_BackgroundCopy::PrepareAhead() {
  if (effect && !sourceObject.value.IsNull() && (copyTarget.current || CreateBackBufferTargets(copyTarget, false)))
    PreLoadTarget(copyTarget.current);
}

bool TQ_BackgroundCopy::CanRehearse() const {
  // Copies that name themselves or each other end where the draw ends: at
  // the copy met again, which draws nothing there.
  if (sourceObject.value.IsNull() || asking_) return true;
  const TQ_ABObj* source = GuidMap::Instance().Find(sourceObject.value);
  asking_ = true;
  const bool can = !source || source->CanRehearse();
  asking_ = false;
  return can;
}

TextureRef TQ_BackgroundCopy::CopySource(TQ_2D_Light& renderer) {
  // Device loss reaches the copy but its reset may not: a lost target is made again here.
  if (!copyTarget.current && !CreateBackBufferTargets(copyTarget, false)) return nullptr;
  TQ_ABObj* source = GuidMap::Instance().Find(sourceObject.value);
  copyTarget.Begin();
  renderer.PushView(copyTarget.width, copyTarget.height, FitTarget);
  ClearTarget(0x00000000);
  if (source) {
    // Drawn without its pass: a pass switch would end the renderer's frame
    // inside this target.
    copying_ = true;
    source->Draw(renderer);
    copying_ = false;
  }
  TextureRef copy = copyTarget.End(false);
  renderer.PopView();
  return copy;
}

void TQ_BackgroundCopy::Render(TQ_2D_Light& renderer) {
  if (!effect || copying_) return;
  TextureRef background;
  if (sourceObject.value.IsNull()) {
    background = renderer.GetCurrentTarget();
  } else {
    background = CopySource(renderer);
    if (!background) return;
  }
  // Set after the source drew: a source sharing this effect leaves its own values in it.
  const Vec2 picture = PictureSize(renderer);
  const float shift[2] = {float(sourceRect.anchorX.value) / picture.x + (horizontalFlag.value ? 1.0f : 0.0f),
                          float(sourceRect.anchorY.value) / picture.y + (verticalFlag.value ? 1.0f : 0.0f)};
  effect->SetFloatArray("offset", shift, 2);
  RenderDefault(renderer, background);
}

std::shared_ptr<const EffectDescription> BackgroundCopyEffect() {
  static const auto description = PictureShiftEffect("offset");
  return description;
}

}  // namespace zor
