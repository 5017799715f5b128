/*
 * Shows the slide through a rippling water surface. The stored parameters become the grid's
 * coefficients when the device objects are created, UpdateCamera lets drops fall and steps the
 * grid, and DrawWater draws the resulting mesh. With sceneMode at 1 the picture is drawn normally
 * and DrawBorders later draws the water with the texture from PopTarget; otherwise the water takes
 * the picture's place in DrawBackground. Lighting is on for the water and off while the slide's
 * meshes and sprites are drawn, and MapPicture supplies the projection that fits the plane to the
 * picture.
 */
#include "fx/renderers/water_ring_light.h"

#include <algorithm>

#include "core/io/archive.h"
#include "fx/renderers/picture_renderer_classes.h"
#include "platform/device/device.h"
#include "player/document/doc_res_manager.h"
#include "player/document/view_settings.h"

namespace zor {
namespace {

// Stored dampings from 106 up would keep more than all of the velocity and
// the surface would grow without end: the damping stays at 105's.
constexpr float kMaxDamping = 0.9999f;

void SetLighting(gfx::Device* d, bool on) {
  if (d) d->SetRenderState(gfx::D3DRS_LIGHTING, on ? 1 : 0);
}

// Switches the specular highlights together with the lighting, as the water needs; SetLighting
// leaves the highlights as they are.
void SetLit(gfx::Device* d, bool on) {
  if (!d) return;
  d->SetRenderState(gfx::D3DRS_LIGHTING, on ? 1 : 0);
  d->SetRenderState(gfx::D3DRS_SPECULARENABLE, on ? 1 : 0);
}

void SelectTexture(gfx::Device& d, uint32_t stage, gfx::D3DTEXTURESTAGESTATETYPE op, gfx::D3DTEXTURESTAGESTATETYPE arg1,
                   gfx::D3DTEXTURESTAGESTATETYPE arg2, uint32_t value) {
  // The operation decides whether the arguments count: SELECTARG1 takes the texture alone, DISABLE
  // turns the stage off.
  d.SetTextureStageState(stage, op, value);
  d.SetTextureStageState(stage, arg1, gfx::D3DTA_TEXTURE);
  d.SetTextureStageState(stage, arg2, gfx::D3DTA_CURRENT);
}

}  // namespace

// ---- stored form ----

void TQ_WaterRingLight::Load(TQ_IOF_Archive& archive, uint32_t version) {
  // Version 1 records hold only sceneMode at this level, so the water parameters keep their
  // present values. The order has to match Save.
  if (version > 1) {
    heightGain.LoadRaw(archive);
    gridStretch.LoadRaw(archive);
    gridDensity.LoadRaw(archive);
    dropStrength.LoadRaw(archive);
    damping.LoadRaw(archive);
    refraction.LoadRaw(archive);
    dropRate.LoadNotifying(archive);
    specularLevel.LoadNotifying(archive);
    specularPower.LoadNotifying(archive);
  }
  sceneMode.LoadRaw(archive);
  TQ_2D_Light::Load(archive, archive.ReadLevelHeader());
}

bool TQ_WaterRingLight::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  for (const MediaParamT<uint32_t>* p : {&heightGain, &gridStretch, &gridDensity, &dropStrength, &damping, &refraction})
    p->Save(archive);
  dropRate.Save(archive);
  specularLevel.Save(archive);
  specularPower.Save(archive);
  sceneMode.Save(archive);
  return TQ_2D_Light::Save(archive);
}

// ---- draw services for the slide's objects ----

void TQ_WaterRingLight::DrawSpriteMesh(const IndexedQuadMesh& mesh, RenderEffect* effect, uint32_t firstQuad,
                                       uint32_t quadCount) {
  // Lighting is off during the draw so that the water's light and material do not act on the
  // object, and on afterwards whatever it was before. The next three methods do the same.
  SetLighting(Device(), false);
  TQ_2D_Light::DrawSpriteMesh(mesh, effect, firstQuad, quadCount);
  SetLighting(Device(), true);
}

void TQ_WaterRingLight::DrawMesh3D(const MeshData& item) {
  SetLighting(Device(), false);
  TQ_2D_Light::DrawMesh3D(item);
  SetLighting(Device(), true);
}

void TQ_WaterRingLight::DrawSpriteBatch(const SpriteBatch& batch) {
  SetLighting(Device(), false);
  TQ_2D_Light::DrawSpriteBatch(batch);
  SetLighting(Device(), true);
}

void TQ_WaterRingLight::DrawMeshTwoSided(const MeshData& item) {
  SetLighting(Device(), false);
  TQ_2D_Light::DrawMeshTwoSided(item);
  SetLighting(Device(), true);
}

void TQ_WaterRingLight::DrawScreenColored(const QuadMesh* quad) {
  TQ_2D_Light::DrawScreenColored(quad);
  if (gfx::Device* d = Device()) d->SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, 0);
}

void TQ_WaterRingLight::DrawScreenTextured(const TexturedQuad& quad) {
  gfx::Device* d = Device();
  if (!d) return;
  auto plain = [d] {
    d->SetRenderState(gfx::D3DRS_ZENABLE, 0);
    d->SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, 0);
  };
  plain();
  d->SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_SELECTARG1);
  TQ_2D_Light::DrawScreenTextured(quad);
  plain();
}

// ---- device objects ----

void TQ_WaterRingLight::ApplyGridParameters() {
  // The gain starts at 1 and reaches 2 at a stored 50; the impulse below runs from 0.1 at 0 to 0.8
  // at 100.
  grid.gain = float(heightGain.value) * 0.02f + 1.0f;
  grid.dropImpulse = float(dropStrength.value) * 0.01f * 0.7f + 0.1f;
  const float d = float(damping.value);
  // Two slopes meet at 50: 0 gives 0.9, 50 gives 0.99 by either formula and 100 gives 0.999. The
  // upper slope is ten times flatter, because small changes near 1 already make rings last much
  // longer.
  grid.damping = std::min(damping.value < 50 ? d * 0.09f * 0.02f + 0.9f : (d - 50.0f) * 0.009f * 0.02f + 0.99f,
                          kMaxDamping);
  grid.refraction = float(refraction.value) * 0.01f;
}

gfx::D3DMATERIAL9 TQ_WaterRingLight::Material() const {
  gfx::D3DMATERIAL9 material;
  // With a black diffuse colour the light brings no shading of its own; what it adds to the
  // texture is the highlight set by the specular level and power.
  material.Diffuse = {0, 0, 0, 1};
  const float level = specularLevel.result;
  material.Specular = {level, level, level, 0};
  material.Power = specularPower.result;
  return material;
}

void TQ_WaterRingLight::CreateDeviceObjects() {
  TQ_2D_Light::CreateDeviceObjects();
  // Kept in the grid so that BuildVertices need not fill the 256 entries again on every step.
  if (!grid.refractionTable) grid.refractionTable = FillRefractionTable();
  cameraMatrix = MatrixRotationX(-1.5707964f);
  cameraMatrix.m[3][0] = 0;
  cameraMatrix.m[3][1] = 120;
  cameraMatrix.m[3][2] = 0;
  // The quarter turn and the lift of 120 put the camera above the plane. DrawWater needs the
  // inverse, which it folds into the plane's world matrix.
  MatrixInverse(viewMatrix, cameraMatrix);
  // Has to come before SizeGrid, since sizing strikes the first drop with the impulse set here.
  ApplyGridParameters();
  SizeGrid();
  if (gfx::Device* d = Device()) d->SetMaterial(Material());
}

void TQ_WaterRingLight::OnResetDevice() {
  SetDrawStates();
  // Default-pool buffers do not survive a reset, so the grid is made anew; the water starts flat
  // again with one drop.
  SizeGrid();
  MapPicture(viewQuad);
  if (TQ_DocResManager* document = Document()) document->OnResetDevice();
  AllocateTargets();
}

void TQ_WaterRingLight::SetDrawStates() {
  if (gfx::Device* d = Device()) {
    d->SetRenderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
    d->SetRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
    gfx::D3DLIGHT9 light;
    light.Type = gfx::D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {lightDiffuse[0], lightDiffuse[1], lightDiffuse[2], lightDiffuse[3]};
    light.Specular = {1, 1, 1, 0};
    light.Ambient = {0, 0, 0, 0};
    light.Direction = {lightDirection[0], lightDirection[1], lightDirection[2]};
    d->SetLight(0, light);
    d->LightEnable(0, true);
    d->SetMaterial(Material());
    d->SetFVF(gfx::D3DFVF_XYZ);
    d->SetTransform(gfx::D3DTS_VIEW, viewMatrix);
    d->SetTransform(gfx::D3DTS_WORLD, worldMatrix);
    SetLit(d, false);
    d->SetRenderState(gfx::D3DRS_ZFUNC, gfx::D3DCMP_LESSEQUAL);
    d->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
    d->SetRenderState(gfx::D3DRS_SHADEMODE, gfx::D3DSHADE_GOURAUD);
    d->SetTextureStageState(0, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE);
    d->SetTextureStageState(0, gfx::D3DTSS_COLORARG2, gfx::D3DTA_CURRENT);
    SelectTexture(*d, 0, gfx::D3DTSS_ALPHAOP, gfx::D3DTSS_ALPHAARG1, gfx::D3DTSS_ALPHAARG2, gfx::D3DTOP_DISABLE);
    d->SetTextureStageState(0, gfx::D3DTSS_TEXCOORDINDEX, 0);
    SelectTexture(*d, 1, gfx::D3DTSS_COLOROP, gfx::D3DTSS_COLORARG1, gfx::D3DTSS_COLORARG2, gfx::D3DTOP_DISABLE);
    SelectTexture(*d, 1, gfx::D3DTSS_ALPHAOP, gfx::D3DTSS_ALPHAARG1, gfx::D3DTSS_ALPHAARG2, gfx::D3DTOP_DISABLE);
    d->SetTextureStageState(1, gfx::D3DTSS_TEXCOORDINDEX, 0);
    d->SetRenderState(gfx::D3DRS_ZENABLE, 0);
    d->SetSamplerState(0, gfx::D3DSAMP_MINFILTER, gfx::D3DTEXF_LINEAR);
    d->SetSamplerState(0, gfx::D3DSAMP_MAGFILTER, gfx::D3DTEXF_LINEAR);
    // Refraction can push texture coordinates outside 0 to 1; mirroring continues the picture
    // there instead of jumping to the opposite edge.
    d->SetSamplerState(0, gfx::D3DSAMP_ADDRESSU, gfx::D3DTADDRESS_MIRROR);
    d->SetSamplerState(0, gfx::D3DSAMP_ADDRESSV, gfx::D3DTADDRESS_MIRROR);
  }
}

void TQ_WaterRingLight::OnLostDevice() {
  TQ_2D_Light::OnLostDevice();
  // Direct3D 9 refuses a reset while default-pool resources are still held; SizeGrid makes them
  // again in OnResetDevice.
  grid.ReleaseBuffers();
}

void TQ_WaterRingLight::SizeGrid() { grid.Size(screenQuad.pictureInfo.aspect, gridDensity.value, gridStretch.value); }

// ---- frame ----

void TQ_WaterRingLight::UpdateCamera(float time) {
  camera.Update(time);
  // When the time runs backwards the last drop moves back with it; otherwise no drop would fall
  // until the old time had passed again.
  if (lastDropTime > time) lastDropTime = time;
  const float rate = dropRate.result;
  // A rate of 2 asks for more than 0.5 between drops. At most one drop falls per call, however
  // high the rate.
  if (rate > 0.0f && time - lastDropTime > 1.0f / rate) {
    grid.Drop();
    lastDropTime = time;
  }
  // Each call moves the water by one step whatever time has passed, so its speed follows the
  // number of calls.
  grid.Step(Eye());
}

void TQ_WaterRingLight::DrawBackground(int32_t argument) {
  gfx::Device* d = Device();
  SetLit(d, true);
  if (sceneMode.value == 1) {
    SetLighting(d, false);
    if (d) {
      SelectTexture(*d, 0, gfx::D3DTSS_COLOROP, gfx::D3DTSS_COLORARG1, gfx::D3DTSS_COLORARG2, gfx::D3DTOP_SELECTARG1);
      SelectTexture(*d, 0, gfx::D3DTSS_ALPHAOP, gfx::D3DTSS_ALPHAARG1, gfx::D3DTSS_ALPHAARG2, gfx::D3DTOP_SELECTARG1);
    }
    TQ_2D_Light::DrawBackground(argument);
  } else {
    DrawWater(GetPictureTexture());
  }
  SetLit(d, false);
}

void TQ_WaterRingLight::DrawBorders() {
  SetLit(Device(), true);
  if (sceneMode.value == 1) DrawWater(PopTarget(true));
  Context().DrawBorderBars();
  SetLit(Device(), false);
}

void TQ_WaterRingLight::DrawWater(const TextureRef& texture) {
  gfx::Device* d = Device();
  if (!d) return;
  const uint32_t clipPlanes = d->GetRenderState(gfx::D3DRS_CLIPPLANEENABLE);
  d->SetRenderState(gfx::D3DRS_CLIPPLANEENABLE, 0);
  MapPicture(viewQuad);
  SelectTexture(*d, 0, gfx::D3DTSS_COLOROP, gfx::D3DTSS_COLORARG1, gfx::D3DTSS_COLORARG2, gfx::D3DTOP_SELECTARG1);
  SelectTexture(*d, 0, gfx::D3DTSS_ALPHAOP, gfx::D3DTSS_ALPHAARG1, gfx::D3DTSS_ALPHAARG2, gfx::D3DTOP_SELECTARG1);
  // The plane's corner (-extentX / 2, -extentZ / 2) at the origin, then seen
  // from the camera above it: x stays, the plane's depth runs down the view
  // and the heights towards the eye. The projection maps that view onto the
  // picture as the slide places it.
  // These matrices deliberately differ from the classic composition, which
  // folds the slide camera's offset (its translation over its scale and the
  // picture size) and its world into this world matrix and projects target
  // pixels orthographically: here the world holds only the plane's own frame,
  // and MapPicture puts the slide's whole mapping (picture scale, its world,
  // picture to target, its projection) into the projection, so one mapping
  // places both the picture and the water on it, under any fit and camera.
  const Matrix world = MatrixTranslation(grid.extentX / 2, 0, grid.extentZ / 2) * viewMatrix;
  d->SetTransform(gfx::D3DTS_PROJECTION, projection);
  d->SetTransform(gfx::D3DTS_VIEW, worldMatrix);
  d->SetTransform(gfx::D3DTS_WORLD, world);
  if (grid.vertexBuffer && grid.indexBuffer && grid.indexCount > 2) {
    d->SetTexture(0, texture);
    d->SetFVF(WaterVertex::kFvf);
    d->SetStreamSource(0, grid.vertexBuffer, 0, sizeof(WaterVertex));
    d->SetIndices(grid.indexBuffer);
    // A strip of N indices makes N - 2 triangles: a 128 by 96 grid has 24576 indices and 24574
    // triangles.
    d->DrawIndexedPrimitive(gfx::D3DPT_TRIANGLESTRIP, 0, 0, grid.vertexCount, 0, grid.indexCount - 2);
  }
  d->SetRenderState(gfx::D3DRS_CLIPPLANEENABLE, clipPlanes);
}

// ---- mapping ----

void TQ_WaterRingLight::MapPicture(const QuadRect& quad) {
  const RectF rect = quad.Rect();
  // An empty rectangle leaves the former projection in place.
  if (rect.width == 0 || rect.height == 0) return;
  TQ_2D_Light::MapPicture(quad);
  // One world unit of the plane's 30-unit depth is picture height / 30 picture
  // pixels, in x and y alike; the view's y runs up, the picture's down.
  const float k = DivisorSize(float(GetPictureHeight())) / 30.0f;
  // At a picture height of 600 one unit is 20 pixels; a width of 800 means a ratio of 0.75 and an
  // extent of 40 units, which again covers 800 pixels.
  const RenderContext& context = Context();
  projection = MatrixScaling(k, -k, 1) * context.WorldOf(worldMatrix) * context.pictureToTarget * context.projection;
  if (gfx::Device* d = Device()) d->SetTransform(gfx::D3DTS_PROJECTION, projection);
}

void TQ_WaterRingLight::SetFitMode(FitMode mode) {
  fitMode = mode;
  camera.ApplyToViewport(viewQuad, screenQuad.pictureInfo, mode, false);
  MapPicture(viewQuad);
}

void TQ_WaterRingLight::RemapOutsideScene(FitMode mode) {
  // In sceneMode 1 the mapping chosen by SetFitMode stays. Otherwise BeginFrame switches to
  // FitStretch after the base has begun the frame, and PopTarget switches to FitContain before the
  // base pops, so the stretched mapping holds between the two.
  if (sceneMode.value == 1) return;
  fitMode = mode;
  camera.ApplyToViewport(viewQuad, screenQuad.pictureInfo, mode, false);
  MapPicture(viewQuad);
}

void TQ_WaterRingLight::BeginFrame() {
  TQ_2D_Light::BeginFrame();
  RemapOutsideScene(FitStretch);
}

TextureRef TQ_WaterRingLight::PopTarget(bool clear) {
  RemapOutsideScene(FitContain);
  return TQ_2D_Light::PopTarget(clear);
}

bool TQ_WaterRingLight::CollectBoundRects(std::vector<RectF>& rects) {
  return AppendPictureBounds(rects);
}

}  // namespace zor
