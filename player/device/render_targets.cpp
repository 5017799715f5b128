/*
 * Makes off-screen render targets, points the device at them and puts the earlier target back. A
 * pair draws into its current texture between Begin, which saves the device's surfaces, and End,
 * which restores them; Select and StartPass change the texture drawn into along the way. Create
 * has to succeed first, as it alone sets current from newly sized slots. Textures are kept where
 * their size still fits, and the back-buffer variant searches for the largest multiple that can be
 * had.
 */
#include "player/device/render_targets.h"

#include <algorithm>
#include <utility>

#include "platform/device/device.h"
#include "platform/media/device_texture.h"
#include "platform/media/texture_filter.h"
#include "player/device/device_record.h"
#include "player/device/texture_maker.h"

namespace zor {
namespace {

constexpr uint32_t kAllChannels = gfx::D3DCOLORWRITEENABLE_RED | gfx::D3DCOLORWRITEENABLE_GREEN |
                                   gfx::D3DCOLORWRITEENABLE_BLUE | gfx::D3DCOLORWRITEENABLE_ALPHA;

// The textures of one pair at most take this many bytes.
constexpr uint64_t kTargetBudgetBytes = 256ull << 20;

// Level 0 of source, filtered, into level 0 of dest.
void CopyLevel0(gfx::Device& device, const TextureRef& dest, const TextureRef& source) {
  auto to = dest->GetSurfaceLevel(0);
  auto from = source->GetSurfaceLevel(0);
  if (to && from) LoadSurfaceFromSurface(device, *to, *from, tex_filter::kTriangle);
}

// Looks at presence and size only; format, usage and level count are tested by RenewRenderTarget
// once Create runs.
bool HoldsTarget(const TextureRef& texture, uint64_t w, uint64_t h) {
  return texture && texture->Width() == w && texture->Height() == h;
}

// Whether the pair holds both textures, and the spare when asked, at w x h.
bool HoldsTargets(const RenderTargetPair& pair, uint64_t w, uint64_t h, bool withSpare) {
  return HoldsTarget(pair.textures[0], w, h) && HoldsTarget(pair.textures[1], w, h) &&
         (!withSpare || HoldsTarget(pair.spare, w, h));
}

}  // namespace

TextureRef MakeRenderTarget(uint32_t w, uint32_t h) {
  gfx::Device* device = CurrentDevice();
  if (!device || w == 0 || h == 0) return nullptr;
  return device->CreateTexture(w, h, 1, gfx::D3DUSAGE_RENDERTARGET, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_DEFAULT);
}

void RenewRenderTarget(TextureRef& slot, uint32_t w, uint32_t h) {
  // Every property MakeRenderTarget asks for is compared, so a slot that was filled in another way
  // is replaced, not drawn into.
  if (slot && slot->IsRenderTarget() && slot->Format() == gfx::D3DFMT_A8R8G8B8 && slot->LevelCount() == 1 &&
      slot->Width() == w && slot->Height() == h)
    return;
  slot = MakeRenderTarget(w, h);
}

void PreLoadTarget(const TextureRef& texture) {
  gfx::Device* device = CurrentDevice();
  if (device && texture) device->PreLoad(*texture);
}

void PreLoadTargets(const RenderTargetPair& pair) {
  for (const TextureRef& texture : {pair.textures[0], pair.textures[1], pair.spare}) PreLoadTarget(texture);
}

void RenderIntoTexture(const TextureRef& texture) {
  gfx::Device* device = CurrentDevice();
  if (!device || !texture) return;
  device->SetRenderTarget(0, texture->GetSurfaceLevel(0));
  device->SetDepthStencilSurface(nullptr);
  // The back buffer may be drawn with some channels masked off; a texture needs all four, alpha
  // included, for later blending.
  device->SetRenderState(gfx::D3DRS_COLORWRITEENABLE, kAllChannels);
}

void ClearTarget(uint32_t colour) {
  gfx::Device* device = CurrentDevice();
  if (!device) return;
  // Direct3D 9 fails a Clear that names the Z buffer while no depth surface is set, and
  // RenderIntoTexture sets none.
  const uint32_t depth = device->GetDepthStencilSurface() ? gfx::D3DCLEAR_ZBUFFER : 0;
  device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | depth, colour, 1.0f, 0);
}

void SaveDeviceTarget(std::shared_ptr<gfx::Surface>& target, std::shared_ptr<gfx::Surface>& depth) {
  gfx::Device* device = CurrentDevice();
  if (!device) return;
  target = device->GetRenderTarget(0);
  depth = device->GetDepthStencilSurface();
}

void RestoreDeviceTarget(std::shared_ptr<gfx::Surface>& target, std::shared_ptr<gfx::Surface>& depth) {
  gfx::Device* device = CurrentDevice();
  if (device && target) {
    device->SetRenderTarget(0, target);
    device->SetDepthStencilSurface(depth);
    // RenderIntoTexture opened all channels, so the back buffer gets its own write mask again; any
    // other target keeps all of them.
    device->SetRenderState(gfx::D3DRS_COLORWRITEENABLE,
                           target == device->GetBackBuffer() ? CurrentDeviceRecord().backBufferWrites : kAllChannels);
  }
  // Let go even when nothing was restored: in Direct3D 9 a default-pool surface still referenced
  // makes a device reset fail.
  target.reset();
  depth.reset();
}

void RenderTargetPair::Release() {
  // Width, height and index stay, so that a canvas can be made again at its old size after a
  // device reset.
  current.reset();
  textures[0].reset();
  textures[1].reset();
  spare.reset();
}

void RenderTargetPair::PassTo(RenderTargetPair& other) {
  // The other pair has no current texture until its Create runs, which picks one by its own index
  // and renews slots of the wrong size.
  other.current.reset();
  other.textures[0] = std::move(textures[0]);
  other.textures[1] = std::move(textures[1]);
  other.spare = std::move(spare);
  Release();
}

bool RenderTargetPair::Create(int32_t w, int32_t h, bool withSpare) {
  // Stored before the checks, so a pair that could not be made still remembers the size asked for.
  width = w;
  height = h;
  if (w <= 0 || h <= 0 || !CurrentDevice()) return false;
  // Dropped first, so that current does not keep an old texture alive once its slot is renewed.
  current.reset();
  bool made = true;
  for (TextureRef* slot : {&textures[0], &textures[1], &spare}) {
    // After the first failure the remaining slots are emptied without asking the device again; an
    // unwanted spare is emptied too.
    if (!made || (slot == &spare && !withSpare)) {
      slot->reset();
      continue;
    }
    RenewRenderTarget(*slot, uint32_t(w), uint32_t(h));
    made = *slot != nullptr;
  }
  if (!made) return false;
  current = textures[index == 1 ? 1 : 0];
  width = int32_t(current->Width());
  height = int32_t(current->Height());
  return true;
}

bool RenderTargetPair::CreateFrom(const TextureRef& source, int32_t w, int32_t h) {
  const bool made = Create(w, h);
  gfx::Device* device = CurrentDevice();
  if (!source || !device) return made;
  // Create read the size back from the texture; the size asked for is put in its place.
  width = w;
  height = h;
  if (current) CopyLevel0(*device, current, source);
  return made;
}

void RenderTargetPair::Begin() {
  SaveDeviceTarget(savedTarget, savedDepth);
  RenderIntoTexture(current);
}

TextureRef RenderTargetPair::End(bool clear) {
  // Read before the restore, which empties savedTarget. Without a saved target the clear would hit
  // whatever the device is drawing into.
  const bool restoring = CurrentDevice() && savedTarget;
  RestoreDeviceTarget(savedTarget, savedDepth);
  if (restoring && clear) ClearTarget(0x00FFFFFF);
  return current;
}

void RenderTargetPair::Select(int32_t i) {
  index = i;
  if (i == 0 || i == 1) current = textures[i];
  RenderIntoTexture(current);
}

TextureRef RenderTargetPair::StartPass(bool open) {
  const int32_t other = (index + 1) & 1;
  if (open) {
    // With index 0, the scene in textures[0] goes to the spare and the old spare becomes the
    // layer. Select must follow, since current and the device still refer to the scene's texture.
    std::swap(textures[index & 1], spare);
    Select(index);
    ClearTarget(0x00000000);
  } else {
    // Closing brings the texture set aside at opening into the slot that is not current, and
    // returns it from there; the finished layer stays current.
    std::swap(textures[other], spare);
  }
  return textures[other];
}

bool CreateBackBufferTargets(RenderTargetPair& pair, bool withSpare) {
  const DeviceRecord& record = CurrentDeviceRecord();
  gfx::Device* device = record.device;
  if (!device) return false;
  const gfx::D3DCAPS9 caps = device->GetDeviceCaps();
  const uint64_t w = record.backBufferWidth, h = record.backBufferHeight;
  const uint64_t textures = withSpare ? 3 : 2;
  const int32_t most = std::max(record.targetMultiple, 1);
  auto fits = [&](uint64_t tw, uint64_t th) {
    // At 4 bytes a pixel, a 1920 x 1080 back buffer with three textures takes 223,948,800 bytes at
    // k = 3 and fits; k = 4 needs 398,131,200 and does not. Two textures at k = 4 take 265,420,800
    // and still fit.
    return tw <= caps.MaxTextureWidth && th <= caps.MaxTextureHeight && textures * 4 * tw * th <= kTargetBudgetBytes;
  };
  // A pair that already holds its textures at one of the sizes is kept as it
  // is, even where a larger size comes first: a software device refuses the
  // larger ones, and asking for them would release the pair first.
  for (int32_t k = most; k >= 1; --k) {
    const uint64_t tw = w * uint64_t(k), th = h * uint64_t(k);
    // Create finds both textures in place here; it still has to run to set current and to drop a
    // spare not wanted.
    if (fits(tw, th) && HoldsTargets(pair, tw, th, withSpare)) return pair.Create(int32_t(tw), int32_t(th), withSpare);
  }
  for (int32_t k = most; k >= 1; --k) {
    const uint64_t tw = w * uint64_t(k), th = h * uint64_t(k);
    if (fits(tw, th) && pair.Create(int32_t(tw), int32_t(th), withSpare)) return true;
  }
  pair.Release();
  return false;
}

TextureRef CopyTextureResized(const TextureRef& source, uint32_t w, uint32_t h, gfx::D3DFORMAT format) {
  gfx::Device* device = CurrentDevice();
  if (!source || !device) return nullptr;
  TextureRef out = CreateTexture(*device, w, h, 0, 0, format, gfx::D3DPOOL_MANAGED);
  if (out) CopyLevel0(*device, out, source);
  return out;
}

TextureInfo FirstTexture(const TextureList& list) {
  TextureInfo info;
  info.texture = list.textures.empty() ? nullptr : list.textures.front();
  // These are the list's sizes, taken from the last picture made, so they may differ from those of
  // the first texture.
  info.width = list.width;
  info.height = list.height;
  info.aspect = list.aspect;
  return info;
}

}  // namespace zor
