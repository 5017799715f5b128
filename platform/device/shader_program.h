#pragma once
// A GLSL program drawn in place of the fixed-function stages, for effects.
// The caller writes main() of both stages; the device puts in front of them:
//   vertex:   #version 330 core, the vertex inputs a_position (vec4), a_normal,
//             a_diffuse, a_specular and a_tex0..a_tex7 (inputs the vertex format
//             lacks read (0, 0, 0, 1)), and two helpers that end in gl_Position:
//             vec4 zor_ClipToGl(vec4 clip)  Direct3D clip space (y up, z 0..1,
//                                           pixel centres on whole numbers);
//             vec4 zor_PixelToGl(vec4 p)    an XYZRHW vertex in pixels;
//             The vertex stage also declares, and the device fills, mat4
//             u_world, u_view, u_projection, u_world_view_proj (row-vector
//             matrices laid out so that `m * v` in GLSL is Direct3D's v x M;
//             SetMatrix values likewise) and vec4 u_viewport (pixels).
//   fragment: #version 330 core.
// User clip planes do not apply to these programs.
#include <map>
#include <string>
#include <vector>

#include "core/math/types.h"
#include "platform/device/resource.h"

namespace zor::gfx {

class ShaderProgram : public Resource {
 public:
  ShaderProgram(std::string vertex, std::string fragment)
      : Resource(0, D3DPOOL_MANAGED), vertex_(std::move(vertex)), fragment_(std::move(fragment)) {}

  const std::string& VertexMain() const { return vertex_; }
  const std::string& FragmentMain() const { return fragment_; }

  // Writes the leading `count` floats of a uniform (float, vecN, mat4 or arrays
  // of them); later floats keep their earlier values. Names the program does
  // not declare are ignored when drawing.
  void SetFloats(const std::string& name, const float* values, size_t count);
  void SetMatrix(const std::string& name, const Matrix& m) { SetFloats(name, &m.m[0][0], 16); }
  // A sampler uniform reads the texture of device stage `stage`, with that
  // stage's sampler states.
  void SetSampler(const std::string& name, int stage);

  const std::map<std::string, std::vector<float>>& Floats() const { return floats_; }
  const std::map<std::string, int>& Samplers() const { return samplers_; }
  // Counts changes to the values, so a back end uploads only what changed.
  uint64_t Version() const { return version_; }

 private:
  std::string vertex_, fragment_;
  std::map<std::string, std::vector<float>> floats_;
  std::map<std::string, int> samplers_;
  uint64_t version_ = 1;
};

}  // namespace zor::gfx
