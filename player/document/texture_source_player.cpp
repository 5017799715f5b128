#include "player/document/texture_source_player.h"

#include <algorithm>
#include <cstring>

#include "core/io/archive.h"
#include "core/thread_slots.h"
#include "platform/media/texture_ops.h"
#include "player/document/doc_res_manager.h"

namespace zor {

const Guid kPremultipliedTag = *GuidFromText(u"{FC4E11FD-5193-4726-BE4E-FC166E3E435C}");

namespace {

constexpr uint16_t kTagged = 1;

bool IsTagged(const gfx::Texture& texture) {
  const auto tag = texture.GetPrivateData(kPremultipliedTag);
  uint16_t value = 0;
  if (tag && tag->size() == sizeof value) std::memcpy(&value, tag->data(), sizeof value);
  return value == kTagged;
}

void Tag(gfx::Texture& texture) { texture.SetPrivateData(kPremultipliedTag, &kTagged, sizeof kTagged); }

}  // namespace

bool PremultiplyTextureAlpha(gfx::Texture& texture) {
  if (texture.Format() == gfx::D3DFMT_DXT1) return true;
  if (texture.Format() != gfx::D3DFMT_A8R8G8B8) return false;
  for (uint32_t level = 0; level < texture.LevelCount(); ++level) {
    const gfx::LevelLayout& layout = texture.Layout(level);
    Image surface = Image::Make(PixelFormat::A8R8G8B8, layout.width, layout.height);
    gfx::D3DLOCKED_RECT locked{};
    if (surface.Empty() || !texture.LockRect(level, &locked, nullptr, 0)) return false;
    auto* bits = static_cast<uint8_t*>(locked.pBits);
    for (uint32_t y = 0; y < layout.height; ++y)
      std::memcpy(surface.bits.data() + size_t(y) * surface.Pitch(), bits + size_t(y) * locked.Pitch, surface.Pitch());
    PremultiplyAlpha(surface);
    for (uint32_t y = 0; y < layout.height; ++y)
      std::memcpy(bits + size_t(y) * locked.Pitch, surface.bits.data() + size_t(y) * surface.Pitch(), surface.Pitch());
    texture.UnlockRect(level);
  }
  return true;
}

ZOR_AlerterTextureSRC::ZOR_AlerterTextureSRC() {
  speed.scale = 0.01f;
  speed.SetValue(100);
}

bool ZOR_AlerterTextureSRC::LoadFrames(uint32_t filter) {
  entries.clear();
  const ZOR_TextureSRC* source = value.Get();
  if (!source) return true;
  if (TQ_DocResManager* document = CurrentDocument())
    for (const auto& link : source->links) entries.push_back(document->GetImageTextures(link->Key(), filter));
  if (source->speed_mode.value == 0) {
    speed.scale = 1.0f;
    speed.offset = 0.0f;
    speed.Recompute();
  }
  return true;
}

bool ZOR_AlerterTextureSRC::PremultiplyOnce() {
  const ZOR_TextureSRC* source = value.Get();
  if (!source) return true;
  for (const FrameTextureSet& entry : entries)
    for (const TextureRef& texture : entry.textures) {
      if (!texture) continue;
      if (source->premultiplied)
        Tag(*texture);
      else if (!IsTagged(*texture) && PremultiplyTextureAlpha(*texture))
        Tag(*texture);
    }
  return true;
}

void ZOR_AlerterTextureSRC::Update(float dt) {
  speed.lastTime += dt;
  speed.frameDelta = speed.result * std::min(dt, MediaSpeedParam::kMaxStep);
  speed.totalTime += speed.frameDelta;
  for (FrameTextureSet& entry : entries)
    direction.value != 0 ? entry.AdvanceBackward(speed.totalTime) : entry.AdvanceForward(speed.totalTime);
}

FrameTextureSet ZOR_AlerterTextureSRC::GetEntry(size_t index) const {
  return index < entries.size() ? entries[index] : FrameTextureSet{};
}

void ZOR_AlerterTextureSRC::Load(TQ_IOF_Archive& archive) {
  AssignValue(TQ_SafePtr<ZOR_TextureSRC>(archive.ReadObject<ZOR_TextureSRC>()));
  speed.LoadNotifying(archive);
  direction.LoadRaw(archive);
}

void ZOR_AlerterTextureSRC::Save(TQ_IOF_Archive& archive) const {
  // A parameter without a source writes a custom source that names no stored picture.
  if (const ZOR_TextureSRC* source = value.Get())
    source->Save(archive);
  else
    ZOR_CustomTexure().Save(archive);
  speed.Save(archive);
  direction.Save(archive);
}

}  // namespace zor
