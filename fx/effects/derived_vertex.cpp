#include "fx/effects/derived_vertex.h"

namespace zor {

std::shared_ptr<const std::string> DerivedVertex(std::string_view declarations, std::string_view derive) {
  std::string stage = R"(
out vec4 v_diffuse;
out vec4 v_tex0;
out vec4 v_tex1;
bool Finite(float v) { return !isnan(v) && !isinf(v); }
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

}  // namespace zor
