/*
 * Writes the GLSL vertex and fragment shaders that stand in for Direct3D 9's fixed-function
 * pipeline. Choices held in the key, such as lighting, stage operations and the alpha test, become
 * different source text, while values such as colours and matrices stay uniforms. The vertex
 * format decides which attributes exist, and the stage count decides the v_tex variables, which
 * both shaders must declare alike. In the fragment shader the stages run in order, each able to
 * read what earlier ones left in current, temp and bump.
 */
#include "platform/device/gl/ffp_glsl.h"

#include <string_view>
#include <vector>

#include "platform/device/fvf.h"

namespace zor::gfx {

namespace {

std::string Text(const std::string& s) { return s; }
std::string Text(const char* s) { return s; }
// Also takes uint8_t values, which promote to int and so print as numbers, not characters.
std::string Text(int v) { return std::to_string(v); }

// Fills "{}" (next argument) and "{N}" (argument N) in a GLSL template.
template <class... Args>
std::string Fmt(std::string_view pattern, const Args&... args) {
  const std::vector<std::string> values{Text(args)...};
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '{') {
      out += pattern[i];
      continue;
    }
    // Every opening brace starts a placeholder, so GLSL blocks cannot go in a pattern; callers
    // append those as plain strings. Inserted text is not scanned again.
    const size_t close = pattern.find('}', i);
    const std::string_view inside = pattern.substr(i + 1, close - i - 1);
    const size_t index = inside.empty() ? next++ : size_t(std::stoi(std::string(inside)));
    out += values.at(index);
    i = close;
  }
  return out;
}

constexpr const char* kVertexHeader = R"(#version 330 core
uniform mat4 u_world;
uniform mat4 u_world_view;
uniform mat4 u_projection;
uniform mat3 u_normal_matrix;
uniform mat4 u_tex_matrix[8];
uniform vec4 u_viewport;      // x, y, width, height in pixels
uniform vec4 u_clip_plane[6];
uniform vec4 u_ambient;       // D3DRS_AMBIENT
uniform vec4 u_mat_diffuse, u_mat_ambient, u_mat_specular, u_mat_emissive;
uniform float u_mat_power;
uniform vec3 u_light_dir;     // towards the light, camera space
uniform vec4 u_light_diffuse, u_light_specular, u_light_ambient;
out vec4 v_diffuse;
out vec4 v_specular;
)";

constexpr const char* kFragmentHeader = R"(#version 330 core
uniform sampler2D u_tex[8];
uniform vec4 u_tfactor;
uniform vec4 u_bump[8];       // bump matrix 00, 01, 10, 11
uniform vec2 u_bump_lum[8];   // luminance scale, offset
uniform float u_alpha_ref;
in vec4 v_diffuse;
in vec4 v_specular;
out vec4 o_color;
)";

// The coordinate vector a texture transform multiplies: missing components are
// filled so that a 2D set becomes (u, v, 1, 0), as Direct3D 9 expands it.
std::string PaddedCoords(const std::string& src, int size) {
  switch (size) {
    case 1: return Fmt("vec4({}.x, 1.0, 0.0, 0.0)", src);
    // The 1 in third place turns the matrix's third column, as GLSL multiplies it, into a
    // translation of u and v.
    case 2: return Fmt("vec4({}.xy, 1.0, 0.0)", src);
    case 3: return Fmt("vec4({}.xyz, 1.0)", src);
    default: return src;
  }
}

std::string VertexShader(const FfpKey& k, const FvfLayout& l) {
  std::string s = kVertexHeader;
  s += Fmt("layout(location = {}) in vec4 a_position;\n", int(kAttrPosition));
  if (l.normal >= 0) s += Fmt("layout(location = {}) in vec3 a_normal;\n", int(kAttrNormal));
  if (l.diffuse >= 0) s += Fmt("layout(location = {}) in vec4 a_diffuse;\n", int(kAttrDiffuse));
  if (l.specular >= 0)
    s += Fmt("layout(location = {}) in vec4 a_specular;\n", int(kAttrSpecular));
  // Declared vec4 whatever the set's size: OpenGL fills absent components from (0, 0, 0, 1), which
  // differs from the padding a texture transform needs, hence PaddedCoords.
  for (int i = 0; i < l.tex_count; ++i)
    s += Fmt("layout(location = {}) in vec4 a_tex{};\n", kAttrTexCoord0 + i, i);
  for (int i = 0; i < k.stage_count; ++i) s += Fmt("out vec4 v_tex{};\n", i);
  // Has to follow the header, which declares the u_viewport it reads, and come before main, which
  // calls it.
  s += kGlslToGlClip;
  s += "void main() {\n";
  const std::string diffuse = l.diffuse >= 0 ? "a_diffuse" : "vec4(1.0)";
  const std::string specular = l.specular >= 0 ? "a_specular" : "vec4(0.0)";
  if (l.pretransformed) {
    // These positions are already in pixels, so no matrix or clip plane applies. The zero eye
    // keeps the later code that names it compiling.
    s += "  gl_Position = zor_PixelToGl(a_position);\n  vec4 eye = vec4(0.0);\n";
  } else {
    s += R"(  vec4 world = u_world * vec4(a_position.xyz, 1.0);
  vec4 eye = u_world_view * vec4(a_position.xyz, 1.0);
  gl_Position = zor_ClipToGl(u_projection * eye);
)";
    for (int i = 0; i < kMaxClipPlanes; ++i)
      if (k.clip_planes & (1 << i))
        s += Fmt("  gl_ClipDistance[{0}] = dot(u_clip_plane[{0}], world);\n", i);
  }
  if (k.lighting) {
    // A key may choose a vertex colour only if the format carries it, since a_diffuse and
    // a_specular are declared only then.
    auto source = [&](int which, const char* material) -> std::string {
      if (k.material_source[which] == D3DMCS_COLOR1) return "a_diffuse";
      if (k.material_source[which] == D3DMCS_COLOR2) return "a_specular";
      return material;
    };
    s += Fmt("  vec4 md = {}; vec4 ms = {}; vec4 ma = {}; vec4 me = {};\n",
                     source(0, "u_mat_diffuse"), source(1, "u_mat_specular"),
                     source(2, "u_mat_ambient"), source(3, "u_mat_emissive"));
    s += "  vec3 amb = u_ambient.rgb; vec3 dif = vec3(0.0); vec3 spe = vec3(0.0);\n";
    if (k.light_enabled) {
      // A zero normal makes ndl 0, so a format without normals gets ambient light but no diffuse
      // or specular.
      s += l.normal >= 0 ? "  vec3 n = u_normal_matrix * a_normal;\n" : "  vec3 n = vec3(0.0);\n";
      // The test keeps a zero normal away from normalize, whose result would be undefined.
      if (k.normalize_normals) s += "  if (dot(n, n) > 0.0) n = normalize(n);\n";
      s += "  float ndl = dot(n, u_light_dir);\n";
      s += "  amb += u_light_ambient.rgb;\n";
      s += "  if (ndl > 0.0) {\n    dif = u_light_diffuse.rgb * ndl;\n";
      // The eye sits at the origin of camera space, so -eye points from the vertex to the viewer.
      // Without a local viewer one fixed direction serves all vertices.
      s += k.local_viewer ? "    vec3 h = normalize(normalize(-eye.xyz) + u_light_dir);\n"
                          : "    vec3 h = normalize(vec3(0.0, 0.0, -1.0) + u_light_dir);\n";
      s += "    float ndh = max(dot(n, h), 0.0);\n";
      // pow(0, 0) is undefined in GLSL, so a power of zero yields 1.0 without calling it.
      s += "    spe = u_light_specular.rgb * (u_mat_power > 0.0 ? pow(ndh, u_mat_power) : 1.0);\n  }\n";
    }
    s += "  v_diffuse = vec4(clamp(me.rgb + ma.rgb * amb + md.rgb * dif, 0.0, 1.0), md.a);\n";
    s += "  v_specular = vec4(clamp(ms.rgb * spe, 0.0, 1.0), ms.a);\n";
  } else {
    s += Fmt("  v_diffuse = {};\n  v_specular = {};\n", diffuse, specular);
  }
  for (int i = 0; i < k.stage_count; ++i) {
    const StageKey& st = k.stages[i];
    std::string src;
    int size = 2;
    if (st.coord_source == (D3DTSS_TCI_CAMERASPACEPOSITION >> 16)) {
      src = "vec4(eye.xyz, 1.0)";
      size = 4;
    } else if (st.coord_source == (D3DTSS_TCI_CAMERASPACENORMAL >> 16) && l.normal >= 0) {
      src = "vec4(u_normal_matrix * a_normal, 1.0)";
      size = 4;
    } else if (st.coord_set < l.tex_count) {
      src = Fmt("a_tex{}", st.coord_set);
      size = l.tex_size[st.coord_set];
    } else {
      src = "vec4(0.0, 0.0, 0.0, 1.0)";
      size = 4;
    }
    if (st.transform) {
      s += Fmt("  v_tex{} = u_tex_matrix[{}] * {};\n", i, i, PaddedCoords(src, size));
      // Divides by the last component the transform produces: a count of 3 divides x and y by
      // component [2]. The fragment shader then samples plain xy.
      if (st.projected)
        s += Fmt("  v_tex{0} = vec4(v_tex{0}.xy / v_tex{0}[{1}], 0.0, 1.0);\n", i,
                         st.transform - 1);
    } else {
      s += Fmt("  v_tex{} = {};\n", i, src);
    }
  }
  s += "}\n";
  return s;
}

std::string Argument(uint8_t arg, int stage, bool alpha) {
  std::string v;
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: v = "v_diffuse"; break;
    case D3DTA_TEXTURE: v = Fmt("t{}", stage); break;
    case D3DTA_TFACTOR: v = "u_tfactor"; break;
    case D3DTA_SPECULAR: v = "v_specular"; break;
    case D3DTA_TEMP: v = "temp"; break;
    default: v = "current"; break;
  }
  // Replication comes before the complement, so with both flags a diffuse argument becomes 1 -
  // alpha in every channel.
  if (arg & D3DTA_ALPHAREPLICATE) v = Fmt("vec4({}.a)", v);
  if (arg & D3DTA_COMPLEMENT) v = Fmt("(vec4(1.0) - {})", v);
  return v + (alpha ? ".a" : ".rgb");
}

// One texture operation on three arguments; `alpha` picks the alpha channel.
std::string Operation(uint8_t op, const std::string a[3], int stage, bool alpha) {
  const char* ch = alpha ? ".a" : ".rgb";
  // The expressions come back without outer parentheses or clamping; FragmentShader wraps each one
  // in clamp().
  switch (op) {
    case D3DTOP_SELECTARG1: return a[1];
    case D3DTOP_SELECTARG2: return a[2];
    case D3DTOP_MODULATE: return Fmt("{} * {}", a[1], a[2]);
    case D3DTOP_MODULATE2X: return Fmt("{} * {} * 2.0", a[1], a[2]);
    case D3DTOP_MODULATE4X: return Fmt("{} * {} * 4.0", a[1], a[2]);
    case D3DTOP_ADD: return Fmt("{} + {}", a[1], a[2]);
    case D3DTOP_ADDSIGNED: return Fmt("{} + {} - 0.5", a[1], a[2]);
    case D3DTOP_ADDSIGNED2X: return Fmt("({} + {} - 0.5) * 2.0", a[1], a[2]);
    case D3DTOP_SUBTRACT: return Fmt("{} - {}", a[1], a[2]);
    case D3DTOP_ADDSMOOTH: return Fmt("{0} + {1} - {0} * {1}", a[1], a[2]);
    // In the blends, alpha weighs the first argument: 0.25 gives a quarter of a[1] and three
    // quarters of a[2].
    case D3DTOP_BLENDDIFFUSEALPHA:
      return Fmt("mix({1}, {0}, v_diffuse.a)", a[1], a[2]);
    case D3DTOP_BLENDTEXTUREALPHA:
      return Fmt("mix({1}, {0}, t{2}.a)", a[1], a[2], stage);
    case D3DTOP_BLENDFACTORALPHA:
      return Fmt("mix({1}, {0}, u_tfactor.a)", a[1], a[2]);
    case D3DTOP_BLENDCURRENTALPHA:
      return Fmt("mix({1}, {0}, current.a)", a[1], a[2]);
    case D3DTOP_DOTPRODUCT3:
      return Fmt("{}(dot(({} - 0.5) * 2.0, ({} - 0.5) * 2.0))", alpha ? "float" : "vec3",
                         a[1], a[2]);
    case D3DTOP_MULTIPLYADD: return Fmt("{} + {} * {}", a[0], a[1], a[2]);
    // Here a[0] is the weight: 1 gives a[1] and 0 gives a[2].
    case D3DTOP_LERP: return Fmt("mix({2}, {1}, {0})", a[0], a[1], a[2]);
    // Disabled and unlisted operations leave the current value as it is.
    default: return std::string("current") + ch;
  }
}

std::string FragmentShader(const FfpKey& k) {
  std::string s = kFragmentHeader;
  for (int i = 0; i < k.stage_count; ++i) s += Fmt("in vec4 v_tex{};\n", i);
  // Starting from v_diffuse makes the current argument of stage 0 the vertex colour.
  s += "void main() {\n  vec4 current = v_diffuse;\n  vec4 temp = vec4(0.0);\n";
  s += "  vec2 bump = vec2(0.0);\n  float lum = 1.0;\n";
  bool after_bump = false;
  for (int i = 0; i < k.stage_count; ++i) {
    const StageKey& st = k.stages[i];
    const std::string uv = Fmt("v_tex{}.xy", i) + (after_bump ? " + bump" : "");
    if (st.no_texture)
      s += Fmt("  vec4 t{} = vec4(0.0);\n", i);
    else
      s += Fmt("  vec4 t{0} = texture(u_tex[{0}], {1}){2};\n", i, uv,
                       after_bump ? " * vec4(vec3(lum), 1.0)" : "");
    // Cleared once this stage's lookup is written, so a bump stage shifts and dims only the lookup
    // right after it.
    after_bump = false;
    if (st.color_op == D3DTOP_BUMPENVMAP || st.color_op == D3DTOP_BUMPENVMAPLUMINANCE) {
      // Offsets the next stage's lookup; the colour passes through unchanged.
      s += Fmt("  bump = vec2(dot(t{0}.xy, u_bump[{0}].xz), dot(t{0}.xy, u_bump[{0}].yw));\n", i);
      s += st.color_op == D3DTOP_BUMPENVMAPLUMINANCE
               ? Fmt("  lum = clamp(t{0}.z * u_bump_lum[{0}].x + u_bump_lum[{0}].y, 0.0, 1.0);\n", i)
               : "  lum = 1.0;\n";
      after_bump = true;
      continue;
    }
    std::string ca[3], aa[3];
    for (int a = 0; a < 3; ++a) {
      ca[a] = Argument(st.color_arg[a], i, false);
      aa[a] = Argument(st.alpha_arg[a], i, true);
    }
    const std::string target = st.result_to_temp ? "temp" : "current";
    // Colour and alpha go to their own variables first, so both operations read current and temp
    // as they stood before the stage. Clamping each stage makes 0.7 + 0.6 carry on as 1.0.
    s += Fmt("  vec3 c{0} = clamp({1}, 0.0, 1.0);\n", i, Operation(st.color_op, ca, i, false));
    s += st.alpha_op == D3DTOP_DISABLE
             ? Fmt("  float a{0} = current.a;\n", i)
             : Fmt("  float a{0} = clamp({1}, 0.0, 1.0);\n", i, Operation(st.alpha_op, aa, i, true));
    s += Fmt("  {0} = vec4(c{1}, a{1});\n", target, i);
  }
  // Added after the last stage and to rgb only, so the alpha test below sees the stages' alpha.
  if (k.specular) s += "  current.rgb = clamp(current.rgb + v_specular.rgb, 0.0, 1.0);\n";
  if (k.alpha_func) {
    // Indexed by the D3DCMP value, 1 to 8. Zero means no test and never gets here; larger values
    // count as always.
    static constexpr const char* kCompare[] = {"", "false", "<", "==", "<=", ">", "!=", ">=", "true"};
    const uint8_t f = k.alpha_func <= D3DCMP_ALWAYS ? k.alpha_func : uint8_t(D3DCMP_ALWAYS);
    // Alpha is rounded to a whole number from 0 to 255 before comparing, so 0.5 tests as 128;
    // u_alpha_ref has to be on that scale.
    const std::string test = (f == D3DCMP_NEVER || f == D3DCMP_ALWAYS)
                                 ? kCompare[f]
                                 : Fmt("floor(current.a * 255.0 + 0.5) {} u_alpha_ref", kCompare[f]);
    s += Fmt("  if (!({})) discard;\n", test);
  }
  s += "  o_color = current;\n}\n";
  return s;
}

}  // namespace

// Both functions turn Direct3D positions into OpenGL clip space with y flipped, so the picture's
// top row lands on OpenGL's row 0. Depth goes from 0..1 to -1..1. The half-pixel shift moves
// Direct3D 9's whole-number pixel centres to OpenGL's halves: in a 640-wide viewport at 0, pixel x
// 0 becomes 0.5 * 2 / 640 - 1, about -0.998. For pixel positions p.w holds 1/w, and the result is
// multiplied by w because OpenGL divides by it again; a p.w of zero or less counts as w = 1.
const char* const kGlslToGlClip = R"(
vec4 zor_ClipToGl(vec4 c) {
  return vec4(c.x + c.w / u_viewport.z, -c.y + c.w / u_viewport.w, 2.0 * c.z - c.w, c.w);
}
vec4 zor_PixelToGl(vec4 p) {
  float w = (p.w > 0.0) ? 1.0 / p.w : 1.0;
  vec2 ndc = (p.xy + 0.5 - u_viewport.xy) * 2.0 / u_viewport.zw - 1.0;
  return vec4(ndc * w, (2.0 * p.z - 1.0) * w, w);
}
)";

FfpSource GenerateFfpGlsl(const FfpKey& key) {
  const FvfLayout layout = LayoutOfFvf(key.fvf);
  return {VertexShader(key, layout), FragmentShader(key)};
}

}  // namespace zor::gfx
