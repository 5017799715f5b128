#pragma once
// GLSL for a fixed-function state: the vertex stage transforms (or takes
// pre-transformed pixels), lights and makes texture coordinates; the fragment
// stage runs the texture-stage cascade, specular add and alpha test.
#include <string>

#include "platform/device/gl/ffp_key.h"

namespace zor::gfx {

struct FfpSource {
  std::string vertex;
  std::string fragment;
};

FfpSource GenerateFfpGlsl(const FfpKey& key);

// GLSL functions that end a vertex stage in GL's clip space, given uniform vec4
// u_viewport (pixels): from Direct3D's clip space (y up, depth 0..1, pixel
// centres on whole numbers; targets are stored top row first, so y flips) and
// from an XYZRHW vertex in pixels.
extern const char* const kGlslToGlClip;

// Attribute locations the generated programs use.
enum FfpAttribute : int {
  kAttrPosition = 0,
  kAttrNormal = 1,
  kAttrDiffuse = 2,
  kAttrSpecular = 3,
  kAttrTexCoord0 = 4,
};

}  // namespace zor::gfx
