#pragma once
// The device over OpenGL 3.3 core. Every render target, the back buffer
// included, is a texture stored top row first, so Direct3D's orientation holds
// for render-to-texture; Present copies the back buffer to the window flipped.
#include <epoxy/gl.h>

#include <SDL.h>

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/device/device.h"
#include "platform/device/gl/ffp_key.h"
#include "platform/device/gl/gl_objects.h"
#include "platform/device/gl/gl_program.h"

namespace zor::gfx {

// An OpenGL 3.3 core context on `window` (made with SDL_WINDOW_OPENGL),
// current; null when none can be made.
SDL_GLContext CreateGlContext(SDL_Window* window);

class GlDevice : public Device {
 public:
  // Takes ownership of `context`, which must be current on `window`.
  GlDevice(SDL_Window* window, SDL_GLContext context, int width, int height);
  ~GlDevice() override;

  bool BeginScene() override;
  void Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t color, float z,
             uint32_t stencil) override;
  void Present() override;
  bool Reset(int backBufferWidth, int backBufferHeight) override;
  bool ReadPixels(const Surface& surface, std::vector<uint32_t>* argb) override;
  bool WritePixels(Surface& surface, const std::vector<uint32_t>& argb) override;
  void PresentationSize(int* width, int* height) const override;
  // Managed textures are also queued to be uploaded after a frame is shown.
  std::shared_ptr<Texture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                         D3DFORMAT format, D3DPOOL pool) override;
  void PreLoad(const Texture& texture) override;
  void PreLoad(const ShaderProgram& program) override;
  void PreLoadHeldBack() override;
  // Draws and clears under a scissor box that holds no pixel, so that the
  // rasteriser still builds its code for each state; then copies the back
  // buffer to the window's buffer without showing it.
  void Rehearse(const std::function<void()>& draws) override;
  bool Rehearsing() const override { return rehearsing_; }

  // Programs generated so far (one per distinct fixed-function state).
  size_t ProgramCount() const { return programs_.size(); }
  // Textures waiting for the uploads after a shown frame.
  size_t HeldBackCount() const { return upload_queue_.size(); }

 protected:
  void OnStateChange(const StateChange& change) override;
  // Under the draw-bounds hint, when there is one.
  void Draw(const DrawCall& call) override;

 private:
  // Draws `call` through `shader`, or the fixed-function stages where null.
  void DrawAll(const DrawCall& call, const ShaderProgram* shader);
  void CheckDrawableSize();
  void BindTarget();
  void ApplyRasterState();
  GlProgram* SelectProgram();
  bool UseShaderProgram(const ShaderProgram& program);
  void UploadUniforms(GlProgram& program);
  void BindTextures();
  GLuint Sampler(int stage);
  void BindVertices(const DrawCall& call, int32_t* first);
  void AttachColor(GLuint fbo, const Surface& surface);
  // Every state is applied again at the next draw (after a reset or a rehearsal).
  void ForgetAppliedState();
  // Copies the back buffer to the window, flipped.
  void BlitBackBuffer();
  // Whether the copy to the window scales (the window's drawable differs
  // from the back buffer): it is filtered then.
  bool CopyScales() const;
  // Uploads queued textures, oldest first, for a few milliseconds after a
  // frame is shown: a picture made while a slide plays is then in place
  // before the first frame that draws it, rather than making that frame late.
  void UploadQueuedTextures();
  // Uploads the oldest queued texture; false when none was queued.
  bool UploadNextQueued();

  SDL_Window* window_;
  SDL_GLContext context_;
  GlContext life_;
  GLuint vao_ = 0, draw_fbo_ = 0, read_fbo_ = 0;
  GLuint stream_vbo_ = 0, stream_ibo_ = 0;
  size_t stream_vbo_used_ = 0, stream_ibo_used_ = 0;

  std::unordered_map<std::string, std::unique_ptr<GlProgram>> programs_;
  std::map<uint64_t, GLuint> samplers_;
  GlProgram* program_ = nullptr;
  std::string program_key_;
  std::string key_scratch_;  // the key of the draw at hand, its storage kept between draws
  bool key_dirty_ = true, raster_dirty_ = true, target_dirty_ = true, textures_dirty_ = true;
  bool has_depth_ = false;
  bool rehearsing_ = false;
  bool copy_rehearsed_[2] = {false, false};  // by CopyScales
  uint64_t transforms_gen_ = 1, lighting_gen_ = 1, stages_gen_ = 1, viewport_gen_ = 1;

  struct VertexBinding {
    uint64_t buffer = 0;  // GlName serial; 0 for the stream buffer
    uint32_t offset = 0, stride = 0, fvf = 0;
    bool operator==(const VertexBinding&) const = default;
  } vertex_binding_;
  std::array<GLuint, kMaxTextureStages> bound_texture_{};
  std::array<GLuint, kMaxTextureStages> bound_sampler_{};
  std::deque<std::weak_ptr<const Texture>> upload_queue_;
};

}  // namespace zor::gfx
