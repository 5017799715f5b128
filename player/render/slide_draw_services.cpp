// The draw services of the slide renderer: each fixes a vertex format, the
// transforms of the render context and the states it needs, and runs the
// passes of the caller's effect.
#include "platform/device/device.h"
#include "player/device/device_record.h"
#include "player/render/slide_renderer.h"

namespace zor {
namespace {

using gfx::Device;

template <class V>
void BindStream(Device& d, const QuadVB& vb) {
  d.SetFVF(V::kFvf);
  d.SetStreamSource(0, vb.buffer, 0, sizeof(V));
}

void DrawIndexed(Device& d, const IndexedQuadMesh& m, uint32_t startIndex, uint32_t triangles) {
  // A negative count is passed as 0 instead of wrapping to a huge unsigned number.
  d.DrawIndexedPrimitive(m.primitiveType, 0, 0, uint32_t(std::max(m.vertices.vertexCount, 0)), startIndex,
                         triangles);
}

// Camera prologue and object world of a mesh.
RenderContext* Prologue(const TransformNode* node) {
  RenderContext* context = CurrentRenderContext();
  if (!context) return nullptr;
  // Set anew for each draw, because pushed views and RenderContextView's setup load other
  // transforms into the device. A null node leaves the world matrix to the caller.
  context->SetCameraTransforms();
  if (node) context->SetWorldTransform(node->world);
  return context;
}

void SetBlend(Device& d, bool on) { d.SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, on ? 1 : 0); }

// Multiplies texture by vertex colour, where SetDrawStates picks the texture alone, so that the
// tint and fade in the vertices show.
void ModulateStage0(Device& d) {
  d.SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_MODULATE);
  d.SetTextureStageState(0, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_MODULATE);
  d.SetTextureStageState(0, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE);
  d.SetTextureStageState(0, gfx::D3DTSS_COLORARG2, gfx::D3DTA_DIFFUSE);
}

// Each instance once with the cull mode its winding asks for, or the opposite.
void DrawInstances(Device& d, const MeshData& item, bool opposite) {
  for (TransformNode* node : item.instances) {
    if (!node) continue;
    if (RenderContext* context = CurrentRenderContext()) context->SetWorldTransform(node->world);
    // With clockwiseFront true and opposite false, counter-clockwise faces are culled and the
    // front ones drawn; opposite = true culls the clockwise ones and draws the backs.
    const bool ccw = node->clockwiseFront != opposite;
    d.SetRenderState(gfx::D3DRS_CULLMODE, ccw ? gfx::D3DCULL_CCW : gfx::D3DCULL_CW);
    DrawIndexed(d, item, 0, item.triangleCount);
  }
}

// An indexed mesh of layout V once in every pass of the effect.
template <class V>
void DrawIndexedWithEffect(const IndexedQuadMesh& mesh, RenderEffect* effect) {
  Device* d = CurrentDevice();
  // The prologue runs before the effect is tested, so the transforms are set even when a null
  // effect stops the draw.
  if (!d || !Prologue(&mesh.node) || !effect) return;
  d->SetIndices(mesh.indices);
  BindStream<V>(*d, mesh.vertices);
  RunEffectPasses(*effect, [] {}, [&] { DrawIndexed(*d, mesh, 0, mesh.triangleCount); });
}

}  // namespace

void MeshData::BindStreams() const {
  Device* d = CurrentDevice();
  if (!d) return;
  d->SetTexture(0, texture);
  d->SetIndices(indices);
  BindStream<LitTexturedVertex>(*d, vertices);
}

void TQ_2D_Light::ApplyPassOverrides() {
  gfx::Device* d = Device();
  if (!d) return;
  // On an open layer or a fresh target the source replaces what is there. Alpha 0.5 blended by
  // SRCALPHA over a clear of 0 would be stored as 0.25; ONE and ZERO store 0.5, which the later
  // composition needs.
  if (passState & (PassLayerOpen | PassFreshTarget)) {
    d->SetRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_ZERO);
    d->SetRenderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_ONE);
  }
  // Only the source factor changes here; the destination factor stays as the pass or the lines
  // above set it.
  if (passState & PassReadsChained) d->SetRenderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_ONE);
}

// Unlike DrawTexStrip, this and DrawColorTexMesh apply no pass overrides, so the blend states of
// the effect stand.
void TQ_2D_Light::DrawIndexedTexMesh(const IndexedQuadMesh& mesh, RenderEffect* effect) {
  DrawIndexedWithEffect<WorldTexturedVertex>(mesh, effect);
}

void TQ_2D_Light::DrawColorTexMesh(const IndexedQuadMesh& mesh, RenderEffect* effect) {
  DrawIndexedWithEffect<SpriteVertex>(mesh, effect);
}

void TQ_2D_Light::DrawTexStrip(const QuadMesh& mesh, RenderEffect* effect) {
  gfx::Device* d = Device();
  if (!d || !Prologue(&mesh.node) || !effect) return;
  BindStream<WorldTexturedVertex>(*d, mesh.vertices);
  // The overrides run after BeginPass, so that blend states set by the pass itself do not undo
  // them.
  RunEffectPasses(*effect, [this] { ApplyPassOverrides(); },
                  [&] { d->DrawPrimitive(mesh.primitiveType, 0, mesh.primitiveCount); });
}

void TQ_2D_Light::DrawEffectQuad(const QuadMesh& mesh, RenderEffect* effect) { DrawTexStrip(mesh, effect); }

void TQ_2D_Light::DrawLargeBatch(const LargeBatch& batch, RenderEffect* effect) {
  gfx::Device* d = Device();
  if (!d || !Prologue(batch.node)) return;
  // The batch is split once and the result drawn again in each pass. Without an effect it is drawn
  // once under the states already on the device.
  split_.Split(batch);
  d->SetFVF(batch.fvf);
  if (effect)
    RunEffectPasses(
        *effect, [&] { if (batch.passOverrides) ApplyPassOverrides(); }, [&] { split_.Draw(*d); });
  else
    split_.Draw(*d);
}

void TQ_2D_Light::DrawSpriteMesh(const IndexedQuadMesh& mesh, RenderEffect* effect, uint32_t firstQuad,
                                 uint32_t quadCount) {
  gfx::Device* d = Device();
  if (!d || !Prologue(&mesh.node)) return;
  // A quad has six indices and two triangles: firstQuad 3 and quadCount 5 start at index 18 and
  // draw 10 triangles.
  auto draw = [&] { DrawIndexed(*d, mesh, firstQuad * 6, quadCount * 2); };
  if (effect) {
    d->SetIndices(mesh.indices);
    BindStream<SpriteVertex>(*d, mesh.vertices);
    RunEffectPasses(*effect, [] {}, draw);
    return;
  }
  // Without an effect the blending is set here, and it stays enabled on return; SwitchPass turns
  // it off itself before it lays a frame.
  SetBlend(*d, true);
  d->SetRenderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
  d->SetRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
  ModulateStage0(*d);
  d->SetIndices(mesh.indices);
  BindStream<SpriteVertex>(*d, mesh.vertices);
  draw();
}

void TQ_2D_Light::DrawMeshWithTechnique(const IndexedQuadMesh& mesh, RenderEffect& effect,
                                        std::string_view technique, uint32_t triangleCount) {
  DrawSpritesWithTechnique(mesh, effect, technique, triangleCount, true);
}

void TQ_2D_Light::DrawMeshWithOwnBlending(const IndexedQuadMesh& mesh, RenderEffect& effect,
                                         std::string_view technique, uint32_t triangleCount) {
  DrawSpritesWithTechnique(mesh, effect, technique, triangleCount, false);
}

// Shared body of the two calls above, which differ only in `overrides`: with false, the
// technique's blend states hold even on an open layer or a fresh target. The technique must be
// chosen before Begin, which returns its number of passes.
void TQ_2D_Light::DrawSpritesWithTechnique(const IndexedQuadMesh& mesh, RenderEffect& effect,
                                           std::string_view technique, uint32_t triangleCount, bool overrides) {
  gfx::Device* d = Device();
  if (!d || !Prologue(&mesh.node)) return;
  effect.SetTechnique(technique);
  RunEffectPasses(effect, [&] { if (overrides) ApplyPassOverrides(); }, [&] {
    d->SetIndices(mesh.indices);
    BindStream<SpriteVertex>(*d, mesh.vertices);
    DrawIndexed(*d, mesh, 0, triangleCount);
  });
}

void TQ_2D_Light::DrawMesh3D(const MeshData& item) {
  gfx::Device* d = Device();
  if (!d || !Prologue(nullptr)) return;
  if (item.alpha) SetBlend(*d, true);
  item.BindStreams();
  DrawInstances(*d, item, false);
  // A transparent mesh shows its far side too, so its instances are drawn a second time with the
  // other faces. An opaque one needs only the first round.
  if (item.alpha) DrawInstances(*d, item, true);
  // DrawTexStrip and the other quad draws set no cull mode, so one left on could drop a quad by
  // its winding.
  d->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
  SetBlend(*d, false);
}

void TQ_2D_Light::DrawMeshTwoSided(const MeshData& item) {
  gfx::Device* d = Device();
  if (!d || !Prologue(nullptr)) return;
  SetBlend(*d, true);
  // Both operations take the first argument alone, so vertex colour and alpha have no part in the
  // result.
  d->SetTextureStageState(0, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_SELECTARG1);
  item.BindStreams();
  for (TransformNode* child : item.node.children) {
    if (!child) continue;
    // Prologue has already returned null if there is no context, so the pointer is valid here. The
    // walk covers the node's children, not `instances` as in DrawMesh3D.
    CurrentRenderContext()->SetWorldTransform(child->world);
    for (gfx::D3DCULL cull : {gfx::D3DCULL_CCW, gfx::D3DCULL_CW}) {
      d->SetRenderState(gfx::D3DRS_CULLMODE, cull);
      DrawIndexed(*d, item, 0, item.triangleCount);
    }
  }
  d->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
  SetBlend(*d, false);
}

void TQ_2D_Light::DrawTexturedIndexed(PreparedIndexedItem& item, int32_t argument) {
  gfx::Device* d = Device();
  if (!d || !Prologue(nullptr)) return;
  // Comes after the prologue, so that transforms it may set are not overwritten by the camera's.
  item.Prepare(argument);
  d->SetSamplerState(0, gfx::D3DSAMP_ADDRESSU, gfx::D3DTADDRESS_MIRROR);
  d->SetSamplerState(0, gfx::D3DSAMP_ADDRESSV, gfx::D3DTADDRESS_MIRROR);
  SetBlend(*d, true);
  d->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
  d->SetRenderState(gfx::D3DRS_ZENABLE, 0);
  d->SetTexture(0, item.texture);
  d->SetIndices(item.indices);
  BindStream<WorldTexturedVertex>(*d, item.vertices);
  DrawIndexed(*d, item, 0, item.triangleCount);
  SetBlend(*d, false);
  // Keeps a texture transform enabled for this draw from bending the coordinates of the next one.
  d->SetTextureStageState(0, gfx::D3DTSS_TEXTURETRANSFORMFLAGS, gfx::D3DTTFF_DISABLE);
}

void TQ_2D_Light::DrawSpriteBatch(const SpriteBatch& batch) {
  gfx::Device* d = Device();
  // A field whose picture did not load shows nothing, not bare coloured quads.
  const TextureRef frame = batch.frameIndex < batch.frames.size() ? batch.frames[batch.frameIndex] : nullptr;
  if (!d || !frame || !Prologue(batch.node)) return;
  const int32_t blendMode = batch.owner ? batch.owner->BlendMode() : 0;
  // Takes only whole quads, and no more than the vertices allow: a count of 10 with 30 vertices
  // gives 30 / 4 = 7 quads, 28 vertices. Without an owner the count is 0.
  const size_t quads = std::min<size_t>(batch.owner ? batch.owner->QuadCount() : 0, batch.vertices.size() / 4);
  split_.Split(LargeBatch::Of(batch.vertices.first(4 * quads)));
  d->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
  SetBlend(*d, true);
  ModulateStage0(*d);
  // Mode 0 blends over the background, other modes add to it. With an overlay the first draw
  // always blends over, and the mode is looked at again for the second.
  const bool over = batch.overlay || blendMode == 0;
  d->SetRenderState(gfx::D3DRS_DESTBLEND, over ? gfx::D3DBLEND_INVSRCALPHA : gfx::D3DBLEND_ONE);
  // Has to follow the batch's own destination factor, which would otherwise undo the replacement
  // on a fresh target.
  ApplyPassOverrides();
  d->SetTexture(0, frame);
  d->SetFVF(SpriteVertex::kFvf);
  split_.Draw(*d);
  if (batch.overlay) {
    // The overlay reuses the same split vertices but takes its colour from the texture alone;
    // alpha is still multiplied by that of the vertices. Mode 1 makes this second draw additive.
    d->SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_SELECTARG1);
    d->SetTexture(0, batch.overlay);
    if (blendMode == 1) d->SetRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_ONE);
    split_.Draw(*d);
  }
  SetBlend(*d, false);
  // Puts back the factor that SetDrawStates set, so an additive batch does not make later draws
  // add.
  d->SetRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
}

void TQ_2D_Light::DrawScreenColored(const QuadMesh* quad) {
  if (quad) DrawWorldColoredAs<ScreenColoredVertex>(*quad);
}

void TQ_2D_Light::DrawWorldColored(const QuadMesh& quad) { DrawWorldColoredAs<WorldColoredVertex>(quad); }

void TQ_2D_Light::DrawScreenTextured(const TexturedQuad& quad) {
  gfx::Device* d = Device();
  if (!d) return;
  // There is no prologue, so this draw needs no render context and leaves the device's transforms
  // as they are.
  SetBlend(*d, true);
  d->SetRenderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
  d->SetRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
  d->SetRenderState(gfx::D3DRS_ZENABLE, 0);
  d->SetTextureStageState(0, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_MODULATE);
  d->SetTexture(0, quad.texture);
  BindStream<ScreenTexturedVertex>(*d, quad.vertices);
  d->DrawPrimitive(quad.primitiveType, 0, quad.primitiveCount);
  d->SetTextureStageState(0, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_SELECTARG1);
}

// Shared by both coloured layouts. It sets no transforms, so WorldColoredVertex quads use those
// last loaded into the device. Stage 0 reads the vertex colour for this draw and is then returned
// to the texture; blending stays on.
template <class V>
void TQ_2D_Light::DrawWorldColoredAs(const QuadMesh& quad) {
  gfx::Device* d = Device();
  if (!d) return;
  SetBlend(*d, true);
  d->SetTextureStageState(0, gfx::D3DTSS_COLORARG1, gfx::D3DTA_DIFFUSE);
  d->SetTextureStageState(0, gfx::D3DTSS_ALPHAARG1, gfx::D3DTA_DIFFUSE);
  BindStream<V>(*d, quad.vertices);
  d->DrawPrimitive(quad.primitiveType, 0, quad.primitiveCount);
  d->SetTextureStageState(0, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE);
  d->SetTextureStageState(0, gfx::D3DTSS_ALPHAARG1, gfx::D3DTA_TEXTURE);
}

}  // namespace zor
