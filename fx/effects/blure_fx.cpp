#include "fx/effects/blure_fx.h"

#include <string>

#include "core/io/archive.h"
#include "fx/base/fx_glsl.h"
#include "player/render/slide_renderer.h"

namespace zor {

TQ_BlureFX::TQ_BlureFX() {
  speed.scale = 0.04f;
  speed.Recompute();
}

TQ_BlureFX::TQ_BlureFX(const TQ_BlureFX& source)
    : FxKind(source), radius(source.radius), radiusWave(source.radiusWave) {}

void TQ_BlureFX::Load(TQ_IOF_Archive& archive, uint32_t) {
  radius.LoadRaw(archive);
  radiusWave.LoadRaw(archive);
  TQ_FX_Constructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_BlureFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  radius.Save(archive);
  radiusWave.Save(archive);
  return TQ_FX_Constructor::Save(archive);
}

void TQ_BlureFX::CreateDeviceObjects(const TextureRef& mask) {
  TQ_FX_Constructor::CreateDeviceObjects(mask);
  CreateBackBufferTargets(blurTargets, false);
}

void TQ_BlureFX::OnResetDevice() { CreateBackBufferTargets(blurTargets, false); }

void TQ_BlureFX::PrepareAhead() {
  if (effect && (blurTargets.current || CreateBackBufferTargets(blurTargets, false))) PreLoadTargets(blurTargets);
}

float TQ_BlureFX::Radius() const {
  const float r = float(double(radius.value)) * Visibility();
  return (Wave(radiusWave.value + 1) * 0.5f + 0.5f) * r;
}

void TQ_BlureFX::Pass(TQ_2D_Light& renderer, const TextureRef& background, bool masked) {
  effect->SetTexture("Background", background);
  effect->SetMatrix("WorldViewProj", renderer.Context().WorldViewProj(renderer.GetScreenQuad().node.world));
  const gfx::ScopedDrawBounds bounds =
      masked ? MaskedScreenQuadHint(renderer) : gfx::ScopedDrawBounds(renderer.Device(), std::nullopt);
  renderer.DrawTexStrip(renderer.GetScreenQuad(), effect.get());
}

void TQ_BlureFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  // Device loss reaches the blur but its reset may not: lost targets are made again here.
  if (!blurTargets.current && !CreateBackBufferTargets(blurTargets, false)) return;
  const Vec2 picture = PictureSize(renderer);
  // Every frame starts from the first target, so that a frame (a rehearsed
  // one too) leaves the pair as the next finds it.
  blurTargets.index = 0;
  blurTargets.current = blurTargets.textures[0];
  blurTargets.Begin();
  renderer.PushView(blurTargets.width, blurTargets.height, FitTarget);
  ClearTarget(0x00000000);
  effect->SetFloat("Radius", Radius());
  effect->SetTexture("Mask", GetMaskTexture());
  const float vertical[2] = {0.0f, 1.0f / picture.y}, horizontal[2] = {1.0f / picture.x, 0.0f};
  effect->SetFloatArray("PixelSize", vertical, 2);
  // Over the picture the passes blur it whole, for the final pass to show
  // through the mask; in a pass of its own the mask narrows them.
  const bool narrowed = mode.value != kOverPicture;
  effect->SetTechnique(narrowed ? "BlurPass" : "BlurPassBG");
  Pass(renderer, renderer.GetCurrentTarget(), narrowed);

  const TextureRef first = blurTargets.current;
  blurTargets.Select(1);
  ClearTarget(0x00000000);
  effect->SetFloatArray("PixelSize", horizontal, 2);
  Pass(renderer, first, narrowed);

  const TextureRef blurred = blurTargets.End(false);
  renderer.PopView();
  // The final pass keeps the mask of the passes: where it is clear, the
  // picture under the effect stays as it was.
  effect->SetTechnique("FinalPass");
  Pass(renderer, blurred, true);
}

namespace {

// The blur's vertex stage: the quad placed by "WorldViewProj", and what every
// pixel of a blur pass shares worked out once per vertex. The taps are the
// texels out to the reach ("Radius" picture pixels along "PixelSize"), each
// weighted by a Gaussian whose deviation is half the reach. A pixel's sample
// point is the middle of its texel (over a target of the source's size), so
// one tap sits there and the others one texel, two, ... to either side;
// beyond fourteen a side they spread evenly over the reach instead. The tap
// just past the reach fades in as the reach grows towards it, so that a
// pulsing radius blurs smoothly. Two neighbouring taps share one filtered
// fetch placed between them by their weights: at most seven fetches a side,
// one pair of fetches (one a side) per two taps, and the middle's own.
// v_step: the uv of one tap step; v_centre: the middle tap's weight;
// v_fetches[i]: (step offset, weight) of the fetch pairs 2i and 2i + 1, the
// weights of all fetches summing to 1; v_used: the pairs in use.
std::shared_ptr<const std::string> BlurVertex() {
  return ParameterVertex(R"(
uniform mat4 WorldViewProj;
uniform float Radius;
uniform vec2 PixelSize;
uniform sampler2D Background;
flat out vec2 v_step;
flat out float v_centre;
flat out vec4 v_fetches[4];
flat out int v_used;
const int kFetches = 7;
// The weight of the tap `d` steps away over a reach of `span` steps, relative
// to the middle tap's.
float Tap(float d, float span) {
  float s = max(span, 1e-4);
  return exp(-2.0 * d * d / (s * s)) * clamp(span + 1.0 - d, 0.0, 1.0);
}
)",
                         R"(
  vec2 reach = Safe(Safe(PixelSize) * Safe(Radius));
  float texels = Safe(length(reach * vec2(textureSize(Background, 0))));
  float spacing = max(texels / (2.0 * float(kFetches) - 0.5), 1.0);
  float span = texels / spacing;
  v_step = texels > 0.0 ? reach * (spacing / texels) : vec2(0.0);
  v_used = clamp(int(floor(span * 0.5)) + 1, 1, kFetches);
  float offsets[kFetches], weights[kFetches], total = 1.0;
  for (int i = 0; i < kFetches; ++i) {
    float near = 2.0 * float(i) + 1.0, far = near + 1.0;
    float a = Tap(near, span), b = Tap(far, span);
    weights[i] = a + b;
    offsets[i] = weights[i] > 0.0 ? (near * a + far * b) / weights[i] : near;
    total += 2.0 * weights[i];
  }
  v_centre = 1.0 / total;
  for (int i = 0; i < kFetches; i += 2) {
    vec2 second = i + 1 < kFetches ? vec2(offsets[i + 1], weights[i + 1] / total) : vec2(0.0);
    v_fetches[i / 2] = vec4(offsets[i], weights[i] / total, second);
  }
)",
                         "WorldViewProj");
}

// The fragment side: Blurred(uv, narrow) sums the fetch pairs in use, their
// offsets scaled by `narrow` (0 to 1). A loop that ends with the pairs in use
// skips the rest on a software rasteriser, where branches would not: it runs
// every lane through both sides of an if, and through the rest of a turn
// after a break, so the test comes last. The pairs move up a place each turn
// so that no turn indexes an array.
// Where `narrow` is 0 (outside a mask) every fetch reads the pixel's own
// point, so the middle and one turn do, their sum scaled up to the weight of
// them all: the loop then ends after a turn for every block of pixels the
// mask leaves out.
constexpr const char* kBlurFragment = R"(
flat in vec2 v_step;
flat in float v_centre;
flat in vec4 v_fetches[4];
flat in int v_used;
vec3 Both(vec2 uv, vec2 offset, float weight) {
  return (texture(Background, Mirror(uv + offset)).rgb + texture(Background, Mirror(uv - offset)).rgb) * weight;
}
vec3 Blurred(vec2 uv, float narrow) {
  vec2 unit = v_step * narrow;
  vec4 a = v_fetches[0], b = v_fetches[1], c = v_fetches[2], d = v_fetches[3];
  bool spread = narrow > 0.0;
  int used = spread ? v_used : 1;
  float whole = spread ? 1.0 : 1.0 / (v_centre + 2.0 * a.y);
  vec3 sum = texture(Background, uv).rgb * v_centre;
  int i = 0;
  do {
    sum += Both(uv, unit * a.x, a.y);
    a = vec4(a.zw, b.xy);
    b = vec4(b.zw, c.xy);
    c = vec4(c.zw, d.xy);
    d.xy = d.zw;
  } while (++i < used);
  return sum * whole;
}
)";

}  // namespace

std::shared_ptr<const EffectDescription> BlureFxEffect() {
  static const auto description = [] {
    const auto vertex = BlurVertex();
    const std::string blur = kBlurFragment;
    auto pass = [&](const std::string& body, FxDraw draw) { return FxPass(blur + body, draw, vertex); };
    auto d = std::make_shared<EffectDescription>();
    d->parameters =
        FxParameters({{"Radius", 1, {}}, {"PixelSize", 2, {}}, {"WorldViewProj", 16, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}});
    d->techniques = {
        {"BlurPassBG",
         {pass("void main() { o_color = vec4(Blurred(v_tex0.xy, 1.0), 1.0); }\n", FxDraw::kFullScreen)}},
        {"BlurPass",
         {pass("void main() { vec2 uv = v_tex0.xy; o_color = vec4(Blurred(uv, Coverage(uv)), 1.0); }\n",
               FxDraw::kFullScreen)}},
        {"FinalPass",
         {pass("void main() { vec2 uv = v_tex0.xy; vec3 b = Picture(uv); Emit(b, b, Coverage(uv)); }\n",
               FxDraw::kOver)}},
    };
    return std::shared_ptr<const EffectDescription>(std::move(d));
  }();
  return description;
}

}  // namespace zor
