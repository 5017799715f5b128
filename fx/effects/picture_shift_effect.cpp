/*
 * Builds a vertex stage that adds a named uniform to the texture coordinate; one string names both
 * the parameter and the shader variable.
 */
#include "fx/effects/picture_shift_effect.h"

#include "fx/base/fx_glsl.h"

namespace zor {

std::shared_ptr<const EffectDescription> PictureShiftEffect(const std::string& shift) {
  const auto vertex = ParameterVertex("uniform vec2 " + shift + ";\nout vec2 v_moved;\n",
                                      "  v_moved = a_tex0.xy + Safe(" + shift + ");\n");
  return MovedPictureEffect({{shift, 2, {}}}, vertex);
}

}  // namespace zor
