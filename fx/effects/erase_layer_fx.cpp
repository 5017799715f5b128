/*
 * Blends the picture towards black by an alpha taken from the mask's coverage, with maskSense
 * choosing which side of the mask is kept. Render passes that choice as a factor pair, and the
 * shader draws black with alpha 1 - keep.
 */
#include "fx/effects/erase_layer_fx.h"

#include "core/io/archive.h"
#include "fx/base/fx_glsl.h"

namespace zor {

void TQ_EraseLayerFX::Load(TQ_IOF_Archive& archive, uint32_t) {
  maskSense.LoadRaw(archive);
  TQ_FX_Constructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_EraseLayerFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  maskSense.Save(archive);
  return TQ_FX_Constructor::Save(archive);
}

void TQ_EraseLayerFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  // At coverage 0.25, sense 0 gives keep = 1 - 0.25 = 0.75; another sense gives keep = 0 + 0.25 =
  // 0.25.
  const float keep[2] = {maskSense.value == 0 ? 1.0f : 0.0f, maskSense.value == 0 ? -1.0f : 1.0f};
  effect->SetFloatArray("mask_mod", keep, 2);
  RenderDefault(renderer);
}

std::shared_ptr<const EffectDescription> EraseLayerEffect() {
  static const auto description = MainAndFxEffect({{"mask_mod", 2, {1, -1}}}, R"(
flat in vec2 v_keep;
void main() {
  vec2 uv = v_tex0.xy;
  float keep = clamp(v_keep.x + v_keep.y * Coverage(uv), 0.0, 1.0);
  Emit(Picture(uv), vec3(0.0), 1.0 - keep);
}
)",
                                                  ParameterVertex("uniform vec2 mask_mod;\nflat out vec2 v_keep;\n",
                                                                  "  v_keep = Safe(mask_mod);\n"));
  return description;
}

}  // namespace zor
