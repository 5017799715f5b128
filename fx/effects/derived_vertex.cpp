/*
 * Builds effect descriptions whose passes share one given vertex stage, and from that an effect
 * that samples the picture at a shifted coordinate.
 */
#include "fx/effects/derived_vertex.h"

#include <utility>

#include "fx/base/fx_glsl.h"
#include "fx/water_fire/water_fire_draw.h"

namespace zor {

std::shared_ptr<const EffectDescription> MainAndFxEffect(std::vector<EffectParameter> own, std::string_view body,
                                                         std::shared_ptr<const std::string> vertex) {
  // The two-argument overload hands out a description that is const, so its passes are changed in
  // a copy made here.
  auto d = std::make_shared<EffectDescription>(*MainAndFxEffect(std::move(own), body));
  for (EffectTechnique& technique : d->techniques)
    for (EffectPass& pass : technique.passes) pass.vertex = vertex;
  return d;
}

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
