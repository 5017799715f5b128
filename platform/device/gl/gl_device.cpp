/*
 * Carries out Direct3D 9 style draws, clears and presents on an OpenGL 3.3 context. State changes
 * make no GL calls: OnStateChange raises dirty flags and generation counters, and DrawAll later
 * applies target, raster state, program, uniforms, textures and vertices in that order. Flags
 * cover state the context holds once; counters cover uniforms, which each program keeps for itself
 * and compares with the generation it last saw. Code that moves a GL binding or mask behind this
 * cache must raise the matching flag. New textures wait in a queue that is worked off after each
 * frame, and Rehearse runs draws that touch no pixel.
 */
#include "platform/device/gl/gl_device.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/math/matrix.h"
#include "platform/device/fvf.h"
#include "platform/device/gl/ffp_glsl.h"
#include "platform/device/gl/gl_shader_program.h"
#include "platform/device/software_rasteriser.h"

namespace zor::gfx {

namespace {

// 4 MiB, the size of the vertex stream buffer and of the index stream buffer. A single larger draw
// makes its buffer grow when it restarts.
constexpr size_t kStreamBytes = 4 << 20;
// How long the uploads after a frame may run before the next frame is begun:
// a quarter of a 60 Hz frame. One upload is always begun.
constexpr std::chrono::microseconds kUploadBudget{4000};

// Inverse transpose of the upper 3x3, the matrix that carries normals.
std::array<float, 9> NormalMatrix(const Matrix& m) {
  const auto& a = m.m;
  // The first row's cofactors serve twice, in the determinant and in the result.
  const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  // A singular matrix, such as a scale of zero on one axis, gives all zeros instead of infinities.
  const float k = det != 0 ? 1.0f / det : 0.0f;
  // Cofactor matrix / det is the inverse transpose.
  return {c00 * k, c01 * k, c02 * k,
          (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * k, (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * k,
          (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * k,
          (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * k, (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * k,
          (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * k};
}

// An ARGB word as red, green, blue, alpha in 0..1.
std::array<float, 4> ColorFloats(uint32_t argb) {
  // For example 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128 / 255, about 0.5.
  return {float((argb >> 16) & 255) / 255.0f, float((argb >> 8) & 255) / 255.0f,
          float(argb & 255) / 255.0f, float(argb >> 24) / 255.0f};
}

void UniformColor(GLint at, uint32_t argb) { glUniform4fv(at, 1, ColorFloats(argb).data()); }

// D3DRS_COLORWRITEENABLE bits as GL's colour mask.
void ColorMask(uint32_t m) {
  // The flags are 1, 2, 4 and 8, so each masked value still fits a GLboolean, where nonzero means
  // write.
  glColorMask(m & D3DCOLORWRITEENABLE_RED, m & D3DCOLORWRITEENABLE_GREEN,
              m & D3DCOLORWRITEENABLE_BLUE, m & D3DCOLORWRITEENABLE_ALPHA);
}

void UniformColor(GLint at, const D3DCOLORVALUE& c) { glUniform4f(at, c.r, c.g, c.b, c.a); }

void UniformViewport(GLint at, const D3DVIEWPORT9& v) {
  // An empty viewport is passed as one pixel wide or high, so that a shader can divide by the
  // size.
  glUniform4f(at, float(v.X), float(v.Y), float(std::max(1u, v.Width)), float(std::max(1u, v.Height)));
}

// `r` cut to the viewport (possibly empty).
D3DRECT WithinViewport(const D3DRECT& r, const D3DVIEWPORT9& v) {
  // A rectangle from 10 to 50 against a viewport from 20 to 40 gives 20 to 40. With no overlap the
  // far edge ends up at or before the near one, which callers must test before using the result as
  // a scissor box.
  return {std::max(r.x1, int32_t(v.X)), std::max(r.y1, int32_t(v.Y)), std::min(r.x2, int32_t(v.X + v.Width)),
          std::min(r.y2, int32_t(v.Y + v.Height))};
}
// Cut by WithinViewport, this yields the viewport itself.
constexpr D3DRECT kEverywhere{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};

GLenum BlendFactor(uint32_t b) {
  // Indexed by the D3DBLEND value, which starts at 1, so slot 0 is filler: D3DBLEND_SRCALPHA is 5
  // and finds GL_SRC_ALPHA. The tables below work the same way, each with a default for values
  // past its end.
  static constexpr GLenum kFactors[] = {
      GL_ZERO, GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
      GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR,
      GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE, GL_ZERO, GL_ZERO, GL_CONSTANT_COLOR,
      GL_ONE_MINUS_CONSTANT_COLOR};
  return b < std::size(kFactors) ? kFactors[b] : GL_ONE;
}

GLenum BlendOp(uint32_t op) {
  static constexpr GLenum kOps[] = {GL_FUNC_ADD, GL_FUNC_ADD, GL_FUNC_SUBTRACT,
                                    GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
  return op < std::size(kOps) ? kOps[op] : GL_FUNC_ADD;
}

GLenum CompareFunc(uint32_t f) {
  static constexpr GLenum kFuncs[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                      GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return f < std::size(kFuncs) ? kFuncs[f] : GL_ALWAYS;
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE t) {
  static constexpr GLenum kModes[] = {GL_TRIANGLES, GL_POINTS, GL_LINES, GL_LINE_STRIP,
                                      GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};
  return t < std::size(kModes) ? kModes[t] : GL_TRIANGLES;
}

GLint AddressMode(uint32_t a) {
  // D3DTADDRESS_MIRRORONCE (5) is drawn as a repeating mirror.
  static constexpr GLint kModes[] = {GL_REPEAT, GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE,
                                     GL_CLAMP_TO_BORDER, GL_MIRRORED_REPEAT};
  return a < std::size(kModes) ? kModes[a] : GL_REPEAT;
}

GLint MinFilter(uint32_t min, uint32_t mip) {
  // Anisotropic and higher filters count as linear.
  const bool linear = min >= D3DTEXF_LINEAR;
  // Without a mip filter the choice must be one that ignores the smaller levels, since the other
  // GL filters would sample them.
  if (mip == D3DTEXF_NONE) return linear ? GL_LINEAR : GL_NEAREST;
  if (mip == D3DTEXF_POINT) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

// Names the render states MakeFfpKey reads. One that is read there but missing here would leave
// the old program in use after it changes.
bool KeyState(D3DRENDERSTATETYPE s) {
  switch (s) {
    case D3DRS_LIGHTING: case D3DRS_SPECULARENABLE: case D3DRS_LOCALVIEWER:
    case D3DRS_NORMALIZENORMALS: case D3DRS_COLORVERTEX: case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE: case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE: case D3DRS_CLIPPLANEENABLE: case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAFUNC:
      return true;
    default:
      return false;
  }
}

}  // namespace

GlDevice::GlDevice(SDL_Window* window, SDL_GLContext context, int width, int height)
    : Device(width, height), window_(window), context_(context),
      life_(std::make_shared<GlContextLife>()) {
  // A core profile draws only with a vertex array object bound. This one stays bound for the
  // device's life and holds the attribute layout and the index buffer binding.
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenFramebuffers(1, &draw_fbo_);
  glGenFramebuffers(1, &read_fbo_);
  glGenBuffers(1, &stream_vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, stream_vbo_);
  // Null data only reserves the storage; BindVertices and DrawAll fill it piece by piece.
  glBufferData(GL_ARRAY_BUFFER, kStreamBytes, nullptr, GL_STREAM_DRAW);
  glGenBuffers(1, &stream_ibo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, stream_ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, kStreamBytes, nullptr, GL_STREAM_DRAW);
  glFrontFace(GL_CCW);
  // Told from the driver's strings, or set by the user (ZOR_RASTERISER), whose
  // word is read once for the whole run.
  static const std::optional<bool> userChoice = RasteriserOverride(std::getenv(kRasteriserVariable));
  // glGetString needs the context to be current, which CreateGlContext has seen to.
  SetSoftwareRasteriser(IsSoftwareRasteriser(reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                                             reinterpret_cast<const char*>(glGetString(GL_VENDOR)), userChoice));
}

GlDevice::~GlDevice() {
  // Programs and samplers are deleted while their context still exists.
  programs_.clear();
  for (auto& [key, sampler] : samplers_) glDeleteSamplers(1, &sampler);
  // Resources held elsewhere outlive the context: let them drop their names quietly.
  life_.reset();
  const GLuint buffers[] = {stream_vbo_, stream_ibo_};
  glDeleteBuffers(2, buffers);
  const GLuint fbos[] = {draw_fbo_, read_fbo_};
  glDeleteFramebuffers(2, fbos);
  glDeleteVertexArrays(1, &vao_);
  // These references are dropped after life_ has gone and before the context is deleted.
  state_ = DeviceState();
  back_buffer_.reset();
  auto_depth_.reset();
  SDL_GL_DeleteContext(context_);
}

void GlDevice::PresentationSize(int* width, int* height) const {
  SDL_GL_GetDrawableSize(window_, width, height);
}

void GlDevice::CheckDrawableSize() {
  int w = 0, h = 0;
  PresentationSize(&w, &h);
  // A size of zero is ignored, so a window without a drawable area does not lose the device. Any
  // other mismatch marks it lost, Direct3D's sign that a Reset is due.
  if (w > 0 && h > 0 && (w != BackBufferWidth() || h != BackBufferHeight())) SetLost(true);
}

bool GlDevice::BeginScene() {
  CheckDrawableSize();
  return Device::BeginScene();
}

bool GlDevice::Reset(int backBufferWidth, int backBufferHeight) {
  if (!Device::Reset(backBufferWidth, backBufferHeight)) return false;
  ForgetAppliedState();
  return true;
}

// Treats nothing as applied: the next draw sets target, raster state, program and textures afresh,
// and each program uploads its uniforms again when it is next used, because its seen generations
// no longer match.
void GlDevice::ForgetAppliedState() {
  key_dirty_ = raster_dirty_ = target_dirty_ = textures_dirty_ = true;
  ++transforms_gen_, ++lighting_gen_, ++stages_gen_, ++viewport_gen_;
}

void GlDevice::OnStateChange(const StateChange& c) {
  switch (c.kind) {
    case StateChange::kRender:
      // The index is tested only for the program key. Ambient colour, texture factor and alpha
      // reference are render states as well, so both uniform generations move with any of them.
      raster_dirty_ = true;
      key_dirty_ |= KeyState(D3DRENDERSTATETYPE(c.index));
      ++lighting_gen_;
      ++stages_gen_;
      break;
    case StateChange::kStage: key_dirty_ = true; ++stages_gen_; break;
    case StateChange::kSampler: textures_dirty_ = true; break;
    case StateChange::kTexture: key_dirty_ = textures_dirty_ = true; break;
    case StateChange::kFvf: key_dirty_ = true; break;
    // The light direction is uploaded in camera space and so depends on the view matrix, which is
    // why lighting moves too.
    case StateChange::kTransform: ++transforms_gen_; ++lighting_gen_; break;
    case StateChange::kLight:
    case StateChange::kLightEnable: key_dirty_ = true; ++lighting_gen_; break;
    case StateChange::kMaterial:
    case StateChange::kClipPlane: ++lighting_gen_; break;
    case StateChange::kViewport: raster_dirty_ = true; ++viewport_gen_; break;
    case StateChange::kRenderTarget:
    case StateChange::kDepthStencil: target_dirty_ = true; break;
    case StateChange::kShader: key_dirty_ = true; break;
    // Nothing to mark: buffers arrive with each DrawCall, and BindVertices compares them with the
    // last binding.
    case StateChange::kStream:
    case StateChange::kIndices: break;
  }
}

void GlDevice::AttachColor(GLuint fbo, const Surface& surface) {
  // GL_FRAMEBUFFER sets the draw and the read binding together. Callers other than BindTarget
  // therefore raise target_dirty_ afterwards, or the next draw would land in their framebuffer.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  const GLuint tex = SurfaceTextureName(surface, life_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex,
                         GLint(surface.Level()));
}

void GlDevice::BindTarget() {
  if (!target_dirty_) return;
  const Surface& rt = *state_.render_target;
  AttachColor(draw_fbo_, rt);
  // A depth surface smaller than the target cannot serve it (Direct3D 9 rejects
  // the pair); the target is drawn without depth then.
  const D3DSURFACE_DESC c = rt.GetDesc();
  const Surface* ds = state_.depth_stencil.get();
  has_depth_ = ds && ds->GetDesc().Width >= c.Width && ds->GetDesc().Height >= c.Height;
  // Renderbuffer 0 detaches whatever depth surface the previous target had.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            has_depth_ ? DepthRenderbufferName(*ds, life_) : 0);
  target_dirty_ = false;
  // The depth test depends on has_depth_, so raster state is applied again, which is why
  // ApplyRasterState must run after this.
  raster_dirty_ = true;
  textures_dirty_ = true;  // the target's texture may have been on a unit
}

void GlDevice::ApplyRasterState() {
  if (!raster_dirty_) return;
  const auto& r = state_.render;
  const D3DVIEWPORT9& v = state_.viewport;
  glViewport(GLint(v.X), GLint(v.Y), GLsizei(v.Width), GLsizei(v.Height));
  // Clamped to the 0..1 range that GL depth values use.
  glDepthRange(std::clamp(v.MinZ, 0.0f, 1.0f), std::clamp(v.MaxZ, 0.0f, 1.0f));
  if (r[D3DRS_ALPHABLENDENABLE]) {
    glEnable(GL_BLEND);
    const bool separate = r[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
    // Without separate alpha blending the colour factors serve for alpha too, as Direct3D has it.
    glBlendFuncSeparate(BlendFactor(r[D3DRS_SRCBLEND]), BlendFactor(r[D3DRS_DESTBLEND]),
                        BlendFactor(separate ? r[D3DRS_SRCBLENDALPHA] : r[D3DRS_SRCBLEND]),
                        BlendFactor(separate ? r[D3DRS_DESTBLENDALPHA] : r[D3DRS_DESTBLEND]));
    glBlendEquationSeparate(BlendOp(r[D3DRS_BLENDOP]),
                            BlendOp(separate ? r[D3DRS_BLENDOPALPHA] : r[D3DRS_BLENDOP]));
  } else {
    glDisable(GL_BLEND);
  }
  // Disabling the test also stops depth writes in GL, whatever the depth mask says.
  if (r[D3DRS_ZENABLE] && has_depth_) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(CompareFunc(r[D3DRS_ZFUNC]));
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(r[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  // Targets are stored top row first, so Direct3D's clockwise is GL's counter-clockwise.
  if (r[D3DRS_CULLMODE] == D3DCULL_NONE) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(r[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK);
  }
  ColorMask(r[D3DRS_COLORWRITEENABLE]);
  glPolygonMode(GL_FRONT_AND_BACK, r[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                   : r[D3DRS_FILLMODE] == D3DFILL_POINT   ? GL_POINT
                                                                          : GL_FILL);
  raster_dirty_ = false;
}

// Finds the program for the current state in steps of rising cost: nothing relevant changed, the
// key came out the same, the program is in the cache, or it has to be generated. Null is never
// returned for a new key, but the program may be invalid.
GlProgram* GlDevice::SelectProgram() {
  if (!key_dirty_) return program_;
  key_dirty_ = false;
  const FfpKey key = MakeFfpKey(state_);
  key.WriteBytes(key_scratch_);
  // States are often set and then set back. The program is then still in use and the clip
  // distances are still right.
  if (program_ && key_scratch_ == program_key_) return program_;
  auto& slot = programs_[key_scratch_];
  if (!slot) {
    const FfpSource src = GenerateFfpGlsl(key);
    slot = std::make_unique<GlProgram>(src.vertex, src.fragment);
    // The failed program stays in its slot, so the message is printed once for each key instead of
    // at every draw. DrawAll skips draws whose program is invalid.
    if (!slot->Valid()) std::fprintf(stderr, "fixed-function program: %s\n", slot->Error().c_str());
  }
  // Clip distances are context state, not part of the program, and must follow the planes this
  // program was written for.
  for (int i = 0; i < kMaxClipPlanes; ++i) {
    if (key.clip_planes & (1 << i)) glEnable(GLenum(GL_CLIP_DISTANCE0 + i));
    else glDisable(GLenum(GL_CLIP_DISTANCE0 + i));
  }
  program_ = slot.get();
  // Swapping lets the old key's storage serve as the next scratch buffer. It must follow the
  // lookup above, which still needs the new key in key_scratch_.
  program_key_.swap(key_scratch_);
  glUseProgram(program_->Valid() ? program_->Name() : 0);
  return program_;
}

// Makes the caller's program current with the device's uniforms and its own
// values; false when it does not compile.
bool GlDevice::UseShaderProgram(const ShaderProgram& program) {
  GlShaderProgram& gp = ShaderProgramFor(program, life_);
  if (!gp.Program().Valid()) return false;
  glUseProgram(gp.Program().Name());
  // Needed only when coming from a fixed-function program; a run of draws with callers' programs
  // finds program_ null and skips the loop.
  if (program_) {
    for (int i = 0; i < kMaxClipPlanes; ++i) glDisable(GLenum(GL_CLIP_DISTANCE0 + i));
    // Null also defeats the equal-key shortcut in SelectProgram, which would otherwise return
    // without calling glUseProgram.
    program_ = nullptr;
  }
  key_dirty_ = true;  // the fixed-function program is chosen again afterwards
  const DeviceState& s = state_;
  if (gp.seen_transforms != transforms_gen_) {
    // Direct3D multiplies row vectors, so world comes first. Its row-major floats are uploaded
    // untransposed, and GL, reading them as columns, gets the transpose that a matrix times column
    // vector needs.
    const Matrix wvp = s.world * s.view * s.projection;
    glUniformMatrix4fv(gp.world, 1, GL_FALSE, &s.world.m[0][0]);
    glUniformMatrix4fv(gp.view, 1, GL_FALSE, &s.view.m[0][0]);
    glUniformMatrix4fv(gp.projection, 1, GL_FALSE, &s.projection.m[0][0]);
    glUniformMatrix4fv(gp.world_view_proj, 1, GL_FALSE, &wvp.m[0][0]);
    gp.seen_transforms = transforms_gen_;
  }
  if (gp.seen_viewport != viewport_gen_) {
    UniformViewport(gp.viewport, s.viewport);
    gp.seen_viewport = viewport_gen_;
  }
  gp.UploadValues(program);
  return true;
}

// glUniform calls go to the program in use, so SelectProgram has to come first. A program last
// used at transform generation 5 while the device is at 8 uploads the matrices once and records 8;
// the changes between cost nothing.
void GlDevice::UploadUniforms(GlProgram& p) {
  const FfpUniforms& u = p.Uniforms();
  const DeviceState& s = state_;
  if (p.seen_transforms != transforms_gen_) {
    const Matrix wv = s.world * s.view;
    glUniformMatrix4fv(u.world, 1, GL_FALSE, &s.world.m[0][0]);
    glUniformMatrix4fv(u.world_view, 1, GL_FALSE, &wv.m[0][0]);
    glUniformMatrix4fv(u.projection, 1, GL_FALSE, &s.projection.m[0][0]);
    // The location is negative when the program has no such uniform, and the test saves working
    // out the inverse.
    if (u.normal_matrix >= 0) glUniformMatrix3fv(u.normal_matrix, 1, GL_FALSE, NormalMatrix(wv).data());
    if (u.tex_matrix >= 0) glUniformMatrix4fv(u.tex_matrix, kMaxTextureStages, GL_FALSE, &s.texture_transform[0].m[0][0]);
    p.seen_transforms = transforms_gen_;
  }
  if (p.seen_viewport != viewport_gen_) {
    UniformViewport(u.viewport, s.viewport);
    p.seen_viewport = viewport_gen_;
  }
  if (p.seen_lighting != lighting_gen_) {
    UniformColor(u.ambient, s.render[D3DRS_AMBIENT]);
    UniformColor(u.mat_diffuse, s.material.Diffuse);
    UniformColor(u.mat_ambient, s.material.Ambient);
    UniformColor(u.mat_specular, s.material.Specular);
    UniformColor(u.mat_emissive, s.material.Emissive);
    glUniform1f(u.mat_power, s.material.Power);
    UniformColor(u.light_diffuse, s.light.Diffuse);
    UniformColor(u.light_specular, s.light.Specular);
    UniformColor(u.light_ambient, s.light.Ambient);
    // Towards the light, in camera space.
    const D3DVECTOR& d = s.light.Direction;
    // The direction goes through the view matrix's upper 3x3 and is negated: with an identity
    // view, light shining along (0, 0, 1) gives (0, 0, -1).
    float l[3];
    for (int j = 0; j < 3; ++j)
      l[j] = -(d.x * s.view.m[0][j] + d.y * s.view.m[1][j] + d.z * s.view.m[2][j]);
    const float len = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
    // A direction of length zero is passed as zeros, since dividing by it would give NaN.
    if (len > 0) glUniform3f(u.light_dir, l[0] / len, l[1] / len, l[2] / len);
    else glUniform3f(u.light_dir, 0, 0, 0);
    // Reads all planes as one run of floats starting at the first plane's a, so their four
    // coefficients must stay adjacent.
    glUniform4fv(u.clip_plane, kMaxClipPlanes, &s.clip_planes[0].a);
    p.seen_lighting = lighting_gen_;
  }
  if (p.seen_stages != stages_gen_) {
    UniformColor(u.tfactor, s.render[D3DRS_TEXTUREFACTOR]);
    // Passed on the 0..255 scale, not divided down to 0..1.
    glUniform1f(u.alpha_ref, float(s.render[D3DRS_ALPHAREF] & 0xFF));
    // The counter does not tell which stage changed, so the values of all stages are gathered and
    // sent together.
    float bump[kMaxTextureStages][4], lum[kMaxTextureStages][2];
    for (int i = 0; i < kMaxTextureStages; ++i) {
      bump[i][0] = s.StageFloat(i, D3DTSS_BUMPENVMAT00);
      bump[i][1] = s.StageFloat(i, D3DTSS_BUMPENVMAT01);
      bump[i][2] = s.StageFloat(i, D3DTSS_BUMPENVMAT10);
      bump[i][3] = s.StageFloat(i, D3DTSS_BUMPENVMAT11);
      lum[i][0] = s.StageFloat(i, D3DTSS_BUMPENVLSCALE);
      lum[i][1] = s.StageFloat(i, D3DTSS_BUMPENVLOFFSET);
    }
    glUniform4fv(u.bump, kMaxTextureStages, &bump[0][0]);
    glUniform2fv(u.bump_lum, kMaxTextureStages, &lum[0][0]);
    p.seen_stages = stages_gen_;
  }
}

GLuint GlDevice::Sampler(int stage) {
  const auto& p = state_.sampler[stage];
  // Packs five fields of four bits into bits 0 to 19 and the 32-bit border colour into bits 20 to
  // 51, so different settings cannot collide within those widths. Stages with equal settings share
  // one sampler object.
  const uint64_t key = uint64_t(p[D3DSAMP_MINFILTER] & 0xF) | uint64_t(p[D3DSAMP_MAGFILTER] & 0xF) << 4 |
                       uint64_t(p[D3DSAMP_MIPFILTER] & 0xF) << 8 | uint64_t(p[D3DSAMP_ADDRESSU] & 0xF) << 12 |
                       uint64_t(p[D3DSAMP_ADDRESSV] & 0xF) << 16 | uint64_t(p[D3DSAMP_BORDERCOLOR]) << 20;
  auto [it, fresh] = samplers_.try_emplace(key, 0);
  if (fresh) {
    glGenSamplers(1, &it->second);
    const GLuint s = it->second;
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, MinFilter(p[D3DSAMP_MINFILTER], p[D3DSAMP_MIPFILTER]));
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, p[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, AddressMode(p[D3DSAMP_ADDRESSU]));
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, AddressMode(p[D3DSAMP_ADDRESSV]));
    glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, ColorFloats(p[D3DSAMP_BORDERCOLOR]).data());
  }
  return it->second;
}

void GlDevice::BindTextures() {
  // A bound texture whose contents have changed needs the pass as well, even though no binding
  // did.
  bool any_dirty = textures_dirty_;
  for (int i = 0; i < kMaxTextureStages && !any_dirty; ++i)
    any_dirty = state_.textures[i] && state_.textures[i]->dirty;
  if (!any_dirty) return;
  for (int i = 0; i < kMaxTextureStages; ++i) {
    const Texture* t = state_.textures[i].get();
    // A unit that was empty and stays empty needs no GL call.
    if (!t && !bound_texture_[i]) continue;
    glActiveTexture(GLenum(GL_TEXTURE0 + i));
    // The unit is made active first because TextureName is relied on to leave the texture bound
    // there; only the empty case is bound by hand.
    const GLuint name = t ? TextureName(*t, life_) : 0;
    if (!t) glBindTexture(GL_TEXTURE_2D, 0);
    bound_texture_[i] = name;
    const GLuint sampler = t ? Sampler(i) : 0;
    // A sampler object overrides the texture's own filter and wrap settings, so one texture can be
    // sampled differently on two units.
    if (sampler != bound_sampler_[i]) glBindSampler(GLuint(i), sampler);
    bound_sampler_[i] = sampler;
  }
  glActiveTexture(GL_TEXTURE0);
  textures_dirty_ = false;
}

void GlDevice::BindVertices(const DrawCall& call, int32_t* first) {
  // Describes where the attributes point and in which format. Buffer 0 means the stream buffer,
  // and offset 0 suits it because the position is carried by `first` instead.
  VertexBinding b{0, 0, call.stride, state_.fvf};
  if (call.vertex_buffer) {
    b.buffer = BufferName(*call.vertex_buffer, GL_ARRAY_BUFFER, life_).Serial();
    b.offset = call.stream_offset;
    *first = call.first_vertex;
  } else {
    // User pointer: copy into the stream buffer at a whole number of vertices.
    size_t at = (stream_vbo_used_ + call.stride - 1) / call.stride * call.stride;
    // With 100 bytes used and a stride of 24, `at` is 120 and `first` becomes 5. Whole vertices
    // let successive user draws of one format keep the same attribute pointers.
    glBindBuffer(GL_ARRAY_BUFFER, stream_vbo_);
    if (at + call.vertex_bytes > kStreamBytes) {
      // Giving the buffer new storage lets draws still in flight keep the old one, so the driver
      // need not wait before offset 0 is written again.
      glBufferData(GL_ARRAY_BUFFER, std::max<size_t>(kStreamBytes, call.vertex_bytes), nullptr, GL_STREAM_DRAW);
      at = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(at), call.vertex_bytes, call.vertices);
    stream_vbo_used_ = at + call.vertex_bytes;
    b.buffer = 0;
    *first = int32_t(at / call.stride);
  }
  // The vertex array object already holds this layout.
  if (b == vertex_binding_) return;
  vertex_binding_ = b;
  const FvfLayout l = LayoutOfFvf(b.fvf);
  auto attrib = [&](int location, int offset, GLint size, GLenum type, GLboolean norm) {
    if (offset < 0) {
      glDisableVertexAttribArray(GLuint(location));
      return;
    }
    glEnableVertexAttribArray(GLuint(location));
    // The pointer call records the buffer bound to GL_ARRAY_BUFFER at this moment, so the buffer
    // must be bound above before the layout is set.
    glVertexAttribPointer(GLuint(location), size, type, norm, GLsizei(b.stride),
                          reinterpret_cast<const void*>(uintptr_t(b.offset) + uintptr_t(offset)));
  };
  attrib(kAttrPosition, l.position, l.pretransformed ? 4 : 3, GL_FLOAT, GL_FALSE);
  attrib(kAttrNormal, l.normal, 3, GL_FLOAT, GL_FALSE);
  // A D3DCOLOR lies in memory as blue, green, red, alpha. GL_BGRA as the size puts the channels in
  // order, and normalising maps 0..255 to 0..1.
  attrib(kAttrDiffuse, l.diffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
  attrib(kAttrSpecular, l.specular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
  // Sets past the format's count get offset -1, which switches off arrays left on by an earlier
  // format.
  for (int i = 0; i < 8; ++i)
    attrib(kAttrTexCoord0 + i, i < l.tex_count ? l.tex[i] : -1, l.tex_size[i], GL_FLOAT, GL_FALSE);
}

// Splits a draw by the caller's hints: the bounds rectangle gets the full shader and the rest of
// the viewport the outside variant, if there is one. Without usable hints it is a single plain
// pass.
void GlDevice::Draw(const DrawCall& call) {
  const ShaderProgram* outside = OutsideVariantHinted() ? state_.shader_outside.get() : nullptr;
  if (rehearsing_) {
    // Rehearse's scissor box is set: every program the draw may take runs
    // for no pixel.
    DrawAll(call, state_.shader.get());
    if (outside) DrawAll(call, outside);
    return;
  }
  const std::optional<D3DRECT> bounds = DrawBoundsHint();
  // A promise of the outside variant is no use without one.
  if (!bounds || (OutsideVariantHinted() && !outside)) {
    DrawAll(call, state_.shader.get());
    return;
  }
  // Targets are stored top row first, so Direct3D rectangles are GL scissor
  // boxes as they stand (as in Clear).
  const D3DRECT r = WithinViewport(*bounds, state_.viewport);
  const bool inside = r.x2 > r.x1 && r.y2 > r.y1;
  // The bounds miss the viewport and nothing is promised for the rest, so no pixel would change.
  if (!inside && !outside) return;
  glEnable(GL_SCISSOR_TEST);
  if (outside) {
    // The rest of the viewport through the variant, in up to four bands.
    const D3DRECT all = WithinViewport(kEverywhere, state_.viewport);
    // Above, below, left and right. For a viewport of 100 by 100 and bounds x 20..60, y 30..70
    // they are rows 0..30, rows 70..100, and within rows 30..70 the columns 0..20 and 60..100.
    // They do not overlap, so blending touches no pixel twice.
    const D3DRECT bands[4] = {{all.x1, all.y1, all.x2, inside ? r.y1 : all.y2},
                              {all.x1, inside ? r.y2 : all.y2, all.x2, all.y2},
                              {all.x1, r.y1, r.x1, r.y2},
                              {r.x2, r.y1, all.x2, r.y2}};
    // When the bounds lie outside the viewport, the first band reaches down to all.y2 and covers
    // everything by itself.
    for (int i = 0; i < (inside ? 4 : 1); ++i) {
      const D3DRECT& b = bands[i];
      if (b.x2 <= b.x1 || b.y2 <= b.y1) continue;
      glScissor(b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1);
      DrawAll(call, outside);
    }
  }
  if (inside) {
    glScissor(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1);
    DrawAll(call, state_.shader.get());
  }
  // Other draws expect the scissor test to be off.
  glDisable(GL_SCISSOR_TEST);
}

void GlDevice::DrawAll(const DrawCall& call, const ShaderProgram* shader) {
  // Must come first: a change of target raises the raster and texture flags that the steps below
  // act on.
  BindTarget();
  ApplyRasterState();
  if (shader) {
    // A program that does not compile drops the draw without an error to the caller.
    if (!UseShaderProgram(*shader)) return;
  } else {
    GlProgram* program = SelectProgram();
    if (!program || !program->Valid()) return;
    UploadUniforms(*program);
  }
  BindTextures();
  int32_t first = 0;
  BindVertices(call, &first);
  const GLenum mode = PrimitiveMode(call.type);
  const GLsizei count = GLsizei(VertexCountOf(call.type, call.primitive_count));
  if (!call.indices) {
    glDrawArrays(mode, first, count);
    return;
  }
  size_t index_offset = 0;
  if (call.index_buffer) {
    BufferName(*call.index_buffer, GL_ELEMENT_ARRAY_BUFFER, life_);
    // Indices are 16 bits wide, so first_index 6 starts at byte 12.
    index_offset = size_t(call.first_index) * 2;
  } else {
    const size_t bytes = size_t(count) * 2;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, stream_ibo_);
    // Restarts on new storage, as BindVertices does for vertices.
    if (stream_ibo_used_ + bytes > kStreamBytes) {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, std::max(kStreamBytes, bytes), nullptr, GL_STREAM_DRAW);
      stream_ibo_used_ = 0;
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(stream_ibo_used_), GLsizeiptr(bytes), call.indices);
    index_offset = stream_ibo_used_;
    // Rounded up to a multiple of four: three indices take 6 bytes and advance the position by 8.
    stream_ibo_used_ += (bytes + 3) & ~size_t(3);
  }
  // GL adds `first` to every index, so user vertices placed in the middle of the stream buffer
  // need no rewritten indices.
  glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(index_offset), first);
}

void GlDevice::Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t color, float z,
                     uint32_t stencil) {
  if (IsLost() || Abandoned()) return;
  BindTarget();
  // A count of zero stands for a single pass over the whole viewport.
  if (!rects) count = 0;
  // glClear obeys the write masks. Colour follows the render state, while depth and stencil are
  // opened fully so that a clear works even with depth writes turned off.
  ColorMask(state_.render[D3DRS_COLORWRITEENABLE]);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  const std::array<float, 4> rgba = ColorFloats(color);
  glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  glClearDepth(std::clamp(z, 0.0f, 1.0f));
  glClearStencil(GLint(stencil));
  GLbitfield mask = (flags & D3DCLEAR_TARGET) ? GL_COLOR_BUFFER_BIT : 0;
  // Without a usable depth surface only colour can be cleared.
  if (has_depth_) {
    if (flags & D3DCLEAR_ZBUFFER) mask |= GL_DEPTH_BUFFER_BIT;
    if (flags & D3DCLEAR_STENCIL) mask |= GL_STENCIL_BUFFER_BIT;
  }
  if (rehearsing_) {
    // Under Rehearse's scissor box: a clear that the rasteriser draws as a
    // quad (one under a colour mask) has its code made, and clears nothing.
    if (mask) glClear(mask);
    raster_dirty_ = true;
    return;
  }
  // glClear takes no notice of the viewport, so the scissor box does the limiting.
  glEnable(GL_SCISSOR_TEST);
  for (uint32_t i = 0; i < std::max(count, 1u); ++i) {
    const D3DRECT r = WithinViewport(count ? rects[i] : kEverywhere, state_.viewport);
    if (r.x2 <= r.x1 || r.y2 <= r.y1 || !mask) continue;
    glScissor(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1);
    glClear(mask);
  }
  glDisable(GL_SCISSOR_TEST);
  // The masks set above no longer match the render states, so the next draw must apply them again.
  raster_dirty_ = true;
}

// Queued textures are uploaded after the swap, so the finished frame does not wait for them.
void GlDevice::Present() {
  if (IsLost() || Abandoned() || rehearsing_) return;
  BlitBackBuffer();
  SDL_GL_SwapWindow(window_);
  UploadQueuedTextures();
  CheckDrawableSize();
}

bool GlDevice::CopyScales() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w != int(BackBufferWidth()) || h != int(BackBufferHeight());
}

void GlDevice::BlitBackBuffer() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  AttachColor(read_fbo_, *back_buffer_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, read_fbo_);
  // AttachColor has bound read_fbo_ for drawing as well, so the window's framebuffer must be
  // chosen after it.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The destination runs from h to 0, which turns the picture over: targets keep their top row
  // first, while the window's buffer starts at the bottom. Linear filtering is used only when the
  // sizes differ.
  glBlitFramebuffer(0, 0, BackBufferWidth(), BackBufferHeight(), 0, h, w, 0, GL_COLOR_BUFFER_BIT,
                    CopyScales() ? GL_LINEAR : GL_NEAREST);
  target_dirty_ = true;
  textures_dirty_ = true;
}

// A software rasteriser builds its code for a draw state at the first draw
// in that state, which can take tens of milliseconds per state: made here,
// while the project loads, it is not made in the first frame of the show.
void GlDevice::Rehearse(const std::function<void()>& draws) {
  if (IsLost() || Abandoned() || rehearsing_) return;
  // Kept so that whatever the rehearsed draws set can be undone.
  const DeviceState before = state_;
  rehearsing_ = true;
  glEnable(GL_SCISSOR_TEST);
  // An empty box rejects every pixel while the draws still go through program and state setup.
  glScissor(0, 0, 0, 0);
  draws();
  glDisable(GL_SCISSOR_TEST);
  rehearsing_ = false;
  // The copy is clipped to the scissor box before the rasteriser sees it, so
  // it is made whole: into the window's buffer, which nobody sees before the
  // next Present copies a frame over all of it and shows it. Its code
  // depends only on its filter, so each filter's copy is rehearsed once.
  bool& copied = copy_rehearsed_[CopyScales()];
  if (!copied) BlitBackBuffer();
  copied = true;
  // Assigned directly, without passing through OnStateChange, so everything applied has to be
  // forgotten as well.
  state_ = before;
  ForgetAppliedState();
}

std::shared_ptr<Texture> GlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                                 D3DFORMAT format, D3DPOOL pool) {
  auto texture = Device::CreateTexture(width, height, levels, usage, format, pool);
  // Render targets are left to their first use: their storage is memory a
  // target made and never drawn into would hold for nothing.
  if (texture && !texture->IsRenderTarget()) upload_queue_.push_back(texture);
  return texture;
}

void GlDevice::PreLoad(const Texture& texture) {
  if (IsLost() || Abandoned()) return;
  TextureName(texture, life_);
  textures_dirty_ = true;  // the texture is bound where the draws expect their own
}

void GlDevice::PreLoad(const ShaderProgram& program) {
  if (Interrupted()) return;
  ShaderProgramFor(program, life_);
  // Making a program leaves it in use: the next draw chooses its own again.
  program_ = nullptr;
  // The flag alone would not do: with an unchanged key SelectProgram would keep program_ and never
  // call glUseProgram.
  key_dirty_ = true;
}

// Empties the queue with no time limit, unlike the uploads after a frame, and stops only when
// interrupted.
void GlDevice::PreLoadHeldBack() {
  while (!Interrupted() && UploadNextQueued()) {
  }
}

void GlDevice::UploadQueuedTextures() {
  const auto start = std::chrono::steady_clock::now();
  // The clock is read before each upload and not during one, so an upload begun at 3.9 ms runs
  // past the 4 ms budget to its end.
  while (std::chrono::steady_clock::now() - start < kUploadBudget && UploadNextQueued()) {
  }
}

bool GlDevice::UploadNextQueued() {
  if (upload_queue_.empty()) return false;
  // The queue does not keep textures alive; one released before its turn is just skipped. The
  // result is still true then, as false means the queue is empty.
  const std::shared_ptr<const Texture> texture = upload_queue_.front().lock();
  upload_queue_.pop_front();
  if (texture) PreLoad(*texture);
  return true;
}

bool GlDevice::ReadPixels(const Surface& surface, std::vector<uint32_t>* argb) {
  if (!(surface.Usage() & D3DUSAGE_RENDERTARGET) || !argb) return false;
  const D3DSURFACE_DESC d = surface.GetDesc();
  // Sized before the read, because glReadPixels writes straight into the vector.
  argb->assign(size_t(d.Width) * d.Height, 0);
  AttachColor(read_fbo_, surface);
  // Pixels take four bytes, so rows are packed without gaps.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // This format and type pair yields words of the form 0xAARRGGBB. Rows come out top first, as the
  // target stores them, so none are swapped.
  glReadPixels(0, 0, GLsizei(d.Width), GLsizei(d.Height), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
               argb->data());
  // The framebuffer binding now points at read_fbo_, and the next draw has to bind its own target
  // again.
  target_dirty_ = true;
  textures_dirty_ = true;
  return true;
}

bool GlDevice::WritePixels(Surface& surface, const std::vector<uint32_t>& argb) {
  const D3DSURFACE_DESC d = surface.GetDesc();
  // The size must match exactly, as the upload below reads Width * Height words from the vector.
  // Only the two 32-bit formats whose layout equals those words are accepted.
  if (rehearsing_ || !(surface.Usage() & D3DUSAGE_RENDERTARGET) || argb.size() != size_t(d.Width) * d.Height ||
      (d.Format != D3DFMT_A8R8G8B8 && d.Format != D3DFMT_X8R8G8B8))
    return false;
  const GLuint tex = SurfaceTextureName(surface, life_);
  if (!tex) return false;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, GLint(surface.Level()), 0, 0, GLsizei(d.Width), GLsizei(d.Height), GL_BGRA,
                  GL_UNSIGNED_INT_8_8_8_8_REV, argb.data());
  textures_dirty_ = true;  // unit 0 now holds another texture
  return true;
}

SDL_GLContext CreateGlContext(SDL_Window* window) {
  if (!window) return nullptr;
  // SDL reads these attributes when the context is created, so they come before that call.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return nullptr;
  // The version can be asked only of a current context, hence the order of the two tests. epoxy
  // reports 3.3 as 33.
  if (SDL_GL_MakeCurrent(window, context) != 0 || epoxy_gl_version() < 33) {
    SDL_GL_DeleteContext(context);
    return nullptr;
  }
  return context;
}

std::unique_ptr<Device> CreateGlDevice(SDL_Window* window) {
  SDL_GLContext context = CreateGlContext(window);
  if (!context) return nullptr;
  // Makes each swap wait for the display's refresh.
  SDL_GL_SetSwapInterval(1);
  int w = 0, h = 0;
  // Measured in pixels, which on high-density displays can be more than the window's size in
  // screen units.
  SDL_GL_GetDrawableSize(window, &w, &h);
  // The device takes over the context and deletes it in its destructor; the window stays with the
  // caller.
  return std::make_unique<GlDevice>(window, context, w, h);
}

}  // namespace zor::gfx
