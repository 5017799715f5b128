#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "core/math/types.h"
#include "core/params/listeners.h"
#include "core/params/scaled_number.h"
#include "scene/sprites/bound_control.h"
#include "scene/sprites/sprite_field.h"

namespace zor {

// Sprites streaming in one direction with a sideways wobble, handled at the
// view's edges by four rules (top, bottom, left, right).
class TQ_FlowConstructor : public TQ_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_FlowConstructor";
  static constexpr uint32_t kVersion = 4;
  enum Orientation : int32_t { kUpright = 0, kTurned = 1, kMirroredX = 2, kMirroredY = 3 };

  TQ_FlowConstructor();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 2 has a turned flag instead of the orientation, version 3 no
  // edge rules. Values are read into place: a copy works out the flow.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  std::unique_ptr<TQ_ParticleSystemCtrl> Clone() const override;

  bool NeedsNewDumpGroup(uint32_t frames) const override { return changed; }
  void InitSprite(SpriteRecord& sprite) override;
  void UpdateSprite(SpriteRecord& sprite) override;
  void UpdateSprites(std::span<SpriteRecord> sprites) override;
  // In fade mode 0 the timeline's value thins the field out (below 2
  // sprites it does not).
  uint32_t GetSpriteCount() const override;
  // In fade mode 1 the timeline's value fades the sprites.
  float AlphaFactor() const override { return FadeModeFactor(); }

  // Size, colour and (upright or turned) axes of a sprite.
  void ShapeSprite(SpriteRecord& sprite) const;

  // Degrees; 90 streams up the screen, 270 down.
  MediaParamT<uint32_t> angle{0};
  MediaFloat<uint32_t> wobbleAmplitude{0, 3.0f};
  // The wobble may be drawn again every 1 / rate seconds.
  MediaFloat<uint32_t> wobbleRate{0, 0.25f};
  // Pixels per second.
  float flowSpeed = 0.0f;
  MediaParamT<int32_t> orientation{kUpright};
  std::array<TQ_BoundControl, 4> bounds{TQ_BoundControl(TQ_BoundControl::kTop),
                                        TQ_BoundControl(TQ_BoundControl::kBottom),
                                        TQ_BoundControl(TQ_BoundControl::kLeft),
                                        TQ_BoundControl(TQ_BoundControl::kRight)};
  // The flow's turn, its velocity at speed and its sideways direction.
  Matrix rotation;
  Vec4 flow;
  Vec4 side;

 protected:
  TQ_FlowConstructor(const TQ_FlowConstructor& source);

  // What moving a sprite reads of the field: the same for every sprite of a
  // frame, so read once.
  struct FrameValues {
    float wobble, dt, t, rate, period;
    TQ_BoundControl::Edges edges;
    std::array<TQ_BoundControl::Steps, 4> holds;
    int32_t orientation;
    uint32_t alpha, colorref, fullColour;
  };
  FrameValues ReadFrameValues() const;
  // The flow's step of one sprite; true when the sprite waits at an edge.
  // `rng` is the generator's state, the caller's to read and hand back.
  bool MoveSprite(SpriteRecord& sprite, const FrameValues& f, uint32_t& rng) const;

 private:
  void OnAngleChanged(uint32_t degrees);
  void ConnectAngle();

  ParamCallbackList<TQ_FlowConstructor> listeners_{this};
};

}  // namespace zor
