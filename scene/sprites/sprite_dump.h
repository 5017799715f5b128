#pragma once
// A text export of a sprite field's animation, frame by frame: the sprites'
// places, sizes, turns and alphas, with the frames cut into groups where the
// field changes course. The player itself never exports.
#include <cstdint>
#include <string>

#include "core/math/types.h"
#include "scene/sprites/sprite_geometry.h"

namespace zor {

// Two texts growing frame by frame: `groups` holds [k, k + 1, frames] per
// group, `frames` the first frame, the frame at every cut and the last one.
struct SpriteDump {
  std::string groups;
  std::string frames;
  uint32_t groupCount = 0;
  uint32_t frameCount = 0;
  int32_t seenState = 0;
};

// One frame of the field's sprites: "[ {x:..,y:..,cx:..,cy:..,tr:[..],a:..}, ... ],",
// corners and sizes through `view`.
std::string DumpFrame(const ParticleGeomArray& geometry, const Matrix& view);
// Counts one more frame and writes what the group structure needs of it;
// `final` closes both texts.
void DumpFrames(const ParticleGeomArray& geometry, const Matrix& view, SpriteDump& dump, bool final);

}  // namespace zor
