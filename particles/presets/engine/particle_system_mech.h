#pragma once
// The render object of a control-engine particle system: it owns the
// system's live copy, hands it the frame's update and draw, and holds the
// quad buffers the particles are written into.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/device/d3d_types.h"
#include "player/device/frame_texture_set.h"
#include "player/render/mesh_buffers.h"
#include "player/render/render_effect.h"
#include "player/render/vertex_layouts.h"
#include "player/show/render_object.h"

namespace zor {

class PtclSysSettings;
class TQ_2D_Light;
class ZOR_ParticleSystemCtrl;

// The quads of one buffer. While they fit 16-bit indices they live in a
// device buffer pair with the quad index pattern; a system holding more
// keeps them in memory and has them drawn in pieces by the splitting draw
// service. Either way the buffer only grows.
class ParticleQuads {
 public:
  // Quads the buffer holds.
  uint32_t Capacity() const;
  // Room for n quads (n > 0): a device pair for exactly n when n exceeds
  // what it holds and fits, memory past that. False when nothing holds them
  // (no device, or the device could not make the pair).
  bool Grow(uint32_t quads);
  // The buffer's quads (Capacity() of them), written in place; empty when
  // they cannot be reached. Unlock after writing.
  std::span<SpriteVertex> Lock();
  void Unlock();
  bool InMemory() const { return !memory_.empty(); }
  // Quads to draw, never above the capacity.
  uint32_t Count() const { return count_; }
  void SetCount(uint32_t quads);

  // The device pair; its node is the world transform of the quads.
  QuadBuffer mesh;

 private:
  std::vector<SpriteVertex> memory_;
  uint32_t count_ = 0;
};

class ZOR_ParticleSystemMech final : public TQ_ABObj {
 public:
  explicit ZOR_ParticleSystemMech(std::unique_ptr<ZOR_ParticleSystemCtrl> owner);

  // The system's own drawing, with the off-screen passes it announced.
  void Render(TQ_2D_Light& renderer, int32_t& passCounter) override;
  // 0 while inactive, else the system's screen-glow passes.
  int32_t NeedsPass() const override;
  // The system's targets (ZOR_ParticleSystemCtrl::PrepareAhead).
  void PrepareAhead() override;
  void Update(float localTime) override;
  std::unique_ptr<SlideDrawItem> StandIn(float seconds) const override { return TwinAt(seconds); }

  ZOR_ParticleSystemCtrl& Owner() const { return *owner_; }

  // ---- buffers ----
  void SetBufferCount(size_t count);
  size_t BufferCount() const { return buffers_.size(); }
  // Null without buffer i.
  ParticleQuads* Buffer(size_t i) { return i < buffers_.size() ? buffers_[i].get() : nullptr; }
  // Grows buffer i for n quads (it never shrinks) and makes n its count;
  // false, drawing nothing, without buffer i or when it cannot hold them.
  bool PrepareBuffer(size_t i, uint32_t quads);
  // The base texture coordinates of every quad buffer i holds: the used part
  // of `frames` (U x V), mirrored as `settings` says.
  void WriteTexCoords(size_t i, const FrameTextureSet& frames, const PtclSysSettings& settings);
  // Buffer i's quads with `technique`, with the blending its passes set and
  // nothing the slide's passes force: for drawing into a target of its own.
  void DrawBuffer(TQ_2D_Light& renderer, RenderEffect& effect, std::string_view technique, size_t i);
  // Buffer i's quads with `technique` onto the slide, as every sprite mesh is.
  void DrawQuads(TQ_2D_Light& renderer, RenderEffect& effect, std::string_view technique, size_t i);
  // The pixels of the device's target that buffer i's quads can change
  // there now; nullopt where unknown.
  std::optional<gfx::D3DRECT> DrawnRect(TQ_2D_Light& renderer, size_t i);

 private:
  void DrawBufferQuads(TQ_2D_Light& renderer, RenderEffect& effect, std::string_view technique, size_t i,
                       bool onSlide);

  ZOR_ParticleSystemCtrl* owner_;
  std::vector<std::unique_ptr<ParticleQuads>> buffers_;
};

// The base texture coordinates of one quad (vertices 0 to 3: (0, V), (0, 0),
// (U, V), (U, 0)), with 0 and U exchanged when mirrored horizontally and 0
// and V when mirrored vertically.
struct QuadTexCoords {
  float u[4], v[4];
  static QuadTexCoords For(const FrameTextureSet& frames, const PtclSysSettings& settings);
};

}  // namespace zor
