#include "fx/effects/picture_shift_effect.h"

#include "fx/base/fx_glsl.h"

namespace zor {

std::shared_ptr<const EffectDescription> PictureShiftEffect(const std::string& shift) {
  const auto vertex = ParameterVertex("uniform vec2 " + shift + ";\nout vec2 v_moved;\n",
                                      "  v_moved = a_tex0.xy + Safe(" + shift + ");\n");
  return MainAndFxEffect({{shift, 2, {}}}, R"(
in vec2 v_moved;
void main() {
  vec2 uv = v_tex0.xy;
  Emit(Picture(uv), Picture(v_moved), Coverage(uv));
}
)",
                         vertex);
}

}  // namespace zor
