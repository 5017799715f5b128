// What the picture node's looks draw: the shadow and the glow through a blur
// target of their own composited over the picture, the radial glow as a
// second buffer of soft sprites.
#include <algorithm>
#include <cmath>

#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "core/math/vector.h"
#include "particles/tree/glow_effects.h"
#include "particles/tree/options.h"
#include "particles/tree/parent_run.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/render_buffer.h"
#include "platform/effects/blur_effect.h"
#include "player/document/doc_res_manager.h"
#include "player/render/device_effect.h"
#include "player/render/draw_bounds.h"
#include "player/render/slide_renderer.h"

namespace zor {
namespace {

// Blur rounds beyond this look the same and would only cost time (a stored
// count may be anything).
constexpr int32_t kMaxBlurRounds = 16;

// Used for both blur targets; the node's own effect has to offer a technique of this name.
constexpr const char* kIntoTarget = "BlendNormal_AlphaPM";

// Gives null when there is no current document or the effect is not found. The looks check for
// that before drawing, so a missing effect leaves a look undrawn.
std::shared_ptr<RenderEffect> ResourceEffect(uint32_t id, std::string_view family) {
  TQ_DocResManager* document = CurrentDocument();
  if (!document) return nullptr;
  std::shared_ptr<Effect> found = document->GetEffect(LinkKey{u"common_res.dll", int32_t(id)}, family);
  return found ? std::make_shared<DeviceEffect>(std::move(found)) : nullptr;
}

void LoadBlur(ZOR_BlurSurface& blur) {
  blur.effect = ResourceEffect(kBlurEffectId, kBlurEffectFamily);
  blur.ResizeToScreen();
}

// Guards every use of `blur.effect` and the targets below, which are not tested again.
bool BlurReady(const ZOR_BlurSurface& blur) { return blur.effect && blur.targetA && blur.targetB; }

// The blurred picture in `colour` (COLORREF) at `strength`, over the target.
void SetGlowLook(RenderEffect& blur, const TextureRef& blurred, uint32_t colour, float strength) {
  // COLORREF keeps red in the low byte, so the glow's default 0x0000FFFF becomes {1, 1, 0}, which
  // is yellow.
  const float rgb[3] = {float(colour & 0xFF) / 255, float(colour >> 8 & 0xFF) / 255, float(colour >> 16 & 0xFF) / 255};
  blur.SetTexture("GlowTexture", blurred);
  blur.SetFloatArray("GlowColor", rgb, 3);
  blur.SetFloat("GlowBrightness", strength);
}

// A unit colour channel as a byte, rounded: 255 from 1 on, 0 from 0 down (NaN too).
uint32_t RoundedUnitByte(float x) { return x >= 1 ? 255 : !(x > 0) ? 0 : uint32_t(std::floor(x * 255 + 0.5f)); }

// Mode 0 and unknown stored modes share the default, so any stored number gets a technique.
const char* GlowTechnique(int32_t mode) {
  switch (mode) {
    case 1: return "DrawGlowScreen";
    case 2: return "DrawGlowColorDodge";
    case 3: return "DrawGlowLinearDodge";
    default: return "DrawGlowNormal";
  }
}

}  // namespace

void ZOR_PtclSysOption_RadialGlow::ReloadFrames() {
  if (!effect || !texture.value.Get()) return;
  texture.LoadFrames(1);
  texture.PremultiplyOnce();
}

// Does not look at `Enabled()`, so a look switched on later already has its effect and targets.
void PtclSysOptions::LoadResources() {
  LoadBlur(glow.blur);
  radialGlow.effect = ResourceEffect(kTreeSpriteEffectId, kTreeSpriteEffectFamily);
  // A texture set before the effect existed was passed over by `ReloadFrames`, so its frames are
  // loaded here.
  if (radialGlow.texture.value.Get()) {
    radialGlow.texture.LoadFrames(1);
    radialGlow.texture.PremultiplyOnce();
  }
  LoadBlur(shadow.blur);
}

bool PtclSysOptions::GlowDrawable() const { return glow.Enabled() && BlurReady(glow.blur); }

// Tests the same conditions as the draws, so no targets are prepared for a look that would not
// draw.
void PtclSysOptions::PrepareAhead() const {
  if (GlowDrawable()) glow.blur.PreLoad();
  if (shadow.Enabled() && BlurReady(shadow.blur)) shadow.blur.PreLoad();
}

int32_t PtclSysOptions::ExtraPasses() const { return GlowDrawable() && glow.blendMode.value > 0 ? 1 : 0; }

void PtclSysOptions::BuildRadialGlow(ZOR_PtclSys_Obj& object, uint32_t& index, const ParticleList* particles,
                                     float spriteSize) {
  if (!radialGlow.Enabled()) return;
  // The index moves on even when the buffer is null. `RenderRadialGlow` counts the same way, which
  // keeps both walks on the same buffer.
  PtclSysRenderBuffer* buffer = object.Buffer(index++);
  if (!buffer) return;
  // A missing list counts as empty, and `WriteQuads` is still called with 0.
  const uint32_t n = particles ? uint32_t(particles->size()) : 0;
  DoubleTexturedVertexFvf* v = buffer->WriteQuads(n);
  // The default size 50 at factor 0.01 is 0.5, so a sprite size of 40 gives quads 20 wide before
  // the particle's own scale.
  const float d = radialGlow.size.result * spriteSize;
  const uint32_t rgb = radialGlow.colour.colour.value;
  // Moves red from the low byte to bits 16 to 23, as the vertex colour wants it: 0x0000FFFF
  // becomes 0xFFFF00. The top byte stays 0 for each particle's alpha.
  const uint32_t colour = RoundedUnitByte(float(rgb & 0xFF) / 255) << 16 |
                          RoundedUnitByte(float(rgb >> 8 & 0xFF) / 255) << 8 |
                          RoundedUnitByte(float(rgb >> 16 & 0xFF) / 255);
  const float alphaByte = float(radialGlow.colour.transparency.Alpha()) / 255;
  // In the order of `corners` below: -hx takes u 0 and +hx u 1, -hy takes v 0 and +hy v 1.
  static constexpr float kUV[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
  ParentRun run;
  for (uint32_t i = 0; i < n; ++i) {
    const PtclSysParticle& p = *(*particles)[i];
    run.Take(p);
    const Matrix world = run.World(p);
    // The centre is transformed as a point, the half axes as directions, so the translation counts
    // once while scale and rotation shape the quad. With d = 20, no turn and the centre at (100,
    // 100), the corners run from (90, 90) to (110, 110).
    const Vec3 c = Vec3TransformCoord(Vec3{0, 0, 0}, world);
    const Vec3 hx = Vec3TransformNormal(Vec3{d, 0, 0}, world) * 0.5f;
    const Vec3 hy = Vec3TransformNormal(Vec3{0, d, 0}, world) * 0.5f;
    const Vec3 corners[4] = {c - hx + hy, c - hx - hy, c + hx + hy, c + hx - hy};
    const float a = run.Alpha(p) * alphaByte;
    // An alpha of 0.5 becomes 128, since 127.5 + 0.5 is floored.
    const uint32_t argb = RoundedUnitByte(a) << 24 | colour;
    for (int k = 0; k < 4; ++k)
      v[k] = {{corners[k].x, corners[k].y, corners[k].z, argb, kUV[k][0], kUV[k][1], kUV[k][0], kUV[k][1]}};
    v += 4;
  }
}

void PtclSysOptions::RenderShadow(TQ_2D_Light& renderer, const PtclSysRenderBuffer& buffer, RenderEffect& effect) {
  ZOR_BlurSurface& blur = shadow.blur;
  if (!shadow.Enabled() || !BlurReady(blur)) return;
  const float radians = shadow.angle.radians;
  // A shadow made here (not read) has no distance graph yet: its distance is the base's.
  const ZOR_CustomGraph& graph = shadow.distance.graph;
  // The three factors multiply, so a zero in any of them puts the shadow right under the picture.
  const float length = shadow.distance.jitter.base.result * shadow.distance.jitter.spread.result *
                       (graph.Graph() ? graph.EvaluateFresh(0) : 1.0f);
  // The sine is negated because y grows down the screen: at 315 degrees a length of 10 shifts by
  // about (7.07, 7.07), right and down.
  const Matrix shift = MatrixTranslation(length * std::cos(radians), -length * std::sin(radians), 0);
  blur.Begin(renderer);
  buffer.DrawOffSlide(renderer, effect, kIntoTarget, false, &shift);
  // The rectangle needs the same shift as the draw above, or the blur would cover the unshifted
  // place. A stored count of -3 becomes 0 rounds, 500 becomes 16.
  const std::optional<gfx::D3DRECT> blurred = blur.Apply(
      renderer, std::clamp(shadow.blurIterations.value, 0, kMaxBlurRounds), buffer.OffSlideRect(renderer, &shift));
  SetGlowLook(*blur.effect, blur.targetA, shadow.colour.value, shadow.strength.result);
  blur.effect->SetTechnique("DrawGlowNormal");
  // Held in a named variable so that the bounds last until the strip is drawn.
  const gfx::ScopedDrawBounds bounds = GlowCompositeBounds(renderer, blurred, blur.blurWidth, blur.blurHeight, false);
  renderer.DrawTexStrip(renderer.GetScreenQuad(), blur.effect.get());
}

void PtclSysOptions::RenderGlow(TQ_2D_Light& renderer, int32_t& passCounter, int32_t announced,
                                const PtclSysRenderBuffer* buffer, RenderEffect* effect, bool wrap) {
  const int32_t mode = glow.blendMode.value;
  const bool readsPicture = mode >= 1 && mode <= 3;
  // With mode 2 and no announced pass this is false, so the glow is left out rather than drawn in
  // another mode.
  const bool composites = buffer && effect && GlowDrawable() && !(readsPicture && announced == 0);
  ZOR_BlurSurface& blur = glow.blur;
  // A composite that reads the picture writes the whole screen quad: the
  // composed frame the last pass would lay under it is never seen.
  const bool redrawsFrame = composites && readsPicture && blur.effect->TechniqueReplaces(GlowTechnique(mode));
  // Runs before the early return, so the passes switched match the number announced even when no
  // glow is drawn.
  for (int32_t i = 0; i < announced; ++i) {
    if (redrawsFrame) renderer.SwitchPassUnderWholeRedraw(passCounter, false);
    else renderer.SwitchPass(passCounter, false);
  }
  if (!composites) return;
  blur.Begin(renderer);
  buffer->DrawOffSlide(renderer, *effect, kIntoTarget, wrap, nullptr);
  const std::optional<gfx::D3DRECT> blurred = blur.Apply(
      renderer, std::clamp(glow.blurIterations.value, 0, kMaxBlurRounds), buffer->OffSlideRect(renderer, nullptr));
  SetGlowLook(*blur.effect, blur.targetA, glow.colour.value, glow.brightness.result);
  // These modes mix with the picture inside the effect, so they need it as a texture; the normal
  // mode leaves it unbound.
  if (readsPicture) blur.effect->SetTexture("Background", renderer.GetCurrentTarget());
  blur.effect->SetTechnique(GlowTechnique(mode));
  const gfx::ScopedDrawBounds bounds =
      GlowCompositeBounds(renderer, blurred, blur.blurWidth, blur.blurHeight, readsPicture);
  renderer.DrawTexStrip(renderer.GetScreenQuad(), blur.effect.get());
  // A glow that wrote the whole target: what follows blends over it.
  if (readsPicture) renderer.passState &= ~uint32_t(TQ_2D_Light::PassFreshTarget);
}

void PtclSysOptions::RenderRadialGlow(ZOR_PtclSys_Obj& object, uint32_t& index, TQ_2D_Light& renderer) {
  if (!radialGlow.Enabled()) return;
  const PtclSysRenderBuffer* buffer = object.Buffer(index++);
  RenderEffect* effect = radialGlow.effect.get();
  // No loaded frames means no sprite. The index has been taken by then, so later buffers keep
  // their places.
  const TextureRef sprite = radialGlow.texture.entries.empty() ? nullptr : radialGlow.texture.entries.front().Current();
  if (!buffer || !effect || !sprite) return;
  effect->SetTexture("Texture0", sprite);
  // Any blend value other than 1 draws as normal.
  buffer->Draw(renderer, *effect, radialGlow.blend.value == 1 ? "BlendSum" : "BlendNormal_AlphaPM", false);
}

}  // namespace zor
