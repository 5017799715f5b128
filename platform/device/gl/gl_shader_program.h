#pragma once
// The GL side of a ShaderProgram: the caller's stages behind the device's
// preamble, linked, with the program's active uniforms.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/gl/gl_objects.h"
#include "platform/device/gl/gl_program.h"
#include "platform/device/shader_program.h"

namespace zor::gfx {

class GlShaderProgram : public GpuObject {
 public:
  GlShaderProgram(const ShaderProgram& source, const GlContext& context);
  ~GlShaderProgram() override;

  bool MadeBy(const GlContext& context) const { return context_.lock() == context; }
  GlProgram& Program() { return *program_; }
  // Uploads the caller's values when they changed since the last upload.
  void UploadValues(const ShaderProgram& source);

  uint64_t seen_transforms = 0, seen_viewport = 0;
  GLint world = -1, view = -1, projection = -1, world_view_proj = -1, viewport = -1;

 private:
  struct Uniform {
    GLint location;
    GLenum type;
    GLint size;
  };
  std::unique_ptr<GlProgram> program_;
  std::weak_ptr<GlContextLife> context_;
  std::map<std::string, Uniform> uniforms_;
  uint64_t uploaded_version_ = 0;
  // One uniform's values padded to its size; kept, so that uploads every frame
  // allocate nothing once it has grown.
  std::vector<float> padded_;
};

// The program of `source` for this context, compiled on first use.
GlShaderProgram& ShaderProgramFor(const ShaderProgram& source, const GlContext& context);

}  // namespace zor::gfx
