#pragma once
// Off-screen targets: a pair used ping-pong with a spare, and the texture
// utilities that go with them.
#include <cstdint>
#include <memory>

#include "platform/device/resource.h"
#include "player/device/frame_texture_set.h"

namespace zor {

struct TextureInfo;

class RenderTargetPair {
 public:
  RenderTargetPair() = default;
  RenderTargetPair(const RenderTargetPair&) = delete;
  RenderTargetPair& operator=(const RenderTargetPair&) = delete;

  // Both textures and, unless `withSpare` is false, the spare at width x
  // height (A8R8G8B8, one level); false for a zero size or when one cannot be
  // made (the rest stay absent). Textures already of that size are kept
  // (RenewRenderTarget).
  bool Create(int32_t width, int32_t height, bool withSpare = true);
  // Create, then the source's level 0 copied into the current texture.
  bool CreateFrom(const TextureRef& source, int32_t width, int32_t height);
  // The device renders into the current texture without a depth buffer.
  void Begin();
  // Back to the target saved by Begin, cleared to 0x00FFFFFF when asked.
  TextureRef End(bool clear);
  // Makes textures[i] current and renders into it; -1 keeps the current one.
  void Select(int32_t i);
  // Opens a layer (the scene so far moves to the spare) or closes it.
  TextureRef StartPass(bool open);
  void Release();
  // Hands the textures over to `other` (which keeps those of the size it is
  // then made at) and holds none itself.
  void PassTo(RenderTargetPair& other);

  int32_t width = 0, height = 0;
  TextureRef current;
  TextureRef textures[2];
  TextureRef spare;
  std::shared_ptr<gfx::Surface> savedTarget, savedDepth;
  int32_t index = 0;
};

// Makes the pair at k times the back buffer for k from the device record's
// target multiple down to 1: the first size within the device's largest
// texture and the memory budget that the device accepts. False, with the pair
// emptied, when no size serves or there is no device.
bool CreateBackBufferTargets(RenderTargetPair& pair, bool withSpare = true);

// A render-target texture (A8R8G8B8, one level, default pool); null for a zero size.
TextureRef MakeRenderTarget(uint32_t width, uint32_t height);
// Gives `slot` a render target of width x height: the one it holds when that
// is one of this size, else a new one (null for a zero size). Every slide
// switch resets the device objects of the whole document; a target made again
// holds undefined pixels as a kept one does, but on a software rasteriser its
// pixels are a heap block, and freeing and taking blocks of megabytes at each
// switch, while the frame's small blocks settle in the freed ones, grew the
// heap by a third of a long show's first pass on every pass after it.
void RenewRenderTarget(TextureRef& slot, uint32_t width, uint32_t height);
// Has the device take the target now (Device::PreLoad), not at its first
// draw; nothing for null.
void PreLoadTarget(const TextureRef& texture);
// PreLoadTarget for both textures of the pair and its spare.
void PreLoadTargets(const RenderTargetPair& pair);
// The device renders into level 0 of the texture, without a depth buffer.
void RenderIntoTexture(const TextureRef& texture);
// Clears the device's current target (and depth) to colour.
void ClearTarget(uint32_t colour);
// The device's render target 0 and depth-stencil surface, kept to restore.
void SaveDeviceTarget(std::shared_ptr<gfx::Surface>& target, std::shared_ptr<gfx::Surface>& depth);
// Puts saved surfaces back on the device (nothing without a saved target) and lets them go.
void RestoreDeviceTarget(std::shared_ptr<gfx::Surface>& target, std::shared_ptr<gfx::Surface>& depth);

// A new texture of the given size and format with the source's level 0 in it.
TextureRef CopyTextureResized(const TextureRef& source, uint32_t width, uint32_t height, gfx::D3DFORMAT format);
// The first texture of a list, with the list's size.
TextureInfo FirstTexture(const TextureList& list);

}  // namespace zor
