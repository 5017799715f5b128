/*
 * Draws a slide picture with a band of fire over its lower part, then sends the composed slide
 * back through a heat shimmer. Set-up writes two quads with placeholder positions, and
 * ReloadPicture moves them once the picture's size is known. Each frame, UpdateCamera moves the
 * fire and the heat drift on, DrawBackground paints the band over the picture, and DrawBorders
 * pops the composed slide and redraws it. The switch heatOn ties the steps together: it decides
 * whether an off-screen pass is asked for and whether one is popped, and set-up clears it when the
 * heat effect can't be loaded.
 */
#include "fx/renderers/flame_light.h"

#include <algorithm>

#include "core/io/archive.h"
#include "fx/renderers/picture_renderer_classes.h"
#include "fx/water_fire/water_fire_draw.h"
#include "platform/device/device.h"
#include "player/render/device_effect.h"
#include "player/document/doc_res_manager.h"
#include "player/render/render_context.h"

namespace zor {
namespace {

// The band's share of the picture height.
constexpr float kBandHeight = 0.65f;

// New positions for the quad's four vertices; texture coordinates stay.
void PlaceQuadCorners(QuadMesh& quad, std::span<const Vec3, 4> corners) {
  WorldTexturedVertex* v = quad.vertices.Lock<WorldTexturedVertex>();
  // A buffer that can't be locked leaves the quad at its old positions.
  if (!v) return;
  for (size_t i = 0; i < 4; ++i) {
    v[i].x = corners[i].x;
    v[i].y = corners[i].y;
    v[i].z = corners[i].z;
  }
  quad.vertices.Unlock();
}

}  // namespace

void WriteQuadVertices(QuadMesh& quad, std::span<const WorldTexturedVertex, 4> vertices) {
  // A buffer with room for four vertices is reused, so calling this again just rewrites it. When
  // creation fails, the quad keeps its old primitive type and count.
  if (quad.vertices.Capacity<WorldTexturedVertex>() < 4 && !quad.vertices.CreateWorldTextured(4)) return;
  quad.primitiveType = gfx::D3DPT_TRIANGLESTRIP;
  quad.primitiveCount = 2;
  WorldTexturedVertex* v = quad.vertices.Lock<WorldTexturedVertex>();
  if (!v) return;
  std::copy(vertices.begin(), vertices.end(), v);
  quad.vertices.Unlock();
}

FlameHeatDistortion::FlameHeatDistortion() {
  heatEffect.SetKey({u"common_res.dll", kEffectId});
  speed.scale = 0.001f;
  speed.SetValue(50);
}

void FlameHeatDistortion::Step(float t) {
  // Moving lastTime back to t makes the difference below zero, so a rewind adds no drift and never
  // runs it backwards. A late frame is capped instead: with a result of 0.05, a gap of 1 s adds
  // 0.05 x 0.2 = 0.01, not 0.05.
  if (t < speed.lastTime) speed.lastTime = t;
  speed.frameDelta = speed.result * std::min(t - speed.lastTime, MediaSpeedParam::kMaxStep);
  speed.lastTime = t;
  speed.totalTime += speed.frameDelta;
}

void FlameHeatDistortion::UploadParams() {
  if (!effect) return;
  effect->SetFloat("stenght", strength.result * 0.05f);
  const float total = speed.totalTime, offset[2] = {total, -total};
  effect->SetFloatArray("Offset", offset, 2);
  // The vertical scale carries the aspect so that the bump picture isn't stretched: on an 800 x
  // 600 picture the aspect is 0.75, and b = 0.2 gives 0.2 across and 0.15 down, the same number of
  // pixels per repeat both ways.
  const float b = bumpScale.result, scale[2] = {b, aspect * b};
  effect->SetFloatArray("bump_scale", scale, 2);
}

TQ_FlameLight::TQ_FlameLight() {
  fire.patternPicture.SetKey({u"common_res.dll", kFlamePictureId});
  fire.noisePicture.SetKey({u"common_res.dll", TQ_FireFX::kNoisePictureId});
}

void TQ_FlameLight::Load(TQ_IOF_Archive& archive, uint32_t version) {
  flameOn.LoadRaw(archive);
  heatOn.LoadRaw(archive);
  flameSize.LoadRaw(archive);
  // Version 1 keeps the fire's speed here, between the flame size and the heat links; later
  // versions carry it inside the stored fire. The reads must follow the stored order exactly, as
  // no field is tagged.
  if (version < 2) fire.speed.LoadNotifying(archive);
  ReadFileLink(archive, heat.bumpImage);
  ReadFileLink(archive, heat.heatEffect);
  for (UINTSclaleTo<float>* p : {static_cast<UINTSclaleTo<float>*>(&heat.speed), &heat.strength, &heat.bumpScale})
    p->LoadNotifying(archive);
  if (version < 2) {
    // Both links are read just to move the archive past them; otherwise the base level's header
    // below would be read from the wrong place.
    TQ_FileLink3 discarded;
    ReadFileLink(archive, discarded);
    ReadFileLink(archive, discarded);
  } else {
    // The stored fire counts from a plain fire's defaults (a fire stored
    // without fields of its own thus brings the plain fire's pattern) and
    // reaches the band by assignment, which leaves the fire's option,
    // texture length and scene-object level as the renderer made them.
    TQ_FireFX stored;
    stored.Read(archive, archive.ReadLevelHeader());
    fire.AssignFrom(stored);
  }
  TQ_2D_Light::Load(archive, archive.ReadLevelHeader());
}

bool TQ_FlameLight::Save(TQ_IOF_Archive& archive) const {
  // The fields go out in the order Load takes them for version 2, the inner fire last before the
  // base level. A change to either method needs the same change in the other, and a new kVersion
  // if old files are to stay readable.
  archive.WriteLevelHeader(kStoredName, kVersion);
  flameOn.Save(archive);
  heatOn.Save(archive);
  flameSize.Save(archive);
  WriteImageLink(archive, heat.bumpImage);
  WriteFileLink(archive, heat.heatEffect);
  heat.speed.Save(archive);
  heat.strength.Save(archive);
  heat.bumpScale.Save(archive);
  fire.Save(archive);
  return TQ_2D_Light::Save(archive);
}

// ---- device objects ----

void TQ_FlameLight::CreateDeviceObjects() {
  TQ_2D_Light::CreateDeviceObjects();
  // The 800 x 600 positions are placeholders that ReloadPicture replaces below. The texture
  // coordinates last: the band shows the pattern from 0 at its top to 0.95 at its bottom edge.
  const WorldTexturedVertex band[4] = {{0, 0, 0, 0, 0}, {800, 0, 0, 1, 0}, {0, 600, 0, 0, 0.95f}, {800, 600, 0, 1, 0.95f}};
  WriteQuadVertices(flameQuad, band);
  // With heatOn at 0, NeedsPass asks for no off-screen pass and DrawBorders pops none. Both quads
  // must be written by now, because ReloadPicture moves their corners.
  if (!RestoreHeatPart()) heatOn.SetValue(0);
  ReloadPicture();
  fire.CreateDeviceObjects(TextureRef{});
}

bool TQ_FlameLight::RestoreHeatPart() {
  // The corners run bottom left, top left, bottom right, top right. PlaceHeatQuad rewrites the
  // positions alone, so it has to keep this order or the slide would come back flipped.
  const WorldTexturedVertex corners[4] = {{0, 600, 0, 0, 1}, {0, 0, 0, 0, 0}, {800, 600, 0, 1, 1}, {800, 0, 0, 1, 0}};
  WriteQuadVertices(heat.quad, corners);
  // Dropped first, so that a failed lookup can't leave the effect of an earlier set-up in use.
  heat.effect.reset();
  heat.bumpTexture = CurrentLinkTexture(heat.bumpImage);
  TQ_DocResManager* document = Document();
  std::shared_ptr<Effect> loaded =
      document ? document->GetEffect(heat.heatEffect.Key(), FlameHeatDistortion::kEffectFamily) : nullptr;
  if (loaded) heat.effect = std::make_shared<DeviceEffect>(std::move(loaded));
  return heat.effect != nullptr;
}

void TQ_FlameLight::OnResetDevice() {
  SetDrawStates();
  if (TQ_DocResManager* document = Document()) document->OnResetDevice();
  TQ_2D_Light::MapPicture(viewQuad);
  AllocateTargets();
}

void TQ_FlameLight::SetDrawStates() {
  if (gfx::Device* d = Device()) {
    d->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
    d->SetRenderState(gfx::D3DRS_LIGHTING, 0);
    d->SetTransform(gfx::D3DTS_WORLD, Matrix{});
    d->SetTextureStageState(1, gfx::D3DTSS_TEXCOORDINDEX, 1);
    d->SetTextureStageState(0, gfx::D3DTSS_TEXCOORDINDEX, 0);
    d->SetTextureStageState(0, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE);
    d->SetTextureStageState(0, gfx::D3DTSS_COLORARG2, gfx::D3DTA_CURRENT);
    d->SetTextureStageState(1, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE);
    // Stage 0 passes its texture through unchanged and stage 1 is off, so a draw without an effect
    // shows the plain texture.
    d->SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_SELECTARG1);
    d->SetTextureStageState(1, gfx::D3DTSS_COLOROP, gfx::D3DTOP_DISABLE);
    for (uint32_t sampler = 0; sampler < 4; ++sampler) {
      d->SetSamplerState(sampler, gfx::D3DSAMP_MINFILTER, gfx::D3DTEXF_LINEAR);
      d->SetSamplerState(sampler, gfx::D3DSAMP_MAGFILTER, gfx::D3DTEXF_LINEAR);
    }
    d->SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, 1);
    d->SetRenderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
    d->SetRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
    d->SetSamplerState(0, gfx::D3DSAMP_ADDRESSU, gfx::D3DTADDRESS_CLAMP);
    d->SetSamplerState(0, gfx::D3DSAMP_ADDRESSV, gfx::D3DTADDRESS_CLAMP);
    // Without a depth test the order of drawing decides what covers what: the picture, then the
    // band, then the heat.
    d->SetRenderState(gfx::D3DRS_ZENABLE, 0);
  }
}

void TQ_FlameLight::ReloadPicture() {
  TQ_2D_Light::ReloadPicture();
  MapPicture(viewQuad);
  const float w = float(GetPictureWidth()), h = float(GetPictureHeight());
  PlaceHeatQuad(w, h);
  // For a picture 600 high, a flameSize of 0 puts the band from 210 to 600, and 20 puts it from
  // 270 to 660. From 130 on, its top reaches 1.65 - 0.65 = 1 picture height, so the whole band
  // lies below the picture.
  const float bottom = (1.0f + 0.005f * float(flameSize.value)) * h, top = bottom - kBandHeight * h;
  const Vec3 band[4] = {{0, top, 0}, {w, top, 0}, {0, bottom, 0}, {w, bottom, 0}};
  PlaceQuadCorners(flameQuad, band);
}

void TQ_FlameLight::PlaceHeatQuad(float width, float height) {
  const Vec3 corners[4] = {{0, height, 0}, {0, 0, 0}, {width, height, 0}, {width, 0, 0}};
  PlaceQuadCorners(heat.quad, corners);
  // A picture not yet known keeps the bump picture square.
  heat.aspect = width > 0 && height > 0 ? height / width : 1.0f;
}

// ---- frame ----

void TQ_FlameLight::UpdateCamera(float time) {
  fire.Update(time);
  camera.Update(time);
  // Without a heat effect the drift stands still. Otherwise Step comes first, since UploadParams
  // sends the total it has just advanced.
  if (!heat.effect) return;
  heat.Step(time);
  heat.UploadParams();
}

void TQ_FlameLight::DrawBackground(int32_t argument) {
  TQ_2D_Light::DrawBackground(argument);
  if (flameOn.value == 0 || !fire.effect) return;
  gfx::Device* d = Device();
  // The clip plane mask is saved here and put back after the band, so that later draws are clipped
  // as before.
  const uint32_t clipping = d ? d->GetRenderState(gfx::D3DRS_CLIPPLANEENABLE) : 0;
  if (d) d->SetRenderState(gfx::D3DRS_CLIPPLANEENABLE, 0);
  // The band's own technique reads none of the tints, brightness or density
  // another fire may have left on the shared effect.
  fire.SetPatternParams(*this, flameQuad);
  fire.effect->SetTechnique("AsEffect");
  DrawTexStrip(flameQuad, fire.effect.get());
  if (d) d->SetRenderState(gfx::D3DRS_CLIPPLANEENABLE, clipping);
}

void TQ_FlameLight::DrawBorders() {
  gfx::Device* d = Device();
  RenderContext& context = Context();
  // This is the same test as in NeedsPass, so a target is popped just when a pass was asked for.
  if (heatOn.value == 1) {
    const TextureRef composed = PopTarget(false);
    context.SetCameraTransforms();
    // The composed slide goes back exactly where it was composed, whatever
    // depth the last object drawn left in the context.
    context.parallax = Matrix{};
    context.SetWorldTransform(heat.quad.node.world);
    if (heat.effect && d) {
      heat.effect->SetTexture("Background", composed);
      heat.effect->SetTexture("Bumpmap", heat.bumpTexture);
      heat.effect->SetTechnique(FlameHeatDistortion::kTechnique);
      d->SetFVF(WorldTexturedVertex::kFvf);
      d->SetStreamSource(0, heat.quad.vertices.buffer, 0, sizeof(WorldTexturedVertex));
      RunEffectPasses(*heat.effect, [] {}, [&] { d->DrawPrimitive(heat.quad.primitiveType, 0, heat.quad.primitiveCount); });
    }
  }
  // The culling and, after the bars, the blending are set again to what SetDrawStates chose, for
  // whatever is drawn next.
  if (d) d->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
  context.DrawBorderBars();
  if (d) d->SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, 1);
}

bool TQ_FlameLight::CollectBoundRects(std::vector<RectF>& rects) { return AppendPictureBounds(rects); }

}  // namespace zor
