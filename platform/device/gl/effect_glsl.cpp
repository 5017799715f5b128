/*
 * Builds the two ends of an effect pass's program, which must agree on the v_tex variables: the
 * reduced key fixes their number, and the fragment header declares that many.
 */
#include "platform/device/gl/effect_glsl.h"

#include <algorithm>

#include "platform/device/fvf.h"

namespace zor::gfx {

FfpKey EffectVertexKey(const FfpKey& drawn) {
  FfpKey key;
  key.fvf = drawn.fvf;
  key.clip_planes = drawn.clip_planes;
  const FvfLayout layout = LayoutOfFvf(drawn.fvf);
  key.stage_count = uint8_t(std::min(layout.tex_count, int(kMaxTextureStages)));
  // Set i feeds v_tex i, whatever the drawn key's stages selected.
  for (int i = 0; i < key.stage_count; ++i) key.stages[i].coord_set = uint8_t(i);
  return key;
}

std::string EffectFragmentGlsl(const FfpKey& key, const PixelProgram& program) {
  std::string s = "#version 330 core\nin vec4 v_diffuse;\nin vec4 v_specular;\n";
  for (int i = 0; i < key.stage_count; ++i) s += "in vec4 v_tex" + std::to_string(i) + ";\n";
  s += "out vec4 o_color;\n";
  if (program.fragment) s += *program.fragment;
  return s;
}

}  // namespace zor::gfx
