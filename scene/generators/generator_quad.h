#pragma once
// The quad every generator writes: four sprite vertices, left-bottom (u, v =
// 0, 1), left-top (0, 0), right-bottom (1, 1), right-top (1, 0), drawn as the
// triangles 0-1-2 and 2-1-3. Screen y grows downward, so the bottom edge has
// the larger y. Also the colour packing the quad writers share.
#include <array>
#include <cstdint>

#include "core/colour/colour_params.h"
#include "core/math/types.h"
#include "core/math/vector.h"
#include "player/render/vertex_layouts.h"

namespace zor {

using GeneratorQuad = std::array<SpriteVertex, 4>;

// A component in [0, 1] as a byte: 255 from 1 up, 0 from 0 down, otherwise
// rounded to nearest.
uint8_t ColourByte(float x);
// ARGB from four components in [0, 1].
uint32_t PackColour(float r, float g, float b, float a);
// A colour's red, green and blue with an opacity in [0, 1].
uint32_t PackColour(const TransparentColorParam& colour, float alpha);
// The colour's alpha byte (0 to 255) as a float.
inline float AlphaOf(const TransparentColorParam& colour) { return float(colour.transparency.Alpha()); }

void SetQuadColour(GeneratorQuad& quad, uint32_t argb);

// The corners in quad order, white, with the texture's corners.
GeneratorQuad QuadOf(const Vec3& q0, const Vec3& q1, const Vec3& q2, const Vec3& q3);
// Axis-aligned, centred on c.
GeneratorQuad BuildRotatedQuad(const Vec3& c, float width, float height);
// Centred on c, spanning the axes u and v scaled by s.
GeneratorQuad BuildRotatedQuadUV(const Vec3& c, const Vec3& u, const Vec3& v, float s);
// A strip piece from a along d (of length `length`), w0 wide at a and w1 at
// a + d. Texture coordinates are the caller's.
GeneratorQuad BuildStripQuad(const Vec3& a, const Vec3& d, float length, float w0, float w1);

// (x, y) turned about the view axis by r radians.
Vec3 TurnAboutZ(const Vec3& p, float r);

}  // namespace zor
