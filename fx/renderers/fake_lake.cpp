/*
 * Draws a slide picture and lays a rippling reflection over its lower part with fixed-function
 * bump mapping. CreateDeviceObjects builds the mesh, tints and ripple map; ReloadPicture refits
 * the mirror texture and layout to each new picture. Per frame, UpdateCamera turns the bump matrix
 * and DrawBackground draws the picture, then water, tint and shore. Texture stages and samplers
 * are shared device state, so several methods put back what they changed, and later draws depend
 * on that.
 */
#include "fx/renderers/fake_lake.h"

#include <algorithm>
#include <span>

#include "core/io/archive.h"
#include "fx/renderers/bump_stages.h"
#include "fx/renderers/bump_vertex.h"
#include "fx/renderers/lake_geometry.h"
#include "fx/renderers/renderer_math.h"
#include "platform/device/device.h"
#include "platform/media/dds_writer.h"
#include "platform/media/device_texture.h"
#include "platform/media/texture_ops.h"
#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"

namespace zor {
namespace {

using gfx::Device;

constexpr uint32_t kGrey = 0x808080;
// Two separate triangles without an index buffer, so the ends of the shared diagonal appear twice
// (entries 0 and 3, 2 and 4). It must agree with the mesh's primitiveCount of 2.
constexpr size_t kWaterVertices = 6;
// The band's first placement, replaced as soon as the picture is known.
constexpr float kFirstWater[kWaterVertices][3] = {{-1000, -500, 10}, {-1000, 0, 1000}, {1000, 0, 1000},
                                                  {-1000, -500, 10}, {1000, 0, 1000},  {1000, -500, 10}};

void SetAddress(Device& d, uint32_t sampler, uint32_t mode) {
  d.SetSamplerState(sampler, gfx::D3DSAMP_ADDRESSU, mode);
  d.SetSamplerState(sampler, gfx::D3DSAMP_ADDRESSV, mode);
}

void ModulateTextureAndDiffuse(Device& d) {
  d.SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_MODULATE);
  d.SetTextureStageState(0, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE);
  d.SetTextureStageState(0, gfx::D3DTSS_COLORARG2, gfx::D3DTA_DIFFUSE);
}

// Level 0 of a texture as a DDS file, which keeps bump formats as they are.
std::vector<uint8_t> DdsOf(Device& d, const TextureRef& texture) {
  // A missing level or a failed read gives an empty vector, which Save takes as nothing to store.
  const auto level = texture->GetSurfaceLevel(0);
  const std::optional<Image> image = level ? ReadSurface(d, *level) : std::nullopt;
  return image ? WriteDds(*image) : std::vector<uint8_t>{};
}

}  // namespace

FakeLake2D::FakeLake2D() {
  waveSpeed.value = 50;
  waveSpeed.scale = 0.02f;
  waveSpeed.Recompute();
  waterMesh.primitiveType = gfx::D3DPT_TRIANGLELIST;
  waterMesh.primitiveCount = 2;
}

// The cap keeps the share above zero: with the default scale and offset, 25 gives 0.5 - 0.125 =
// 0.375 and 99 gives 0.005, while 100 would leave no water at all.
float FakeLake2D::WaterShare() const {
  return detail::ScaleUnsigned(std::min(waterHeight.value, kMaxLakeHeightValue), waterHeight.scale,
                               waterHeight.offset);
}

// ---- stored form ----

void FakeLake2D::Load(TQ_IOF_Archive& archive, uint32_t version) {
  // Older records lack these fields, so the member defaults stay in force for them.
  if (version > 1) {
    // The cast gives the list one pointer type, since waveSpeed is of a derived class. The order
    // is that of Save.
    for (UINTSclaleTo<float>* param : {&rippleScale, static_cast<UINTSclaleTo<float>*>(&waveSpeed), &waterHeight,
                                       &flatten, &tintStrength, &tintFade})
      param->LoadNotifying(archive);
    bumpAmplitude.LoadRaw(archive);
    shoreBlend.LoadRaw(archive);
    mirrorDetail.LoadRaw(archive);
    waterColour.LoadRaw(archive);
  }
  archive.ReadGuid(normalMapGuid);
  archive.Read(normalMapName);
  archive.Read(normalMapFlag);
  TQ_2D_Light::Load(archive, archive.ReadLevelHeader());
}

bool FakeLake2D::Save(TQ_IOF_Archive& archive) const {
  TQ_DocResManager* document = Document();
  gfx::Device* d = this->Device();
  // The map's pixels live on the device, so without one the document keeps whatever it already
  // holds under the key.
  if (normalMap && document && d) {
    EmbeddedFile record;
    record.path = normalMapName;
    record.bytes = DdsOf(*d, normalMap);
    record.size = uint32_t(record.bytes.size());
    // A failed read leaves no bytes, and skipping it avoids replacing a stored map with an empty
    // one.
    if (record.HasBytes()) document->StoreGuidPicture(NormalMapKey(), record);
  }
  archive.WriteLevelHeader(kStoredName, kVersion);
  for (const UINTSclaleTo<float>* param : {&rippleScale, static_cast<const UINTSclaleTo<float>*>(&waveSpeed),
                                           &waterHeight, &flatten, &tintStrength, &tintFade})
    param->Save(archive);
  bumpAmplitude.Save(archive);
  shoreBlend.Save(archive);
  mirrorDetail.Save(archive);
  waterColour.Save(archive);
  archive.WriteGuid(normalMapGuid);
  archive.Write(normalMapName);
  archive.Write(normalMapFlag);
  return TQ_2D_Light::Save(archive);
}

// ---- device objects ----

void FakeLake2D::BuildWaterMesh() {
  if (!waterMesh.vertices.Create(kWaterVertices, sizeof(BumpVertex), BumpVertex::kFvf)) return;
  if (BumpVertex* v = waterMesh.vertices.Lock<BumpVertex>()) {
    // Both coordinate sets start at zero: SetRippleCoords fills the first later, BuildLakeGeometry
    // the second.
    for (size_t i = 0; i < kWaterVertices; ++i) v[i] = {kFirstWater[i][0], kFirstWater[i][1], kFirstWater[i][2], 0, 0, 0, 0};
    waterMesh.vertices.Unlock();
  }
}

void FakeLake2D::BuildLakeGeometry() {
  const TextureInfo& picture = screenQuad.pictureInfo;
  const LakeGeometry g = LayOutLake(float(picture.width), float(picture.height), WaterShare(), shoreBlend.value);
  if (BumpVertex* v = waterMesh.vertices.Lock<BumpVertex>()) {
    for (size_t i = 0; i < kWaterVertices; ++i) {
      const BumpVertex& w = g.water[i];
      // u0 and v0 are read back and kept, because the ripple coordinates are set in
      // CreateDeviceObjects and a later picture change would otherwise wipe them.
      v[i] = {w.x, w.y, w.z, v[i].u0, v[i].v0, w.u1, w.v1};
    }
    waterMesh.vertices.Unlock();
  }
  tintQuad.SetWorldRect(g.tint);
  shoreQuad.SetWorldRect(g.shore);
}

void FakeLake2D::CreateMirrorTexture(int32_t detail) {
  gfx::Device* d = this->Device();
  const TextureRef& picture = screenQuad.pictureInfo.texture;
  if (!d || !picture) {
    // Drops the old texture so that the water cannot go on reflecting a previous picture.
    mirrorQuad.SetPictureTexture({});
    return;
  }
  // The copy is square, so the smaller of the device's two limits bounds both sides.
  const uint32_t size = MirrorTextureSize(detail, std::min(d->GetDeviceCaps().MaxTextureWidth,
                                                           d->GetDeviceCaps().MaxTextureHeight));
  mirrorQuad.SetPictureTexture({CopyTextureResized(picture, size, size, gfx::D3DFMT_UNKNOWN), size, size, 1.0f});
}

void FakeLake2D::CreateDeviceObjects() {
  TQ_2D_Light::CreateDeviceObjects();
  BuildWaterMesh();
  // With the defaults the near edge has alpha 31 * 0.008 = 0.248 and the waterline (1 - 0.58) *
  // 0.248, about 0.104.
  const float nearAlpha = tintStrength.result, lineAlpha = (1 - tintFade.result) * nearAlpha;
  const uint32_t colour = RgbOfColorref(waterColour.value);
  tintQuad.CreateWorldColoredRect({}, colour);
  tintQuad.SetCornerAlpha(nearAlpha, nearAlpha, lineAlpha, lineAlpha);
  shoreQuad.CreateWorldColoredRect({}, colour);
  // Starts at the alpha the tint ends with, so no step shows at the waterline, and fades to
  // nothing.
  shoreQuad.SetCornerAlpha(lineAlpha, lineAlpha, 0, 0);
  // fromStore begins true, so the first call builds no map and relies on the document's; later
  // calls build one, which a stored map still replaces below.
  if (!fromStore) BuildNormalMap();
  // Has to follow the mesh and both coloured quads, since it lays them out through
  // BuildLakeGeometry.
  ReloadPicture();
  if (BumpVertex* v = waterMesh.vertices.Lock<BumpVertex>()) {
    SetRippleCoords(std::span<BumpVertex, kWaterVertices>(v, kWaterVertices), rippleScale.result);
    waterMesh.vertices.Unlock();
  }
  // The project's map is what the water shows; only without one does a map
  // built here serve (the one dropped is let go).
  if (TQ_DocResManager* document = Document())
    if (const TextureRef& stored = document->GetTextureByGuid(NormalMapKey())) normalMap = stored;
  fromStore = false;
}

void FakeLake2D::ReloadPicture() {
  // The base goes first because the mirror texture and the layout both read the picture
  // information of screenQuad.
  TQ_2D_Light::ReloadPicture();
  CreateMirrorTexture(mirrorDetail.value);
  TQ_2D_Light::MapPicture(viewQuad);
  BuildLakeGeometry();
}

// A Direct3D 9 reset returns device states to their defaults, so they are set again before the
// document's resources and the render targets are restored. A ripple map built here is in the
// managed pool and survives.
void FakeLake2D::OnResetDevice() {
  SetDrawStates();
  if (TQ_DocResManager* document = Document()) document->OnResetDevice();
  AllocateTargets();
}

void FakeLake2D::SetDrawStates() {
  if (gfx::Device* d = this->Device()) {
    d->SetRenderState(gfx::D3DRS_ZENABLE, 0);
    d->SetRenderState(gfx::D3DRS_ZWRITEENABLE, 0);
    d->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
    d->SetTransform(gfx::D3DTS_WORLD, Matrix{});
    d->SetRenderState(gfx::D3DRS_LIGHTING, 0);
    d->SetRenderState(gfx::D3DRS_AMBIENT, 0xFFFFFFFFu);
    d->SetRenderState(gfx::D3DRS_DITHERENABLE, 1);
    d->SetRenderState(gfx::D3DRS_SPECULARENABLE, 0);
    ModulateTextureAndDiffuse(*d);
    for (uint32_t sampler : {0u, 1u}) {
      d->SetSamplerState(sampler, gfx::D3DSAMP_MINFILTER, gfx::D3DTEXF_LINEAR);
      d->SetSamplerState(sampler, gfx::D3DSAMP_MAGFILTER, gfx::D3DTEXF_LINEAR);
      SetAddress(*d, sampler, gfx::D3DTADDRESS_MIRROR);
    }
    d->SetTextureStageState(1, gfx::D3DTSS_TEXCOORDINDEX, 1);
    d->SetTextureStageState(0, gfx::D3DTSS_TEXCOORDINDEX, 0);
    d->SetRenderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
    d->SetRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
    // Leaves sampler 0 clamped, overriding the mirror mode set above, while sampler 1 keeps
    // mirroring. The lines after it return the stages to plain textured drawing, as otherwise the
    // next draw would still be bump-mapped.
    SetReflectionStates();
    ModulateTextureAndDiffuse(*d);
    d->SetTextureStageState(1, gfx::D3DTSS_COLOROP, gfx::D3DTOP_DISABLE);
    d->SetTextureStageState(1, gfx::D3DTSS_TEXTURETRANSFORMFLAGS, gfx::D3DTTFF_DISABLE);
  }
}

// The draws rehearsed move nothing on: they read the picture, the maps, the
// band's mesh and the bump matrix, and set device states alone, which the
// rehearsal gives back. The clears are left out: their code is the opening's.
void FakeLake2D::PrepareAhead() {
  TQ_2D_Light::PrepareAhead();
  if (gfx::Device* d = this->Device())
    d->Rehearse([this] {
      SetDrawStates();
      SetScreenQuadTransforms();
      DrawScreenQuadStrip(screenQuad.texture);
      DrawLake();
    });
}

// Stage 0 contributes no colour: it reads an offset pair from the ripple map, multiplies it by the
// bump matrix and shifts the coordinates of stage 1. Stage 1 then shows the mirrored picture at
// the shifted place, unaffected by vertex colour.
void FakeLake2D::SetReflectionStates() {
  gfx::Device* d = this->Device();
  if (!d) return;
  d->SetTexture(0, normalMap);
  SetAddress(*d, 0, gfx::D3DTADDRESS_CLAMP);
  SetBumpMatrix(*d, 0, bumpMatrix);
  d->SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_BUMPENVMAP);
  d->SetTextureStageState(0, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE);
  d->SetTextureStageState(0, gfx::D3DTSS_COLORARG2, gfx::D3DTA_CURRENT);
  d->SetTexture(1, mirrorQuad.texture);
  d->SetTextureStageState(1, gfx::D3DTSS_COLOROP, gfx::D3DTOP_SELECTARG1);
  d->SetTextureStageState(1, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE);
}

// Draws the height picture into a target, washes part of it with grey, reads it back and derives
// slopes from it. Any failure leaves normalMap as it was. The early returns come either before the
// device's target is replaced or after it is restored, and a new one must keep to that.
void FakeLake2D::BuildNormalMap() {
  gfx::Device* d = this->Device();
  const TextureRef height = CurrentResourceCache().GetDefaultTexture();
  if (!d || !height) return;
  const uint32_t w = height->Width(), h = height->Height();
  const TextureRef target = MakeRenderTarget(w, h);
  if (!target) return;
  std::shared_ptr<gfx::Surface> savedTarget, savedDepth;
  SaveDeviceTarget(savedTarget, savedDepth);
  RenderIntoTexture(target);
  const QuadRect whole = QuadRect::FromSize(float(w), float(h));
  TexturedQuad heights;
  heights.SetTexturedRect(height, whole);
  DrawScreenTextured(heights);
  QuadMesh wash;
  wash.SetScreenColoredRect(whole, kGrey);
  // Grey covers the heights more and more towards one edge. At a flatten of 1 that edge is
  // uniform, so neighbouring heights are equal and the ripples die out there.
  wash.SetScreenCornerAlpha(0, 0, flatten.result, flatten.result);
  // The wash is colour only, so the height picture must not stay bound.
  d->SetTexture(0, nullptr);
  d->SetTextureStageState(0, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_MODULATE);
  DrawScreenColored(&wash);
  RestoreDeviceTarget(savedTarget, savedDepth);

  const auto drawn = target->GetSurfaceLevel(0);
  const std::optional<Image> pixels = drawn ? ReadSurface(*d, *drawn) : std::nullopt;
  if (!pixels) return;
  const TextureRef heightsCopy = UploadTextureImage(*d, TextureImage{{*pixels}, {}}, gfx::D3DPOOL_MANAGED);
  const TextureRef normals = d->CreateTexture(w, h, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
  // V8U8 holds two signed offsets per texel, the kind of data the bump stage reads; the normals
  // are computed in an ordinary colour format first and converted.
  const TextureRef bump = d->CreateTexture(w, h, 1, 0, gfx::D3DFMT_V8U8, gfx::D3DPOOL_MANAGED);
  if (!heightsCopy || !normals || !bump ||
      !ComputeNormalMap(*d, *normals, *heightsCopy, 0, height_channel::kRed, float(bumpAmplitude.value)))
    return;
  const auto from = normals->GetSurfaceLevel(0), to = bump->GetSurfaceLevel(0);
  // Both surfaces have the same size, so no filter is needed, and the member changes only once the
  // conversion has succeeded.
  if (from && to && LoadSurfaceFromSurface(*d, *to, *from, tex_filter::kNone)) normalMap = bump;
}

// ---- frame ----

void FakeLake2D::UpdateCamera(float time) {
  TQ_2D_Light::UpdateCamera(time);
  waveSpeed.Advance(time);
  // Must follow Advance, or the ripples would lag one step behind the clock.
  bumpMatrix = LakeBumpMatrix(waveSpeed.totalTime);
}

void FakeLake2D::DrawBackground(int32_t argument) {
  gfx::Device* d = this->Device();
  // Clears depth alone; the colour is left to the base's drawing. Depth testing is off in
  // SetDrawStates, so it is the drawing order that puts the lake on top.
  if (d) d->Clear(0, nullptr, gfx::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  TQ_2D_Light::DrawBackground(argument);
  DrawLake();
}

void FakeLake2D::DrawLake() {
  gfx::Device* d = this->Device();
  if (!d) return;
  RenderContext& context = Context();
  context.SetCameraTransforms();
  context.SetWorldTransform(waterMesh.node.world);
  d->SetStreamSource(0, waterMesh.vertices.buffer, 0, sizeof(BumpVertex));
  SetReflectionStates();
  // The FVF and stage states take effect only without a shader program.
  d->SetShaderProgram(nullptr);
  d->SetFVF(BumpVertex::kFvf);
  d->SetTextureStageState(1, gfx::D3DTSS_TEXCOORDINDEX, 1);
  d->DrawPrimitive(waterMesh.primitiveType, 0, waterMesh.primitiveCount);
  // Ends the bump setup before the tints: a stage 1 still selecting its texture would replace
  // their colour with the mirrored picture.
  d->SetTexture(1, nullptr);
  d->SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_SELECTARG1);
  d->SetTextureStageState(1, gfx::D3DTSS_COLOROP, gfx::D3DTOP_DISABLE);
  // The tints are blended, so they need the water already in the target.
  DrawWorldColored(tintQuad);
  DrawWorldColored(shoreQuad);
}

// ---- draw services ----

void FakeLake2D::DrawTexturedIndexed(PreparedIndexedItem& item, int32_t argument) {
  // Coordinates outside 0 to 1 repeat the texture for this draw; afterwards sampler 0 returns to
  // clamping, the mode SetReflectionStates uses.
  if (gfx::Device* d = this->Device()) SetAddress(*d, 0, gfx::D3DTADDRESS_WRAP);
  TQ_2D_Light::DrawTexturedIndexed(item, argument);
  if (gfx::Device* d = this->Device()) SetAddress(*d, 0, gfx::D3DTADDRESS_CLAMP);
}

void FakeLake2D::DrawSpriteBatch(const SpriteBatch& batch) {
  TQ_2D_Light::DrawSpriteBatch(batch);
  // Set after the base's batch, so it acts on later draws: stage 0 then takes alpha from its first
  // argument alone.
  if (gfx::Device* d = this->Device()) d->SetTextureStageState(0, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_SELECTARG1);
}

bool FakeLake2D::CollectBoundRects(std::vector<RectF>& rects) {
  rects.push_back(viewQuad.Rect());
  return true;
}

}  // namespace zor
