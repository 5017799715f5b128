#pragma once
// What an effect is made of, written once per effect family: its parameters
// with their sizes and starting values, and its techniques, each a list of
// passes with the fragment stage and the states the pass sets.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/d3d_types.h"

namespace zor {

struct EffectParameter {
  std::string name;
  // Floats the parameter holds (1 to 4, or 16 for a matrix); 0 for a texture.
  uint32_t size = 1;
  std::vector<float> initial;  // missing components start at 0
  bool IsTexture() const { return size == 0; }
};

struct EffectRenderState {
  gfx::D3DRENDERSTATETYPE state;
  uint32_t value;
};

struct EffectSamplerState {
  uint32_t sampler;
  gfx::D3DSAMPLERSTATETYPE type;
  uint32_t value;
};

struct EffectPass {
  // GLSL fragment stage after a header that declares the inputs
  // v_diffuse, v_tex0, v_tex1 (vec4) and the output o_color; the effect's
  // parameters are uniforms of the same names (samplers for textures). For
  // each texture parameter X both stages see the constant `float
  // zor_bound_X`: 1 while a texture is set for X, 0 while none is (an unbound
  // sampler reads black, which a shader cannot tell from a black texture).
  // Both also see `float zor_outside`: 1 in the pass's outside variant, the
  // program a device may draw the pixels outside hinted bounds through when
  // the hint promises it (Device::HintDrawBounds), 0 otherwise; a shader
  // whose pixels there depend on nothing it could skip need not read it.
  // The pass is compiled for each set of bound textures it is drawn with, and
  // for each of the two, so that what a shader leaves out on such a constant
  // costs it nothing: a software rasteriser would run both sides of a branch
  // on a uniform.
  std::shared_ptr<const std::string> fragment;
  // A vertex stage of the pass's own, for an effect that sets its own matrix;
  // null takes the device's world, view and projection (effect.h).
  std::shared_ptr<const std::string> vertex;
  std::vector<EffectRenderState> render_states;
  std::vector<EffectSamplerState> sampler_states;
  // The pass reads the texture the caller left on device stage 0 (as drawing
  // code does before it draws a sprite or a mesh through an effect) through
  // the sampler zor_Stage0, which the fragment header then declares. The
  // effect never sets that stage in such a pass: its own texture parameters
  // move up to stages 1, 2, ... there, and its sampler states name them so.
  bool samples_stage0 = false;
};

struct EffectTechnique {
  std::string name;
  std::vector<EffectPass> passes;
};

struct EffectDescription {
  std::vector<EffectParameter> parameters;
  std::vector<EffectTechnique> techniques;  // the first is current at creation
};

}  // namespace zor
