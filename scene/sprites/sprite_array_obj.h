#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "player/render/draw_items.h"
#include "player/show/render_object.h"
#include "scene/sprites/sprite_field.h"
#include "scene/sprites/sprite_geometry.h"

namespace zor {

// The render object of a sprite field: the field's sprites with the frames of
// its picture, which change by their delays on the sprite clock, and an
// optional second picture drawn over them.
class TQ_SpriteArrayObj final : public TQ_ABObj, public SpriteBatchOwner {
 public:
  // The frames by the field's image mode, then the sprites, then the second
  // picture.
  explicit TQ_SpriteArrayObj(std::unique_ptr<TQ_ParticleSystemCtrl> field);

  void Update(float localTime) override;
  std::unique_ptr<SlideDrawItem> StandIn(float seconds) const override { return TwinAt(seconds); }
  void Draw(TQ_2D_Light& renderer) override;
  void Replay() override;
  void ResetTime() override;
  void OnViewSizeChanged() override { field_.SyncPixelParams(); }
  bool HitTest(int32_t x, int32_t y) const override { return field_.HitTest(float(x), float(y)); }

  uint32_t QuadCount() const override { return geometry_.QuadCount(); }
  int32_t BlendMode() const override { return field_.blendMode.value; }

  TQ_ParticleSystemCtrl& Field() const { return field_; }
  ParticleGeomArray& Geometry() { return geometry_; }
  uint32_t CurrentFrame() const { return frame_index_; }

 private:
  // The frames of the picture; u and v scale are 1 unless the frames are the
  // document's multi-frame picture with its own.
  struct TextureSet {
    std::vector<TextureRef> textures;
    std::vector<float> delays;
    float uScale = 1.0f, vScale = 1.0f;
  };

  // Moves to the next frame once the current one's delay has passed on the
  // sprite clock; true when it did.
  bool AdvanceFrame();
  // The texture coordinates of a multi-frame picture: its used part only.
  void ApplyFrameScale();

  TQ_ParticleSystemCtrl& field_;
  ParticleGeomArray geometry_;
  TextureSet textures_;
  uint32_t frame_index_ = 0;
  float frame_switch_time_ = 0.0f;
  TextureRef second_texture_;
};

}  // namespace zor
