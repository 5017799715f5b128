/*
 * Joins a sprite field to the renderer: it looks up the picture's frames, steps the sprites and
 * hands their quads over as one batch. Each Update moves the sprites first, then the picture's
 * frame, and writes vertices last. Both movements run on the field's clocks, which Step advances,
 * so the frame check has to follow it. Draw only passes on what the last Update left.
 */
#include "scene/sprites/sprite_array_obj.h"

#include <utility>

#include "platform/media/texture_filter.h"
#include "player/document/doc_res_manager.h"
#include "player/render/slide_renderer.h"

namespace zor {

// The base takes the field over and field_ refers to it there; the cast holds because the
// parameter already has that type.
TQ_SpriteArrayObj::TQ_SpriteArrayObj(std::unique_ptr<TQ_ParticleSystemCtrl> field)
    : TQ_ABObj(std::move(field)), field_(static_cast<TQ_ParticleSystemCtrl&>(Constructor())) {
  TQ_DocResManager* document = CurrentDocument();
  if (document) {
    const LinkKey key = field_.image.Key();
    if (field_.imageMode == TQ_BaseSpriteProp::kStoredFrames) {
      const FrameTextureSet& set = document->GetImageTextures(key, tex_filter::kNone);
      textures_ = {set.textures, set.delays, set.uScale, set.vScale};
    } else {
      const TextureList& list = field_.imageMode == TQ_BaseSpriteProp::kModuleFrames
                                    ? document->GetModuleImageTextures(key)
                                    : document->GetTextures(key);
      textures_ = {list.textures, list.delays};
    }
  }
  geometry_.Bind(field_);
  if (document && !field_.secondImage.path.empty())
    second_texture_ = document->GetTextures(field_.secondImage.Key()).Current();
}

bool TQ_SpriteArrayObj::AdvanceFrame() {
  const std::vector<float>& delays = textures_.delays;
  if (delays.empty()) return false;
  const float t = field_.spriteSpeed.totalTime;
  // At most one frame is taken per update, however late it comes, and the new delay counts from t
  // rather than from the moment the old one ran out.
  if (!(t - frame_switch_time_ >= delays[frame_index_ % delays.size()])) return false;
  frame_switch_time_ = t;
  frame_index_ = uint32_t((frame_index_ + 1) % delays.size());
  return true;
}

void TQ_SpriteArrayObj::Update(float localTime) {
  // Cleared before the step, because the sprites set it while they move.
  field_.changed = false;
  geometry_.Step(localTime);
  const bool frameChanged = AdvanceFrame();
  // The sprites have moved by now, but the quads keep their last places until the picture changes.
  if (field_.refillOnFrameChange.value != 0 && !frameChanged) return;
  geometry_.FillVertices();
  // FillVertices writes its own texture coordinates, so the scaled ones must come after it.
  if (field_.imageMode == TQ_BaseSpriteProp::kStoredFrames) ApplyFrameScale();
}

void TQ_SpriteArrayObj::ApplyFrameScale() {
  std::span<SpriteVertex> vertices = geometry_.Vertices();
  if (vertices.size() != 4 * geometry_.Sprites().size()) return;
  float uFirst = 0.0f, uSecond = textures_.uScale, vFirst = 0.0f, vSecond = textures_.vScale;
  if (field_.flipHorizontal.value != 0) std::swap(uFirst, uSecond);
  if (field_.flipVertical.value != 0) std::swap(vFirst, vSecond);
  // Same corner order as in FillVertices: left and right pairs, the +axisB corner first. With
  // uScale 0.75 the left corners get u 0 and the right ones 0.75; a horizontal flip exchanges
  // them.
  const float uv[4][2] = {{uFirst, vSecond}, {uFirst, vFirst}, {uSecond, vSecond}, {uSecond, vFirst}};
  for (size_t i = 0; i < vertices.size(); ++i) {
    vertices[i].u = uv[i % 4][0];
    vertices[i].v = uv[i % 4][1];
  }
}

void TQ_SpriteArrayObj::Draw(TQ_2D_Light& renderer) {
  SpriteBatch batch;
  batch.node = &geometry_.Node();
  batch.vertices = geometry_.Vertices();
  batch.frames = textures_.textures;
  batch.frameIndex = frame_index_;
  batch.overlay = second_texture_;
  batch.owner = this;
  renderer.DrawSpriteBatch(batch);
}

void TQ_SpriteArrayObj::Replay() {
  TQ_ABObj::Replay();
  geometry_.ClearSpriteRecords();
}

void TQ_SpriteArrayObj::ResetTime() {
  TQ_ABObj::ResetTime();
  geometry_.ClearSpriteRecords();
}

}  // namespace zor
