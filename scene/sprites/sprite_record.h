#pragma once
#include <cstdint>

#include "core/math/types.h"

namespace zor {

// One sprite of a field: where it is, how it moves and how it is drawn. The
// field's constructor gives several fields its own meaning (see each one).
// What the quad is written from comes first, together.
struct SpriteRecord {
  // The centre in pixels, y down.
  Vec3 position{100.0f, 100.0f, 0.0f};
  // Pixels; a negative half width mirrors the picture left to right.
  float halfWidth = 0.0f, halfHeight = 0.0f;
  // The corners are position +- halfWidth x axisA +- halfHeight x axisB.
  Vec3 axisA{1.0f, 0.0f, 0.0f};
  Vec3 axisB{0.0f, 1.0f, 0.0f};
  float vTop = 0.0f, vBottom = 1.0f, uLeft = 0.0f, uRight = 1.0f;
  // ARGB before the field modulates it.
  uint32_t colour = 0;

  // Multipliers of the flow velocity; a bounce negates one component.
  Vec3 direction;
  // Pixels per second of the view clock.
  Vec2 velocity;
  // The constructor's own value: flow wobble, grass anchor x.
  float extra = 0.0f;
  float sizeFactor = 1.0f;
  // A turn about z applied every frame (fog), as the cosine and sine of its
  // angle: the first two entries of the rotation's first row.
  Vec2 rotationStep{1.0f, 0.0f};
  // Picture height over width (times the atlas frames when atlas is on).
  float aspect = 1.0f;
  // Alpha factor 0..1, also the phase of pulsing fields.
  float fade = 1.0f;
  // Clock time of the sprite's last re-aim, flicker or flash test.
  float timer = 0.0f;
  // Seconds (dark time of a lightning flash).
  float delay = 0.0f;
  // -1 while free, else the side of the edge rule handling the sprite.
  int32_t edgeState = -1;
  int32_t reentering = 0;
  // View-clock times of a wait at an edge.
  float waitUntil = 0.0f;
  float waitClock = 0.0f;
  // A waiting flow sprite does not move.
  uint8_t waiting = 0;
  // The signed alpha-pulse rate.
  float pulseSpeed = 0.0f;
};

}  // namespace zor
