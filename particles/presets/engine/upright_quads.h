#pragma once
// The quads of particles drawn in their own matrix (neither spun nor turned
// along their velocity), four particles at a time.
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "particles/presets/engine/ctrl_particle.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "player/render/vertex_layouts.h"

namespace zor {

// What every quad of one build shares.
struct QuadLook {
  float width, height;  // the quad at size factor 1, in pixels
  float opacity;        // the transparency byte, 0..255
  QuadTexCoords base;
  bool rawSize, rawOpacity;  // the size, the opacity, a random factor alone
  float sizeVariance, opacityVariance;
  // Envelope values a, b, s, e of the size and of the opacity.
  float size[4], fade[4];
};

#if defined(__SSE2__)
// The quads of the four particles `p`, whose life routines' limits are the
// lanes of `limit`, into the 16 vertices at `quads`. Each lane makes the same
// operations in the same order as a quad built alone, so the bits agree. The
// limits come in a register: four floats stored one by one and read back as
// one would wait for the stores to drain.
void WriteUprightQuads(const CtrlParticle* const p[4], __m128 limit, const QuadLook& look, SpriteVertex* quads);
#endif

}  // namespace zor
