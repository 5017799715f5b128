#pragma once
// A linked GLSL program of the fixed-function emulation with the locations of
// its uniforms.
#include <epoxy/gl.h>

#include <string>

namespace zor::gfx {

struct FfpUniforms {
  GLint world = -1, world_view = -1, projection = -1, normal_matrix = -1, tex_matrix = -1;
  GLint viewport = -1, clip_plane = -1, ambient = -1;
  GLint mat_diffuse = -1, mat_ambient = -1, mat_specular = -1, mat_emissive = -1, mat_power = -1;
  GLint light_dir = -1, light_diffuse = -1, light_specular = -1, light_ambient = -1;
  GLint tfactor = -1, bump = -1, bump_lum = -1, alpha_ref = -1;
};

class GlProgram {
 public:
  // Compiles and links; Valid() is false (and `error` says why) on failure.
  GlProgram(const std::string& vertex, const std::string& fragment);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  bool Valid() const { return program_ != 0; }
  // Forgets the program without deleting it, for when its context is gone.
  void Abandon() { program_ = 0; }
  GLuint Name() const { return program_; }
  const FfpUniforms& Uniforms() const { return uniforms_; }
  const std::string& Error() const { return error_; }

  // Which state generation this program last received, per uniform group.
  uint64_t seen_transforms = 0, seen_lighting = 0, seen_stages = 0, seen_viewport = 0;

 private:
  GLuint program_ = 0;
  FfpUniforms uniforms_;
  std::string error_;
};

}  // namespace zor::gfx
