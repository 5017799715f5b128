/*
 * Holds what image effects share: stored parameters, a loaded effect, a mask texture and the
 * drawing of both. CreateRenderObject clones the effect into a brush and sets up the clone's
 * device objects; after that the brush calls Render, and the helpers here fill in shader values
 * and draw either the screen quad or a grid over the effect's own quad. The box covered by the
 * mask is kept beside its texture and used to narrow draws to the pixels the mask can touch.
 * Device objects must exist before any draw helper runs, as these use the effect directly.
 */
#include "fx/base/fx_constructor.h"

#include <cmath>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/noise/noise.h"
#include "platform/device/device.h"
#include "player/device/quad_rect.h"
#include "player/document/doc_res_manager.h"
#include "player/document/view_settings.h"
#include "player/render/device_effect.h"
#include "player/render/slide_renderer.h"

namespace zor {

TQ_FX_Constructor::TQ_FX_Constructor(const TQ_FX_Constructor& source)
    : TQ_ABObj_Constructor(source),
      speed(source.speed),
      mode(source.mode),
      effectFile(source.effectFile),
      scale(source.scale),
      quadOption(source.quadOption),
      phase(source.phase),
      maskGuid(source.maskGuid),
      maskName(source.maskName),
      maskFlag(source.maskFlag),
      offset(source.offset),
      effect(source.effect),
      mask_texture_(source.mask_texture_),
      mask_cover_(source.mask_cover_) {
  // The quad and grid are copied by their own CopyFrom, whereas the effect is a shared pointer: a
  // clone uses the same effect object as its source until its own CreateDeviceObjects replaces it.
  quad.CopyFrom(source.quad);
  grid.CopyFrom(source.grid);
}

// ---- stored form ----

void TQ_FX_Constructor::Load(TQ_IOF_Archive& archive, uint32_t version) {
  speed.LoadNotifying(archive);
  mode.LoadRaw(archive);
  archive.ReadGuid(maskGuid);
  archive.Read(maskName);
  archive.Read(maskFlag);
  ReadFileLink(archive, effectFile);
  // Each version check guards the fields that version brings, in stream order. A version 2 record
  // has a scale but no quad, and the quad and its option then keep the values they already had.
  if (version >= 2) scale.LoadNotifying(archive);
  if (version >= 3) {
    quad.Load(archive);
    quadOption.LoadRaw(archive);
  }
  // Unlike the other optional fields, the phase is reset when the record lacks it, so loading into
  // a used object leaves no old phase behind.
  if (version >= 4)
    phase.LoadNotifying(archive);
  else
    phase.SetValue(0);
  TQ_ABObj_Constructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_FX_Constructor::Save(TQ_IOF_Archive& archive) const {
  // All fields are written without condition, in the order Load reads them. Load takes the full
  // set only from version 4 up, so the stored version and this order have to change together with
  // Load.
  archive.WriteLevelHeader(kStoredName, kVersion);
  speed.Save(archive);
  mode.Save(archive);
  archive.WriteGuid(maskGuid);
  archive.Write(maskName);
  archive.Write(maskFlag);
  WriteFileLink(archive, effectFile);
  scale.Save(archive);
  quad.Save(archive);
  quadOption.Save(archive);
  phase.Save(archive);
  return TQ_ABObj_Constructor::Save(archive);
}

// ---- assignment ----

void TQ_FX_Constructor::AssignFrom(const TQ_FX_Constructor& other) {
  // Parameters are assigned through AssignNotifying so that their listeners hear of the change;
  // the mask fields below are plain values.
  AssignNotifying(speed, other.speed);
  AssignNotifying(mode, other.mode);
  AssignNotifying(effectFile, other.effectFile);
  AssignNotifying(scale, other.scale);
  AssignQuadParams(other);
  AssignNotifying(phase, other.phase);
  maskGuid = other.maskGuid;
  maskName = other.maskName;
  maskFlag = other.maskFlag;
  mask_texture_ = other.mask_texture_;
  // The cover box describes the texture assigned just before it. Copying one without the other
  // would limit draws to the wrong pixels.
  mask_cover_ = other.mask_cover_;
  offset = other.offset;
  effect = other.effect;
  grid.AssignFrom(other.grid);
}

void TQ_FX_Constructor::AssignQuadParams(const TQ_FX_Constructor& other) {
  for (size_t i = 0; i < quad.corners.size(); ++i) AssignNotifying(quad.corners[i], other.quad.corners[i]);
  // The corners were assigned one by one; this tells the listeners of the quad as a whole, once
  // all four are in place.
  quad.NotifyListeners(nullptr);
  AssignNotifying(quadOption, other.quadOption);
}

// Changes only the key. The effect in use stays until CreateDeviceObjects loads by the new key.
void TQ_FX_Constructor::SetModuleEffect(int32_t id) { effectFile.SetKey({u"common_res.dll", id}); }

// ---- render object and device objects ----

void TQ_FX_Constructor::Restart() { speed.Restart(); }

std::unique_ptr<TQ_ABObj> TQ_FX_Constructor::CreateRenderObject() const {
  // The brush owns a clone, and the device objects are made on that clone, so this object is left
  // unchanged.
  auto brush = std::make_unique<TQ_BrushObj>(Clone());
  TextureRef mask;
  if (TQ_DocResManager* document = CurrentDocument()) mask = document->GetTextureByGuid({maskGuid, maskName, maskFlag});
  brush->Effect().CreateDeviceObjects(mask);
  return brush;
}

void TQ_FX_Constructor::CreateDeviceObjects(const TextureRef& mask) {
  std::shared_ptr<Effect> loaded;
  if (TQ_DocResManager* document = CurrentDocument()) loaded = document->GetEffect(effectFile.Key(), EffectFamilyName());
  // Without a current document, or when it returns no effect, the member becomes null rather than
  // keeping the previous effect.
  effect = loaded ? std::make_shared<DeviceEffect>(std::move(loaded)) : nullptr;
  // Has to come before ExpectDrawsWithout, which looks at the mask to decide whether "Mask" counts
  // as missing.
  SetMaskTexture(mask);
  // Every draw binds the mask the effect holds as "Mask": without one its
  // programs made ahead are those for an unset mask too.
  ExpectDrawsWithout(MissingPictures());
}

// The list is taken by value because "Mask" may be appended to it. A null effect, or one that is
// not a DeviceEffect, fails the cast and is skipped.
void TQ_FX_Constructor::ExpectDrawsWithout(std::vector<std::string_view> textures) const {
  auto* loaded = dynamic_cast<DeviceEffect*>(effect.get());
  if (!loaded) return;
  if (!mask_texture_) textures.push_back("Mask");
  loaded->Get().ExpectDrawsWithout(textures);
}

// The result holds views of the names passed in, not copies, so those names must outlive it;
// string literals do.
std::vector<std::string_view> TQ_FX_Constructor::Missing(
    std::initializer_list<std::pair<std::string_view, TextureRef>> pictures) {
  std::vector<std::string_view> missing;
  for (const auto& [name, picture] : pictures)
    if (!picture) missing.push_back(name);
  return missing;
}

void TQ_FX_Constructor::SetMaskTexture(const TextureRef& texture) {
  mask_texture_ = texture;
  // The box is worked out once, when the texture is set. If the mask's pixels change later, this
  // must be called again.
  mask_cover_ = texture ? MaskCoverBox(*texture) : std::nullopt;
}

void TQ_FX_Constructor::MakeGrid() {
  grid.Create(2, 2);
  UpdateMaskQuad();
}

void TQ_FX_Constructor::UpdateMaskQuad() {
  // Only effects that called MakeGrid have a buffer to fill; for the others this does nothing.
  if (!grid.vertices.buffer) return;
  const Vec2 view = DocumentViewSize();
  WorldTexturedVertex corners[4];
  for (size_t i = 0; i < 4; ++i) {
    const Vec3& c = quad.corners[i].value;
    // Texture coordinates follow from the corner's place in the document's view: (480, 270) in a
    // 1920 x 1080 view gives (0.25, 0.25). A corner outside the view gets coordinates outside 0 to
    // 1.
    corners[i] = {c.x, c.y, c.z, c.x / view.x, c.y / view.y};
  }
  grid.FillBilinear(corners[0], corners[1], corners[2], corners[3]);
}

// ---- time ----

void TQ_FX_Constructor::Update(float time) { speed.Advance(time); }

float TQ_FX_Constructor::Wave(int32_t type) const {
  const float t = phase.result + speed.totalTime;
  switch (type) {
    case 2: {
      // A triangle wave in step with the sine of type 3: t = 0 gives a = 0.25 and the result 0, a
      // quarter period gives a = 0.5 and 1, half a period folds 0.75 back to 0.25 and gives 0
      // again.
      float a = t / 6.2831855f + 0.25f;
      // Subtracting the floor, rather than truncating, also brings a negative time into the range
      // 0 to 1.
      a -= std::floor(a);
      if (a > 0.5f) a = 1.0f - a;
      return (a - 0.25f) * 4.0f;
    }
    case 3:
      return std::sin(t);
    case 4:
      return float(ValueNoise1D(3, 50.0 * double(t), 75.0, 0.5));
    case 5:
      // This sum is not confined to -1 to 1: it starts at 0.6 for t = 0, peaks near 0.81 and falls
      // to -1.6 at three quarters of a period.
      return 0.6f * std::sin(2.0f * t + 1.5707964f) + std::sin(t);
    default:
      return 0.0f;
  }
}

float TQ_FX_Constructor::Swing(int32_t waveType, float maximum, float minimum, float type0, float type1) const {
  // Maps a wave of -1 to 1 onto -minimum to maximum, so minimum is the reach below zero: with
  // maximum 10 and minimum 4 the result is wave * 7 + 3, from -4 to 10. A type Wave does not know
  // yields 0 there and so the midpoint, 3. Type 5 can go below -minimum.
  if (waveType >= 2) return Wave(waveType) * (maximum + minimum) / 2 + (maximum - minimum) / 2;
  // Below 2 there is no motion: 0 picks type0, and 1 or a negative type picks type1.
  return waveType == 0 ? type0 : type1;
}

float TQ_FX_Constructor::Visibility() const {
  const ZOR_Timing* timeline = Timeline();
  // An effect without a timeline counts as fully visible.
  return timeline ? timeline->GetValue() : 1.0f;
}

// ---- sizes ----

Vec2 TQ_FX_Constructor::PictureSize(TQ_2D_Light& renderer) {
  return {DivisorSize(float(renderer.GetPictureWidth())), DivisorSize(float(renderer.GetPictureHeight()))};
}

float TQ_FX_Constructor::PictureAspect(TQ_2D_Light& renderer) {
  // Only the height goes through DivisorSize. A picture of zero width has an aspect of 0, so code
  // that divides by the aspect must guard it, as SetCommonParams does.
  return float(renderer.GetPictureWidth()) / DivisorSize(float(renderer.GetPictureHeight()));
}

Vec2 TQ_FX_Constructor::ViewSize(TQ_2D_Light& renderer) {
  const Vec2 picture = renderer.Context().pictureSize;
  return {DivisorSize(picture.x), DivisorSize(picture.y)};
}

Vec2 TQ_FX_Constructor::DocumentViewSize() {
  const DocViewSettings& view = CurrentViewSettings();
  return {DivisorSize(float(view.pictureWidth)), DivisorSize(float(view.pictureHeight))};
}

// ---- shared draws ----

Vec2 TQ_FX_Constructor::MaskPosition(TQ_2D_Light& renderer) const {
  const Vec2 picture = PictureSize(renderer);
  // The offset is in pixels and the result in texture coordinates with the sign turned: an offset
  // of 192 on a picture 1920 wide gives -0.1.
  return {-offset.x / picture.x, -offset.y / picture.y};
}

void TQ_FX_Constructor::SetMaskPosition(TQ_2D_Light& renderer) {
  const Vec2 position = MaskPosition(renderer);
  effect->SetFloatArray("mask_position", &position.x, 2);
}

void TQ_FX_Constructor::SetCommonParams(TQ_2D_Light& renderer) {
  const float aspect = PictureAspect(renderer), s = DivisorSize(scale.result);
  // The last two values are the reciprocals of the first two. A 2000 x 1000 picture with scale 4
  // gives 0.5, 0.25, 2 and 4.
  const float scales[4] = {aspect / s, 1.0f / s, scale.result / DivisorSize(aspect), scale.result};
  effect->SetFloatArray("Scale", scales, 4);
  effect->SetTexture("Mask", mask_texture_);
  effect->SetTexture("Background", renderer.GetCurrentTarget());
  // Any mode other than kOverPicture, including an unknown stored one, takes the full-screen
  // technique.
  effect->SetTechnique(mode.value == kOverPicture ? "Main" : "MainFX");
}

void TQ_FX_Constructor::RenderDefault(TQ_2D_Light& renderer) { RenderDefault(renderer, renderer.GetCurrentTarget()); }

void TQ_FX_Constructor::RenderDefault(TQ_2D_Light& renderer, const TextureRef& background) {
  const float aspect = PictureAspect(renderer), s = DivisorSize(scale.result);
  effect->SetTechnique(mode.value == kOverPicture ? "Main" : "MainFX");
  SetMaskPosition(renderer);
  const float scales[2] = {aspect / s, 1.0f / s};
  effect->SetFloatArray("Scale", scales, 2);
  effect->SetTexture("Mask", mask_texture_);
  effect->SetTexture("Background", background);
  // The hint is a scoped object and has to stay alive until the draw below is done, hence the
  // named variable.
  const gfx::ScopedDrawBounds bounds = MaskedScreenQuadHint(renderer);
  renderer.DrawTexStrip(renderer.GetScreenQuad(), effect.get());
}

gfx::ScopedDrawBounds TQ_FX_Constructor::MaskedScreenQuadHint(TQ_2D_Light& renderer) const {
  // The last argument is true for full-screen modes, whose pixels outside the bounds must still be
  // written; over the picture they can simply be left out.
  return gfx::ScopedDrawBounds(renderer.Device(), MaskedScreenQuadBounds(renderer), mode.value != kOverPicture);
}

std::optional<gfx::D3DRECT> TQ_FX_Constructor::MaskedScreenQuadBounds(TQ_2D_Light& renderer) const {
  const PictureQuad& quad = renderer.GetScreenQuad();
  // StripTriangles describes a strip of two triangles, so bounds for any other shape would be
  // wrong. Nullopt means no hint, and the whole quad is drawn.
  if (quad.primitiveType != gfx::D3DPT_TRIANGLESTRIP || quad.primitiveCount != 2) return std::nullopt;
  return MaskedMeshBounds(renderer, quad, StripTriangles());
}

std::optional<gfx::D3DRECT> TQ_FX_Constructor::MaskedGridBounds(TQ_2D_Light& renderer) const {
  if (!grid.indices) return std::nullopt;
  const std::vector<uint8_t>& indices = grid.indices->Bytes();
  // A triangle takes three 16-bit indices, 6 bytes, so eight triangles take 48. The minimum keeps
  // the span inside the buffer if the count asks for more.
  return MaskedMeshBounds(renderer, grid, {indices.data(), std::min(indices.size(), size_t(grid.triangleCount) * 6)});
}

std::optional<gfx::D3DRECT> TQ_FX_Constructor::MaskedMeshBounds(TQ_2D_Light& renderer, const QuadMesh& mesh,
                                                                std::span<const uint8_t> triangles) const {
  gfx::Device* device = renderer.Device();
  const RenderContext* context = CurrentRenderContext();
  const gfx::VertexBuffer* vertices = mesh.vertices.buffer.get();
  // Bounds are given only if the mask alone decides, at each pixel's own position, where the
  // effect shows. The vertex format is checked because the raw bytes are handed on to be read as
  // WorldTexturedVertex. Giving up here costs speed, not correctness.
  if (!mask_texture_ || !mask_cover_ || !ReadsMaskAtOwnPixel() || !device || !context || !vertices ||
      vertices->Fvf() != WorldTexturedVertex::kFvf)
    return std::nullopt;
  // "Main" sets the blend factors alone: an operation other than a plain sum,
  // or alpha blended apart, could change a pixel it writes with alpha 0. A
  // full-screen mode's outside variant writes what the shader would, however
  // it is blended.
  if (mode.value == kOverPicture &&
      (!MainGatedByMask() || renderer.PassOverridesBlending() ||
       device->GetRenderState(gfx::D3DRS_BLENDOP) != gfx::D3DBLENDOP_ADD ||
       device->GetRenderState(gfx::D3DRS_SEPARATEALPHABLENDENABLE) != 0))
    return std::nullopt;
  // Uses the same MaskPosition that SetMaskPosition sends to the shader. If one were changed
  // without the other, the bounds would cut off visible parts of the mask.
  return MeshCoverRect(*mask_cover_, MaskPosition(renderer), vertices->Bytes(), triangles,
                       context->WorldViewProj(mesh.node.world), device->GetViewport());
}

bool TQ_FX_Constructor::MainFxRedrawsWholeFrame() const {
  // Outside its hinted bounds a full-screen draw goes through its outside
  // variant (MaskedScreenQuadHint), so the hint leaves no pixel out.
  return effect && mode.value != kOverPicture && effect->TechniqueReplaces("MainFX");
}

void TQ_FX_Constructor::DrawMainOrFX(TQ_2D_Light& renderer) {
  // Sets only the mask position and the technique. Scale, mask and background must already be on
  // the effect, for example through SetCommonParams.
  SetMaskPosition(renderer);
  if (mode.value != kOverPicture) {
    effect->SetTechnique("MainFX");
    const gfx::ScopedDrawBounds bounds = MaskedScreenQuadHint(renderer);
    renderer.DrawTexStrip(renderer.GetScreenQuad(), effect.get());
    return;
  }
  // Must precede the bounds below, which are computed from the grid's world matrix. An effect that
  // does not follow the offset keeps the matrix it had.
  if (FollowsOriginOffset()) grid.node.world = grid.node.local = MatrixTranslation(offset.x, offset.y, offset.z);
  effect->SetTechnique("Main");
  // Over the picture only the grid is drawn, so an effect that never made one draws nothing in
  // this mode.
  if (!grid.vertices.buffer) return;
  const gfx::ScopedDrawBounds bounds(renderer.Device(), MaskedGridBounds(renderer));
  renderer.DrawIndexedTexMesh(grid, effect.get());
}

// ---- brush ----

TQ_BrushObj::TQ_BrushObj(std::unique_ptr<TQ_FX_Constructor> effect)
    : TQ_ABObj(std::move(effect)), effect_(static_cast<TQ_FX_Constructor*>(&Constructor())) {}

void TQ_BrushObj::Draw(TQ_2D_Light& renderer) { effect_->Render(renderer); }

void TQ_BrushObj::Render(TQ_2D_Light& renderer, int32_t& passCounter) {
  // The pass is switched before drawing so that the effect lands in the new target. NeedsPass
  // predicts this switch, so a change to this condition has to be made there too.
  if (effect_->UsesFullScreenTechnique() && effect_->WantsOwnPass())
    renderer.SwitchPass(passCounter, effect_->ClearPassTarget());
  Draw(renderer);
}

int32_t TQ_BrushObj::NeedsPass() const {
  // A pass that neither the brush nor the renderer would open (a stored mode
  // above 2, say) is not counted: the frame would never leave its off-screen
  // targets, and every later frame with it.
  const TQ_FX_Constructor& fx = *effect_;
  // A pass counts whether this brush opens it through Render or it is needed because the effect
  // reads the composed background.
  const bool opened = fx.WantsOwnPass() || fx.ReadsComposedBackground();
  return IsActive() && fx.UsesFullScreenTechnique() && opened ? 1 : 0;
}

}  // namespace zor
