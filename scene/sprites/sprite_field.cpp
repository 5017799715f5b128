/*
 * Builds render objects from copies of a field, so playing never alters the stored one, and turns
 * embedded pictures into document links.
 */
#include "scene/sprites/sprite_field.h"

#include "player/document/doc_res_manager.h"
#include "scene/sprites/sprite_array_obj.h"

namespace zor {

std::unique_ptr<TQ_ABObj> TQ_ParticleSystemCtrl::CreateRenderObject() const {
  std::unique_ptr<TQ_ParticleSystemCtrl> clone = Clone();
  // Must come before the render object, whose constructor looks its textures up by these links.
  clone->RefreshTextures();
  return std::make_unique<TQ_SpriteArrayObj>(std::move(clone));
}

void TQ_ParticleSystemCtrl::RefreshTextures() {
  TQ_DocResManager* document = CurrentDocument();
  if (!image.path.empty() || !legacyImages || !document) return;
  image.SetKey(document->ResolveImageLinkFrames(legacyImages->frames, legacyImages->delays)->Key());
  if (legacyImages->second.id != 0) secondImage.SetKey(document->ResolveImageLink(legacyImages->second)->Key());
  // Releases this copy's share only.
  legacyImages.reset();
}

}  // namespace zor
