/*
 * Gives picture-drawing generators their textures, effect and off-screen canvas, and the ways to
 * composite them. BuildGeometry resolves the stored links through the current document, and
 * CreateCanvas, which derived classes call themselves, fetches the canvas by key. Drawing then
 * either goes straight to the target or fills the canvas and lays it over the picture. The canvas
 * and the render object are held as plain pointers and belong to others.
 */
#include "scene/generators/tex_particle_generator.h"

#include <optional>

#include "core/io/archive.h"
#include "fx/base/canvas_cover.h"
#include "platform/device/device.h"
#include "player/device/render_targets.h"
#include "player/document/doc_res_manager.h"
#include "player/render/device_effect.h"
#include "player/render/render_context.h"
#include "player/render/slide_renderer.h"
#include "scene/generators/particles_obj.h"

namespace zor {

// The links are held by unique pointers, so each is cloned and a copy can be edited alone. Every
// entry must be set, as it is dereferenced unchecked.
ImageLinkVector CopyImageLinks(const ImageLinkVector& links) {
  ImageLinkVector copy;
  for (const auto& link : links) copy.push_back(std::make_unique<TQ_ImageFileLink>(*link));
  return copy;
}

// A fresh key keeps two separately made generators from drawing into the same canvas.
TQ_TexParticleGenerator::TQ_TexParticleGenerator() { canvasKey.guid = Guid::New(); }

// The links are cloned, but the effect, canvas and render object are shared with the source until
// the copy builds its own geometry.
TQ_TexParticleGenerator::TQ_TexParticleGenerator(const TQ_TexParticleGenerator& source)
    : TQ_ParticleGenerator(source),
      imageLinks(CopyImageLinks(source.imageLinks)),
      effectLink(source.effectLink),
      colour1(source.colour1),
      colour2(source.colour2),
      blendMode(source.blendMode),
      verticalMirror(source.verticalMirror),
      horizontalMirror(source.horizontalMirror),
      framesSource(source.framesSource),
      textureSets(source.textureSets),
      effect(source.effect),
      canvas(source.canvas),
      canvasKey(source.canvasKey),
      renderObject(source.renderObject) {}

void TQ_TexParticleGenerator::ShareWithTwin(TQ_ABObj_Constructor& twin) const {
  if (auto* generator = dynamic_cast<TQ_TexParticleGenerator*>(&twin)) generator->canvasKey = canvasKey;
}

void TQ_TexParticleGenerator::Load(TQ_IOF_Archive& archive, uint32_t version) {
  ReadImageLinks(archive, imageLinks);
  ReadFileLink(archive, effectLink);
  colour1.colour.LoadRaw(archive);
  colour1.transparency.LoadNotifying(archive);
  colour2.colour.LoadRaw(archive);
  colour2.transparency.LoadNotifying(archive);
  blendMode.LoadRaw(archive);
  // Fields an older version lacks keep the values they had: a new object loaded from version 1 has
  // both mirrors at 0.
  if (version >= 2) {
    verticalMirror.LoadRaw(archive);
    horizontalMirror.LoadRaw(archive);
  }
  if (version >= 3) archive.Read(framesSource);
  TQ_ParticleGenerator::Load(archive, archive.ReadLevelHeader());
}

bool TQ_TexParticleGenerator::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  WriteImageLinkVector(archive, imageLinks);
  WriteFileLink(archive, effectLink);
  for (const TransparentColorParam* c : {&colour1, &colour2}) {
    c->colour.Save(archive);
    c->transparency.Save(archive);
  }
  blendMode.Save(archive);
  verticalMirror.Save(archive);
  horizontalMirror.Save(archive);
  archive.Write(framesSource);
  return TQ_ParticleGenerator::Save(archive);
}

void TQ_TexParticleGenerator::BuildGeometry(TQ_ParticlesObj& object) {
  // Set before the document check, so derived classes can write their quads even when there is no
  // document to give textures.
  renderObject = &object;
  TQ_DocResManager* document = CurrentDocument();
  if (!document) return;
  std::vector<TextureList> sets;
  // One set is added per link, whatever the lookup returns, so that set i always belongs to link
  // i.
  for (const auto& link : imageLinks)
    sets.push_back(framesSource == 0 ? document->GetTextures(link->Key())
                                     : document->GetModuleImageTextures(link->Key()));
  textureSets = std::move(sets);
  std::shared_ptr<Effect> made = document->GetEffect(effectLink.Key(), EffectFamily());
  // Without an effect this stays null, which makes CanComposite false and turns off the paths that
  // need the canvas.
  effect = made ? std::make_shared<DeviceEffect>(std::move(made)) : nullptr;
}

bool TQ_TexParticleGenerator::NeedsBackground() const {
  const int32_t mode = blendMode.value;
  // The other modes are composited from the canvas layer alone, so they need no copy of the
  // picture.
  return (mode == kBlendScreen || mode == kBlendColorDodge) && CanComposite();
}

void TQ_TexParticleGenerator::CreateCanvas() {
  TQ_DocResManager* document = CurrentDocument();
  if (!document) return;
  canvas = &document->GetCanvasByGuid(canvasKey);
  const gfx::D3DSURFACE_DESC back = GetBackBufferDesc();
  canvas->Create(int32_t(back.Width), int32_t(back.Height));
}

void TQ_TexParticleGenerator::PrepareAhead() {
  if (!CanComposite()) return;
  PreLoadTarget(canvas->current);
  // The canvas has two targets, so this index is the one not in use: 1 when the current one is 0,
  // and the reverse.
  if (DrawsGlowLayers()) PreLoadTarget(canvas->textures[(canvas->index + 1) % 2]);
}

bool TQ_TexParticleGenerator::CanvasReady() const { return canvas && canvas->current; }

TextureRef TQ_TexParticleGenerator::Frame(size_t i) const {
  return i < textureSets.size() ? textureSets[i].Current() : nullptr;
}

void TQ_TexParticleGenerator::StepFrames(float total, bool forward) {
  // Only picture 0 is animated here; further sets stay at their current frame.
  if (!textureSets.empty()) textureSets[0].Step(total, forward, false);
}

void TQ_TexParticleGenerator::ClearCanvas(TQ_2D_Light& renderer, uint32_t colour) {
  if (gfx::Device* d = renderer.Device()) d->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, colour, 1.0f, 0);
}

void TQ_TexParticleGenerator::BlendThroughMask(TQ_2D_Light& renderer, TQ_ParticlesObj& object,
                                               const TextureRef& texture) {
  if (effect && CanvasReady()) {
    effect->SetTechnique("BlendMask");
    // The view is pushed after the canvas becomes the target and popped once it is released, so
    // FinishBlend draws with the caller's view onto the caller's target.
    canvas->Begin();
    renderer.PushView(canvas->width, canvas->height, FitTarget);
    ClearCanvas(renderer, 0x00000000);
    // Without a picture the canvas stays empty, and the blend still gives
    // back the picture drawn so far.
    if (texture) {
      effect->SetTexture("Texture1", texture);
      object.DrawRow(renderer, 0, effect.get());
    }
    canvas->End(false);
    renderer.PopView();
    FinishBlend(renderer, CanvasRows::kAdded);
    return;
  }
  if (!texture) return;
  // Without an effect or canvas the blend mode has no influence: the row is drawn with the texture
  // on stage 0.
  if (gfx::Device* d = renderer.Device()) d->SetTexture(0, texture);
  object.DrawRow(renderer, 0, nullptr);
}

void TQ_TexParticleGenerator::DrawSprites(TQ_2D_Light& renderer, TQ_ParticlesObj& object) {
  const TextureRef texture = Frame(0);
  if (!texture) return;
  if (gfx::Device* d = renderer.Device()) d->SetTexture(0, texture);
  object.DrawRow(renderer, 0, effect.get());
}

// Dereferences the canvas and the effect unchecked, so callers must make sure of both first.
void TQ_TexParticleGenerator::FinishBlend(TQ_2D_Light& renderer, CanvasRows rows) {
  const TextureRef layer = canvas->current;
  effect->SetFloat("JoinedCanvas", rows == CanvasRows::kJoined ? 1.0f : 0.0f);
  switch (blendMode.value) {
    case kBlendScreen:
    case kBlendColorDodge:
      effect->SetTechnique(blendMode.value == kBlendScreen ? "Blend_ScreenTex" : "Blend_ColorDodgeTex");
      // Screen and colour dodge combine two inputs, the picture so far and the layer; the modes
      // below pass the layer only.
      effect->SetTexture("Texture1", renderer.GetCurrentTarget());
      effect->SetTexture("Texture2", layer);
      break;
    case kBlendSum:
      effect->SetTechnique("Blend_SumTex");
      effect->SetTexture("Texture1", layer);
      break;
    default:  // a stored mode we do not know would leave the sprite technique to wipe the picture
      effect->SetTechnique("CommonTex");
      effect->SetTexture("Texture1", layer);
      break;
  }
  renderer.DrawTexStrip(renderer.GetScreenQuad(), effect.get());
}

// Both layers are filled under one pushed view, then combined in a single pass over the screen.
// The cover collects where the drawn quads land, so that this pass can be limited to them.
void TQ_TexParticleGenerator::DrawGlowLayers(TQ_2D_Light& renderer, TQ_ParticlesObj& object,
                                             std::initializer_list<LayerRow> cores,
                                             std::initializer_list<LayerRow> glows) {
  CanvasCover cover(uint32_t(canvas->width), uint32_t(canvas->height));
  auto draw = [&](std::initializer_list<LayerRow> rows) {
    for (const LayerRow& r : rows) {
      // A row left out here does not widen the cover either.
      if (!r.picture) continue;
      effect->SetTexture("Texture1", r.picture);
      object.DrawRow(renderer, r.row, effect.get());
      if (gfx::Device* d = renderer.Device())
        cover.Add(object.RowVertices(r.row), renderer.Context().WorldViewProj(object.RowBuffer(r.row).node.world),
                  d->GetViewport());
    }
  };
  effect->SetTechnique("BlendMask_Max");
  canvas->Begin();
  renderer.PushView(canvas->width, canvas->height, FitTarget);
  ClearCanvas(renderer, 0x00000000);
  draw(cores);
  // Moves to the second target, which needs its own clear, as the first one covered only the
  // cores' target.
  canvas->Select((canvas->index + 1) % 2);
  ClearCanvas(renderer, 0x00000000);
  draw(glows);
  // The glows were drawn last, so the layer handed back is theirs; the cores are in the other
  // target, bound below as Texture3.
  const TextureRef glowLayer = canvas->End(false);
  renderer.PopView();
  effect->SetTechnique("Main");
  effect->SetTexture("Texture1", renderer.GetCurrentTarget());
  effect->SetTexture("Texture2", glowLayer);
  effect->SetTexture("Texture3", canvas->textures[(canvas->index + 1) % 2]);
  // Away from every quad both layers read nothing: there the picture is written as it was.
  const std::optional<UvBox> box = cover.Box(0.0f);
  // A named object, so that the hint is still in force during the draw below. Without a box no
  // rectangle is given.
  const gfx::ScopedDrawBounds hint(renderer.Device(), box ? ScreenQuadCoverRect(renderer, *box) : std::nullopt, true);
  renderer.DrawTexStrip(renderer.GetScreenQuad(), effect.get());
}

}  // namespace zor
