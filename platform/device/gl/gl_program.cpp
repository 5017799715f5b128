/*
 * Builds a GLSL program from two source strings and records where its uniforms live. The
 * constructor compiles the vertex stage, then the fragment stage, then links; the first failure
 * stops it, leaving the log in error_, program_ at 0 and the locations at -1. Construction needs a
 * current context, and so does destruction unless Abandon has zeroed the name first.
 */
#include "platform/device/gl/gl_program.h"

#include <string>

namespace zor::gfx {

namespace {

// True when the compile or link status is set; otherwise the log goes to `error`.
template <class GetParam, class GetLog>
bool Succeeded(GLuint object, GLenum status, GetParam get_param, GetLog get_log, std::string* error) {
  GLint ok = 0;
  get_param(object, status, &ok);
  if (ok) return true;
  char log[2048] = {};
  get_log(object, GLsizei(sizeof log), nullptr, log);
  *error = log;
  return false;
}

GLuint Compile(GLenum type, const std::string& source, std::string* error) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  if (Succeeded(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, error)) return shader;
  glDeleteShader(shader);
  return 0;
}

}  // namespace

GlProgram::GlProgram(const std::string& vertex, const std::string& fragment) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, &error_);
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, &error_) : 0;
  if (!vs || !fs) {
    // fs is nonzero only when vs is, so vs is the one shader that can be left over.
    if (vs) glDeleteShader(vs);
    return;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; GL frees them with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  if (!Succeeded(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, &error_)) {
    glDeleteProgram(p);
    return;
  }
  program_ = p;
  // GL gives -1 for a uniform the linker dropped, and ignores uploads to that location.
  auto at = [p](const char* name) { return glGetUniformLocation(p, name); };
  FfpUniforms& u = uniforms_;
  u.world = at("u_world");
  u.world_view = at("u_world_view");
  u.projection = at("u_projection");
  u.normal_matrix = at("u_normal_matrix");
  u.tex_matrix = at("u_tex_matrix");
  u.viewport = at("u_viewport");
  u.clip_plane = at("u_clip_plane");
  u.ambient = at("u_ambient");
  u.mat_diffuse = at("u_mat_diffuse");
  u.mat_ambient = at("u_mat_ambient");
  u.mat_specular = at("u_mat_specular");
  u.mat_emissive = at("u_mat_emissive");
  u.mat_power = at("u_mat_power");
  u.light_dir = at("u_light_dir");
  u.light_diffuse = at("u_light_diffuse");
  u.light_specular = at("u_light_specular");
  u.light_ambient = at("u_light_ambient");
  u.tfactor = at("u_tfactor");
  u.bump = at("u_bump");
  u.bump_lum = at("u_bump_lum");
  u.alpha_ref = at("u_alpha_ref");
  // glUniform writes to the program in use, so p is made current, and it stays so after the
  // constructor returns.
  glUseProgram(p);
  // Element 3 of u_tex reads unit 3; left alone, every element would read unit 0.
  const GLint units[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  glUniform1iv(at("u_tex"), 8, units);
}

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

}  // namespace zor::gfx
