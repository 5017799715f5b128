/*
 * Plays the frames of a texture source: LoadFrames gets a texture set per link from the current
 * document, PremultiplyOnce prepares their colours, and Update moves them along one shared clock.
 * Load itself reads only the parameters; LoadFrames is what fills the entries that GetEntry
 * returns.
 */
#include "player/document/texture_source_player.h"

#include <algorithm>
#include <cstring>

#include "core/io/archive.h"
#include "platform/media/device_texture.h"
#include "player/document/doc_res_manager.h"

namespace zor {

const Guid kPremultipliedTag = *GuidFromText(u"{FC4E11FD-5193-4726-BE4E-FC166E3E435C}");

namespace {

constexpr uint16_t kTagged = 1;

bool IsTagged(const gfx::Texture& texture) {
  const auto tag = texture.GetPrivateData(kPremultipliedTag);
  uint16_t value = 0;
  // Missing data or data of another size leaves 0, which reads as untagged.
  if (tag && tag->size() == sizeof value) std::memcpy(&value, tag->data(), sizeof value);
  return value == kTagged;
}

void Tag(gfx::Texture& texture) { texture.SetPrivateData(kPremultipliedTag, &kTagged, sizeof kTagged); }

}  // namespace

ZOR_AlerterTextureSRC::ZOR_AlerterTextureSRC() {
  // The scale comes first so that 100 is taken as 100 x 0.01 = 1, normal speed.
  speed.scale = 0.01f;
  speed.SetValue(100);
}

bool ZOR_AlerterTextureSRC::LoadFrames(uint32_t filter) {
  entries.clear();
  const ZOR_TextureSRC* source = value.Get();
  if (!source) return true;
  if (TQ_DocResManager* document = CurrentDocument())
    for (const auto& link : source->links) entries.push_back(document->GetImageTextures(link->Key(), filter));
  if (source->speedMode.value == 0) {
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
      // The mark lives on the texture, so one shared by several entries is multiplied once; a
      // second pass would take 0.5 at half alpha from 0.25 down to 0.125.
      if (source->premultiplied)
        Tag(*texture);
      else if (!IsTagged(*texture) && PremultiplyAlpha(*texture))
        Tag(*texture);
    }
  return true;
}

void ZOR_AlerterTextureSRC::Update(float dt) {
  speed.lastTime += dt;
  // A long pause is cut to kMaxStep here, while lastTime above takes the whole dt.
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

// Load reads an object first in every case, so one has to be written even for a null source.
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
