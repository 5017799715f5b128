/*
 * Turns a caller's vertex and fragment text into a linked program and feeds it the caller's
 * values. ShaderProgramFor keeps the result in the source's gpu slot and builds another when the
 * context differs. The constructor lists the active uniforms by name; UploadValues later matches
 * the caller's floats and sampler stages against that list and writes them with glUniform, so the
 * program must be in use by then.
 */
#include "platform/device/gl/gl_shader_program.h"

#include <cstdio>
#include <vector>

#include "platform/device/gl/ffp_glsl.h"

namespace zor::gfx {

namespace {

std::string VertexPreamble() {
  std::string s = R"(#version 330 core
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_diffuse;
layout(location = 3) in vec4 a_specular;
)";
  for (int i = 0; i < kMaxTextureStages; ++i)
    s += "layout(location = " + std::to_string(kAttrTexCoord0 + i) + ") in vec4 a_tex" +
         std::to_string(i) + ";\n";
  s += "uniform vec4 u_viewport;\nuniform mat4 u_world, u_view, u_projection, u_world_view_proj;\n";
  // The numbering restarts here so that a compile log counts lines in the caller's text, not in
  // the preamble.
  return s + kGlslToGlClip + "#line 1\n";
}

constexpr const char* kFragmentPreamble = "#version 330 core\n#line 1\n";

// Floats a uniform of this type takes per array element.
int FloatsOf(GLenum type) {
  switch (type) {
    case GL_FLOAT: return 1;
    case GL_FLOAT_VEC2: return 2;
    case GL_FLOAT_VEC3: return 3;
    case GL_FLOAT_VEC4: return 4;
    case GL_FLOAT_MAT4: return 16;
    // UploadValues skips a uniform whose type gives 0, such as an int or a mat3.
    default: return 0;
  }
}

}  // namespace

GlShaderProgram::GlShaderProgram(const ShaderProgram& source, const GlContext& context)
    : program_(std::make_unique<GlProgram>(VertexPreamble() + source.VertexMain(),
                                           kFragmentPreamble + source.FragmentMain())),
      context_(context) {
  // A failed program stays in the slot with no uniforms, so it is reported once per build and not
  // compiled again at each lookup.
  if (!program_->Valid()) {
    std::fprintf(stderr, "shader program: %s\n", program_->Error().c_str());
    return;
  }
  const GLuint p = program_->Name();
  GLint count = 0;
  glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[256] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p, GLuint(i), sizeof name, nullptr, &size, &type, name);
    std::string n = name;
    // GL reports an array as "u_k[0]"; cutting the suffix lets the caller name it "u_k". The
    // location is still asked for by the full name.
    if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
    uniforms_[n] = {glGetUniformLocation(p, name), type, size};
  }
  auto at = [p](const char* n) { return glGetUniformLocation(p, n); };
  world = at("u_world");
  view = at("u_view");
  projection = at("u_projection");
  world_view_proj = at("u_world_view_proj");
  viewport = at("u_viewport");
}

GlShaderProgram::~GlShaderProgram() {
  // This runs before program_ is destroyed, whose destructor would otherwise delete a name from a
  // context that is gone.
  if (context_.expired()) program_->Abandon();
}

void GlShaderProgram::UploadValues(const ShaderProgram& source) {
  if (uploaded_version_ == source.Version()) return;
  uploaded_version_ = source.Version();
  for (const auto& [name, values] : source.Floats()) {
    auto it = uniforms_.find(name);
    if (it == uniforms_.end()) continue;
    const Uniform& u = it->second;
    const int per = FloatsOf(u.type);
    if (per == 0) continue;
    padded_.assign(values.begin(), values.end());
    // GL reads per times size floats, so short values are filled with zeros and long ones cut: for
    // a vec4[3], 5 floats given become 12.
    padded_.resize(size_t(per) * size_t(u.size), 0.0f);
    const float* v = padded_.data();
    switch (u.type) {
      case GL_FLOAT: glUniform1fv(u.location, u.size, v); break;
      case GL_FLOAT_VEC2: glUniform2fv(u.location, u.size, v); break;
      case GL_FLOAT_VEC3: glUniform3fv(u.location, u.size, v); break;
      case GL_FLOAT_VEC4: glUniform4fv(u.location, u.size, v); break;
      default: glUniformMatrix4fv(u.location, u.size, GL_FALSE, v); break;
    }
  }
  for (const auto& [name, stage] : source.Samplers()) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) glUniform1i(it->second.location, stage);
  }
}

GlShaderProgram& ShaderProgramFor(const ShaderProgram& source, const GlContext& context) {
  auto* gl = dynamic_cast<GlShaderProgram*>(source.gpu.get());
  if (!gl || !gl->MadeBy(context)) {
    source.gpu = std::make_unique<GlShaderProgram>(source, context);
    gl = static_cast<GlShaderProgram*>(source.gpu.get());
  }
  return *gl;
}

}  // namespace zor::gfx
