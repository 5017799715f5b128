#pragma once
// The drawing device: Direct3D 9's device interface, over OpenGL or recording
// the calls for tests. States persist until changed, as in Direct3D 9.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/math/types.h"
#include "platform/device/d3d_types.h"
#include "platform/device/device_state.h"
#include "platform/device/resource.h"

struct SDL_Window;

namespace zor::gfx {

// One state change, as handed to the back end (and kept by the recorder).
struct StateChange {
  enum Kind : uint8_t {
    kRender, kSampler, kStage, kTransform, kTexture, kFvf, kStream, kIndices,
    kLight, kLightEnable, kMaterial, kClipPlane, kViewport, kRenderTarget, kDepthStencil, kShader,
  };
  Kind kind;
  uint32_t index = 0;  // stage, sampler, plane, transform or render-state number
  uint32_t type = 0;   // sampler or stage state type
  uint32_t value = 0;
};

// A draw with its vertices and indices resolved to memory. Buffer draws also
// name their buffers, so that a back end can keep them on the GPU.
struct DrawCall {
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  uint32_t primitive_count = 0;
  const uint8_t* vertices = nullptr;  // the first vertex the draw reads
  uint32_t vertex_bytes = 0;          // bytes the draw may read from `vertices`
  uint32_t stride = 0;
  uint32_t vertex_count = 0;          // vertices read (non-indexed) or indexable (indexed)
  const uint16_t* indices = nullptr;  // null for non-indexed draws
  // Buffer draws: vertex i of the draw is at stream_offset + (first_vertex + i) * stride.
  const VertexBuffer* vertex_buffer = nullptr;
  uint32_t stream_offset = 0;
  int32_t first_vertex = 0;
  const IndexBuffer* index_buffer = nullptr;
  uint32_t first_index = 0;
};

uint32_t VertexCountOf(D3DPRIMITIVETYPE type, uint32_t primitive_count);

class Device {
 public:
  virtual ~Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // ---- frame ----
  // False while the device is lost; nothing is drawn until Reset.
  virtual bool BeginScene();
  virtual void EndScene();
  // rects null (or count 0) clears the whole viewport; each rect is clipped to it.
  virtual void Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t color, float z,
                     uint32_t stencil) = 0;
  virtual void Present() = 0;

  // ---- loss and reset ----
  bool IsLost() const { return lost_; }
  // Resizes the back buffer and depth-stencil surface, restores every state to its
  // initial value and leaves the lost state. Resources stay valid.
  virtual bool Reset(int backBufferWidth, int backBufferHeight);
  int BackBufferWidth() const { return back_width_; }
  int BackBufferHeight() const { return back_height_; }
  // Test hook: the device behaves as lost until the next Reset.
  void SimulateLoss() { lost_ = true; }
  // The back-buffer size a Reset should take now: the window's drawable size, or
  // the current size where there is no window.
  virtual void PresentationSize(int* width, int* height) const;

  // ---- interruption ----
  // Asked before every draw: once it answers true, the device draws, clears
  // and presents nothing more until the next BeginScene, so a frame that takes
  // seconds on a software rasteriser ends soon after the user asked the
  // player to quit, and no half-drawn frame is shown. Null (the default) asks
  // nothing.
  void SetInterruption(std::function<bool()> interrupted) { interrupted_ = std::move(interrupted); }
  // Asks the interruption now: true once it has answered true since the last
  // BeginScene. Work that makes things ahead of the frames (uploads, programs,
  // rehearsals) asks it between its steps and gives up the rest.
  bool Interrupted();

  // ---- capabilities ----
  virtual D3DCAPS9 GetDeviceCaps() const;
  bool CheckDeviceFormat(uint32_t usage, D3DFORMAT format) const;

  // ---- rasteriser ----
  // Whether the device draws on the CPU (no GPU). There every pixel costs, so
  // render targets that scale the back buffer up by a whole factor (twice,
  // three times...) are refused and a picture composed off screen falls back to
  // the back buffer's own size (platform/device/software_rasteriser.h).
  bool SoftwareRasteriser() const { return software_; }

  // ---- resources (null on bad arguments) ----
  virtual std::shared_ptr<Texture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                                 uint32_t usage, D3DFORMAT format, D3DPOOL pool);
  std::shared_ptr<VertexBuffer> CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf,
                                                   D3DPOOL pool);
  std::shared_ptr<IndexBuffer> CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format,
                                                 D3DPOOL pool);
  // Compiled on first use; a program that does not compile draws nothing.
  std::shared_ptr<ShaderProgram> CreateShaderProgram(std::string vertexMain, std::string fragmentMain);
  // Makes the back end's own copy of the texture (its storage, its levels
  // uploaded) now rather than at the first draw that reads or renders into it,
  // as Direct3D's PreLoad does. Nothing on a back end that keeps none.
  virtual void PreLoad(const Texture& texture) {}
  // Compiles and links the back end's program of `program` now rather than
  // at its first draw, which then finds it made. Nothing on a back end that
  // keeps none.
  virtual void PreLoad(const ShaderProgram& program) {}
  // PreLoads now every texture the back end holds back for its uploads after
  // a shown frame: for a caller that is loading, where no frame waits for it.
  virtual void PreLoadHeldBack() {}
  // Runs `draws` as a rehearsal: the back end makes everything they need
  // (programs, textures, targets, and a software rasteriser's code for each
  // draw state) so that the same draws later find it made, while no pixel of
  // any target changes and every state stands afterwards as it stood before.
  // A back end that makes nothing ahead (the recorder) does not run them, so
  // nothing of theirs is recorded.
  virtual void Rehearse(const std::function<void()>& draws) {}
  // Whether the draws running now are a rehearsal's: an object whose real
  // draw has nothing to show yet (no geometry before its first update) draws
  // a stand-in of the same states then.
  virtual bool Rehearsing() const { return false; }

  // ---- render targets ----
  std::shared_ptr<Surface> GetBackBuffer() const { return back_buffer_; }
  std::shared_ptr<Surface> GetRenderTarget(uint32_t index) const;
  // Setting target 0 also sets the viewport to the whole target, as Direct3D 9 does.
  bool SetRenderTarget(uint32_t index, std::shared_ptr<Surface> surface);
  std::shared_ptr<Surface> GetDepthStencilSurface() const { return state_.depth_stencil; }
  void SetDepthStencilSurface(std::shared_ptr<Surface> surface);

  // ---- states ----
  void SetRenderState(D3DRENDERSTATETYPE state, uint32_t value);
  uint32_t GetRenderState(D3DRENDERSTATETYPE state) const;
  void SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value);
  uint32_t GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type) const;
  void SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value);
  uint32_t GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type) const;
  void SetTexture(uint32_t stage, std::shared_ptr<Texture> texture);
  std::shared_ptr<Texture> GetTexture(uint32_t stage) const;
  void SetTransform(D3DTRANSFORMSTATETYPE type, const Matrix& matrix);
  Matrix GetTransform(D3DTRANSFORMSTATETYPE type) const;
  void SetMaterial(const D3DMATERIAL9& material);
  D3DMATERIAL9 GetMaterial() const { return state_.material; }
  // One light (index 0); other indices are ignored.
  void SetLight(uint32_t index, const D3DLIGHT9& light);
  void LightEnable(uint32_t index, bool enable);
  // Planes in world space for fixed-function drawing; enabled by D3DRS_CLIPPLANEENABLE.
  void SetClipPlane(uint32_t index, const Plane& plane);
  Plane GetClipPlane(uint32_t index) const;
  void SetViewport(const D3DVIEWPORT9& viewport);
  D3DVIEWPORT9 GetViewport() const { return state_.viewport; }
  void SetFVF(uint32_t fvf);
  uint32_t GetFVF() const { return state_.fvf; }
  void SetStreamSource(uint32_t stream, std::shared_ptr<VertexBuffer> buffer, uint32_t offset,
                       uint32_t stride);
  void SetIndices(std::shared_ptr<IndexBuffer> indices);
  // Draws with `program` in place of the fixed-function stages; null returns to
  // them. `outside`, when given, is its variant for the pixels outside hinted
  // draw bounds that promise it (HintDrawBounds).
  void SetShaderProgram(std::shared_ptr<ShaderProgram> program, std::shared_ptr<ShaderProgram> outside = nullptr);
  std::shared_ptr<ShaderProgram> GetShaderProgram() const { return state_.shader; }
  const DeviceState& State() const { return state_; }

  // ---- draw bounds ----
  // A promise, not a state: the draws until the next call change no pixel of
  // the current render target outside `bounds` (target pixels, top row 0), so
  // a back end may leave the rest out; on a software rasteriser every pixel a
  // shader runs for costs. Nothing records it, clears ignore it, and nullopt
  // takes it back.
  // With `outsideVariant`, the promise is another: outside `bounds` the draws
  // write what the shader program's outside variant writes there, a program
  // of the same inputs that skips what only the pixels inside need. A back
  // end may then draw the outside through the variant; draws without one are
  // drawn whole.
  void HintDrawBounds(std::optional<D3DRECT> bounds, bool outsideVariant = false) {
    draw_bounds_ = bounds;
    outside_variant_ = bounds && outsideVariant;
  }
  // The hint a back end follows; the one given, whether followed or not.
  std::optional<D3DRECT> DrawBoundsHint() const { return ignore_draw_bounds_ ? std::nullopt : draw_bounds_; }
  std::optional<D3DRECT> DrawBoundsHintGiven() const { return draw_bounds_; }
  // Whether the hint given promises the outside variant's pixels.
  bool OutsideVariantHinted() const { return outside_variant_; }
  // Test hook: hints are taken and dropped, so that a frame can be drawn
  // both ways and compared.
  void IgnoreDrawBoundsHints(bool ignore) { ignore_draw_bounds_ = ignore; }

  // ---- read-back ----
  // The pixels of a render target as ARGB words, top row first; false where the
  // back end keeps no pixels.
  virtual bool ReadPixels(const Surface& surface, std::vector<uint32_t>* argb) { return false; }
  // Replaces the pixels of a 32-bit render target with ARGB words, top row first
  // (render targets cannot be locked; this is how a picture gets into one).
  // False where the sizes disagree or the back end keeps no pixels.
  virtual bool WritePixels(Surface& surface, const std::vector<uint32_t>& argb) { return false; }
  // Writes the back buffer as it stands to a PNG file.
  bool CaptureFrame(const std::string& pngPath);

  // ---- drawing (ignored when the arguments reach outside the buffers) ----
  void DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount);
  void DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertexIndex, uint32_t minIndex,
                            uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount);
  void DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                       uint32_t stride);
  void DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t numVertices,
                              uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                              const void* vertices, uint32_t stride);

 protected:
  Device(int backBufferWidth, int backBufferHeight);
  // Called after the stored state has changed.
  virtual void OnStateChange(const StateChange& change) {}
  virtual void Draw(const DrawCall& call) = 0;
  // Makes the back buffer and depth-stencil surface of the current size and
  // resets every state; called at construction and by Reset.
  void ResetState();
  void SetLost(bool lost) { lost_ = lost; }
  // The frame was interrupted (SetInterruption).
  bool Abandoned() const { return abandoned_; }
  // Set by the back end once it knows what it draws on.
  void SetSoftwareRasteriser(bool software) { software_ = software; }

  DeviceState state_;
  std::shared_ptr<Surface> back_buffer_;
  std::shared_ptr<Surface> auto_depth_;

 private:
  // Not lost nor interrupted, and the vertex format is drawable with vertices
  // `stride` bytes apart.
  bool Drawable(uint32_t stride);
  int back_width_ = 0, back_height_ = 0;
  bool lost_ = false;
  bool software_ = false;
  std::function<bool()> interrupted_;
  bool abandoned_ = false;  // the frame was interrupted
  std::optional<D3DRECT> draw_bounds_;
  bool outside_variant_ = false;
  bool ignore_draw_bounds_ = false;
};

// Hints `bounds` on `device` (when there is one) for its lifetime, then the
// hint that stood before.
class ScopedDrawBounds {
 public:
  ScopedDrawBounds(Device* device, std::optional<D3DRECT> bounds, bool outsideVariant = false)
      : device_(device),
        before_(device ? device->DrawBoundsHintGiven() : std::nullopt),
        before_outside_(device && device->OutsideVariantHinted()) {
    if (device_) device_->HintDrawBounds(bounds, outsideVariant);
  }
  ~ScopedDrawBounds() {
    if (device_) device_->HintDrawBounds(before_, before_outside_);
  }
  ScopedDrawBounds(const ScopedDrawBounds&) = delete;
  ScopedDrawBounds& operator=(const ScopedDrawBounds&) = delete;

 private:
  Device* device_;
  std::optional<D3DRECT> before_;
  bool before_outside_;
};

// A device on an SDL window made with SDL_WINDOW_OPENGL (OpenGL 3.3 core,
// presentation on the vertical retrace); null when no context can be made.
std::unique_ptr<Device> CreateGlDevice(SDL_Window* window);
// A device that draws nothing and keeps every call for inspection.
std::unique_ptr<Device> CreateRecordingDevice(int width, int height);

}  // namespace zor::gfx
