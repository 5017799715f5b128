/*
 * Draws a leaf from three textures at once and stores the strength of the two light maps ahead of
 * the leaf's own level. Nothing is set on the effect until all three frames have been found.
 */
#include "particles/presets/plants/party_balloon.h"

#include "core/io/archive.h"
#include "particles/presets/plants/plant_mesh.h"
#include "player/render/render_effect.h"

namespace zor {

void ZOR_PartyBalloon::Render(ZOR_PtclSys_Mesh& mesh, uint32_t& index, const std::shared_ptr<RenderEffect>& effect,
                              TQ_2D_Light& renderer, int32_t&) {
  // The slot is taken before the checks, so index moves on even when nothing is drawn.
  PlantMeshBuffer* buffer = mesh.Buffer(index++);
  if (!buffer || !effect || texture.entries.size() < 3) return;
  TextureRef frames[3];
  for (size_t i = 0; i < 3; ++i)
    if (!(frames[i] = texture.entries[i].Current())) return;
  effect->SetTexture("Texture0", frames[0]);
  effect->SetTexture("Texture1", frames[1]);
  effect->SetTexture("Texture2", frames[2]);
  // The picture itself keeps full opacity; only the light maps are scaled.
  const float opacity[3] = {1.0f, lightMap1.result, lightMap2.result};
  effect->SetFloatArray("LightMapsOpacity", opacity, 3);
  buffer->Draw(renderer, *effect, "PartyBalloon");
}

bool ZOR_PartyBalloon::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(lightMap1.value);
  archive.Write(lightMap2.value);
  return ZOR_PSTree_Leaf::Save(archive);
}

void ZOR_PartyBalloon::Load(TQ_IOF_Archive& archive, uint32_t) {
  lightMap1.LoadNotifying(archive);
  lightMap2.LoadNotifying(archive);
  LoadLeafLevel(archive);
}

}  // namespace zor
