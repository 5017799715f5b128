#include "fx/effects/derived_vertex.h"

#include <utility>

#include "fx/base/fx_glsl.h"

namespace zor {

std::shared_ptr<const std::string> DerivedVertex(std::string_view declarations, std::string_view derive) {
  std::string stage = R"(
out vec4 v_diffuse;
out vec4 v_tex0;
out vec4 v_tex1;
bool Finite(float v) { return !isnan(v) && !isinf(v); }
float Safe(float v) { return Finite(v) ? v : 0.0; }
vec2 Safe(vec2 v) { return vec2(Safe(v.x), Safe(v.y)); }
float Unit(float v) { return Finite(v) ? clamp(v, 0.0, 1.0) : 0.0; }
)";
  stage += declarations;
  stage += R"(
void main() {
  v_diffuse = a_diffuse;
  v_tex0 = a_tex0;
  v_tex1 = a_tex1;
  gl_Position = zor_ClipToGl(u_world_view_proj * vec4(a_position.xyz, 1.0));
)";
  stage += derive;
  stage += "}\n";
  return std::make_shared<const std::string>(std::move(stage));
}

std::shared_ptr<const EffectDescription> MainAndFxEffect(std::vector<EffectParameter> own, std::string_view body,
                                                         std::shared_ptr<const std::string> vertex) {
  auto d = std::make_shared<EffectDescription>(*MainAndFxEffect(std::move(own), body));
  for (EffectTechnique& technique : d->techniques)
    for (EffectPass& pass : technique.passes) pass.vertex = vertex;
  return d;
}

std::shared_ptr<const EffectDescription> PictureShiftEffect(const std::string& shift) {
  const auto vertex = DerivedVertex("uniform vec2 " + shift + ";\nout vec2 v_moved;\n",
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
