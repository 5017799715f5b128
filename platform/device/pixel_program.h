#pragma once
// The fragment stage of an effect pass. While the device holds one, draws run
// the fixed-function vertex stage (device transforms, no lighting, the vertex
// diffuse colour and every texture-coordinate set of the vertex format passed
// through untouched) followed by this fragment stage, in place of the
// texture-stage cascade. Render states apply as usual.
#include <memory>
#include <string>
#include <vector>

#include "platform/device/resource.h"

namespace zor::gfx {

struct PixelProgram {
  // GLSL after a header the device supplies ("#version 330 core", then
  // in vec4 v_diffuse, v_specular, v_tex0 .. v_tex<n-1> for the n coordinate
  // sets of the vertex format, and out vec4 o_color). It declares its own
  // uniforms. Matrices follow the device's convention: m * v in GLSL is
  // Direct3D's v * m.
  std::shared_ptr<const std::string> fragment;

  struct Value {
    std::string name;
    std::vector<float> floats;  // 1 to 4 floats, or 16 for a mat4
  };
  std::vector<Value> values;

  // Sampler uniforms by name; the i-th uses texture unit i and the device's
  // sampler states of sampler i.
  struct Sampler {
    std::string name;
    std::shared_ptr<Texture> texture;
  };
  std::vector<Sampler> samplers;
};

}  // namespace zor::gfx
