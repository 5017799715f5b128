/*
 * Keeps a field's sprite records and their quads in step with its count parameter. Bind connects
 * the owner, and each change of count then makes or drops sprites in OnCountChanged. Per frame,
 * Step advances the clocks and lets the owner move the records, and FillVertices turns the records
 * into four vertices each. The owner is used through a plain pointer and has to outlive this
 * object's use of it.
 */
#include "scene/sprites/sprite_geometry.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/media/texture_filter.h"
#include "player/document/doc_res_manager.h"
#include "scene/sprites/sprite_values.h"

namespace zor {
namespace {

// A quad's corners are summed four lanes at a time; lane by lane they are
// the same sums as with Vec3, so the vertices are the same to the bit.
using LaneBits = uint32_t __attribute__((vector_size(16)));

// All bits set keep a lane, 0 clears it.
constexpr LaneBits kXyz = {~0u, ~0u, ~0u, 0u};

// The Vec3 at `offset` in the record, 0 in the fourth lane (so that no
// neighbouring field's value takes part in the sums).
VertexLanes Vec3At(const SpriteRecord& s, size_t offset) {
  // Reads 16 bytes for a 12-byte Vec3, so a field read this way must not be the last in the
  // record.
  LaneBits bits;
  std::memcpy(&bits, reinterpret_cast<const char*>(&s) + offset, sizeof bits);
  return std::bit_cast<VertexLanes>(bits & kXyz);
}

}  // namespace

ParticleGeomArray::ParticleGeomArray() { node_.Init(); }

void ParticleGeomArray::Bind(TQ_BaseSpriteProp& owner) {
  // Set before connecting, because the callback reads owner_ and already runs for the current
  // count.
  owner_ = &owner;
  listeners_.ConnectWithValue(&ParticleGeomArray::OnCountChanged,
                              static_cast<MediaParamTB<uint32_t>*>(&owner.count));
}

float ParticleGeomArray::PictureAspect() const {
  float aspect = 1.0f;
  if (TQ_DocResManager* document = CurrentDocument()) {
    const LinkKey key = owner_->image.Key();
    aspect = owner_->imageMode == TQ_BaseSpriteProp::kStoredFrames
                 ? document->GetImageTextures(key, tex_filter::kNone).aspect
                 : document->GetTextures(key).aspect;
  }
  // A strip holds its frames side by side, so one frame is narrower than the picture: four frames
  // in 400 x 100 give 0.25 * 4 = 1, a square.
  return owner_->atlasOn ? aspect * float(owner_->AtlasFrames()) : aspect;
}

SpriteRecord ParticleGeomArray::NewSpriteRecord(float aspect) const {
  SpriteRecord sprite;
  sprite.aspect = aspect;
  sprite.sizeFactor = sprites::RandBetween(owner_->sizeFactorMin, owner_->sizeFactorMax);
  // Needs the aspect and the size factor set above.
  owner_->SizeSprite(sprite);
  return sprite;
}

void ParticleGeomArray::OnCountChanged(uint32_t count) {
  const size_t live = std::min(count, sprites::kMaxLiveSprites);
  // A count of 0 leaves the old quads standing while the sprites go, which FillVertices and
  // QuadCount both allow for. Any other count blanks all quads until the next fill.
  if (live != 0) vertices_.assign(4 * live, SpriteVertex{});
  if (sprites_.size() < live) {
    const float aspect = PictureAspect();
    sprites_.reserve(live);
    while (sprites_.size() < live) {
      SpriteRecord sprite = NewSpriteRecord(aspect);
      // A random sign lets some sprites start brightening and others dimming.
      sprite.pulseSpeed = (sprites::RandOdd() ? -1.0f : 1.0f) * owner_->pulseSpeed;
      sprite.colour = owner_->SpriteColour(sprite.fade);
      sprites_.push_back(sprite);
      // Runs last, so a field can replace any of the defaults; sparkles, for one, draw a new fade.
      owner_->InitSprite(sprites_.back());
    }
  }
  // Only ever shortens here; the surviving sprites keep their state.
  sprites_.resize(std::min(sprites_.size(), live));
}

// The clocks go first, since the sprites read the view clock's step while they move.
void ParticleGeomArray::Step(float t) {
  owner_->AdvanceViewClock(t);
  owner_->spriteSpeed.Advance(t);
  owner_->UpdateSprites(sprites_);
}

void ParticleGeomArray::FillVertices() {
  if (vertices_.size() != 4 * sprites_.size()) return;
  const TQ_BaseSpriteProp& owner = *owner_;
  const bool flipV = owner.flipVertical.value != 0, flipH = owner.flipHorizontal.value != 0;
  float atlasFirst = 0.0f, atlasSecond = 0.0f;
  if (owner.atlasOn) {
    // Every sprite of the field shows the same frame. A rate of 0 (an
    // endless frame) never moves on.
    const float t = owner.ViewTime(), rate = owner.atlasFrameRate;
    // At a rate of 10 the frame changes once more than 0.1 has passed, by one frame per call.
    if (rate != 0.0f && t - atlas_switch_time_ > 1.0f / rate) {
      atlas_frame_ = owner_->NextAtlasFrame(atlas_frame_);
      atlas_switch_time_ = t;
    } else if (atlas_switch_time_ > t) {
      atlas_switch_time_ = 0.0f;
    }
    const float frames = float(owner.AtlasFrames());
    // Frame 1 of 4 covers u from 0.25 to 0.5.
    atlasFirst = float(atlas_frame_) / frames;
    atlasSecond = float(atlas_frame_ + 1) / frames;
    if (flipH) std::swap(atlasFirst, atlasSecond);
  }
  // A factor of 1 leaves every alpha as it is.
  const float alphaFactor = owner.AlphaFactor();
  const bool scalesAlpha = alphaFactor != 1.0f;
  SpriteVertex* v = vertices_.data();
  for (const SpriteRecord& s : sprites_) {
    const VertexLanes a = Vec3At(s, offsetof(SpriteRecord, axisA)) * s.halfWidth;
    const VertexLanes b = Vec3At(s, offsetof(SpriteRecord, axisB)) * s.halfHeight;
    const VertexLanes p = Vec3At(s, offsetof(SpriteRecord, position)), left = p - a, right = p + a;
    float vFirst = s.vTop, vSecond = s.vBottom;
    if (flipV) std::swap(vFirst, vSecond);
    float uFirst = s.uLeft, uSecond = s.uRight;
    if (owner.atlasOn) {
      uFirst = atlasFirst;
      uSecond = atlasSecond;
    } else if (flipH) {
      std::swap(uFirst, uSecond);
    }
    const uint32_t colour = scalesAlpha ? sprites::ScaleAlpha(s.colour, alphaFactor) : s.colour;
    // The corners run left +b, left -b, right +b, right -b. TQ_SpriteArrayObj::ApplyFrameScale
    // writes by the same order, so the two must change together.
    PutSpriteVertex(v, left + b, colour, VertexUv{uFirst, vSecond});
    PutSpriteVertex(v + 1, left - b, colour, VertexUv{uFirst, vFirst});
    PutSpriteVertex(v + 2, right + b, colour, VertexUv{uSecond, vSecond});
    PutSpriteVertex(v + 3, right - b, colour, VertexUv{uSecond, vFirst});
    v += 4;
  }
}

// Places, fades and colours stay, so the sprites carry on from where they are.
void ParticleGeomArray::ClearSpriteRecords() {
  for (SpriteRecord& sprite : sprites_) {
    sprite.timer = 0.0f;
    sprite.delay = 0.0f;
    sprite.waitUntil = 0.0f;
    sprite.waitClock = 0.0f;
  }
}

uint32_t ParticleGeomArray::QuadCount() const {
  // The owner's count may be above the live limit, so the quads that exist set the bound; before
  // Bind the result is 0.
  return uint32_t(std::min<size_t>(owner_ ? owner_->GetSpriteCount() : 0, vertices_.size() / 4));
}

LargeBatch ParticleGeomArray::EffectBatch() const {
  LargeBatch batch = LargeBatch::Of(Vertices().first(4 * size_t(QuadCount())));
  batch.node = &node_;
  batch.passOverrides = false;
  return batch;
}

}  // namespace zor
