/*
 * Shows the composed slide inside a glass ball on a stand, in front of a gradient or a picture.
 * MapPicture fits the backdrop to the view and measures the ball from that fit, and UpdateCamera
 * repeats it each frame before working out the spin. DrawBorders then pops the slide and paints in
 * layers: backdrop, refracted ball, shade, gloss, a mask that restores the backdrop around the
 * circle, and the stand. The layers share the device's two texture stages and the member
 * textureMatrix, so their order and the state changes between them matter.
 */
#include "fx/renderers/glass_ball_light.h"

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "fx/renderers/bump_stages.h"
#include "fx/renderers/bump_vertex.h"
#include "fx/renderers/glass_ball_maps.h"
#include "fx/renderers/renderer_math.h"
#include "platform/device/device.h"
#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"

namespace zor {
namespace {

using gfx::Device;

constexpr char16_t kModule[] = u"common_res.dll";
constexpr int64_t kShadeId = 58, kGlossId = 59, kStandId = 184, kBackdropId = 5;
constexpr uint32_t kBarColour = 0xFF000000u;
// How far the hemisphere's slopes bend the picture, across and down.
constexpr std::array<float, 4> kBallBumpMatrix = {0.2f, 0, 0, 0.25f};

// The ball: a 512-unit square; the stand below it. First coordinates span the
// texture, the second set is made from camera-space positions.
constexpr BumpVertex kBallCorners[4] = {{-256, -256, 0, 0, 1, 0, 0},
                                        {-256, 256, 0, 0, 0, 0, 0},
                                        {256, -256, 0, 1, 1, 0, 0},
                                        {256, 256, 0, 1, 0, 0, 0}};
// The stand's top edge at -185.6 lies above the ball square's lower edge at -256, so the two
// overlap by about 70 units. The stand is drawn last and covers the ball there.
constexpr BumpVertex kStandCorners[4] = {{-230.4f, -372.19293f, 0, 0, 1, 0, 0},
                                         {-230.4f, -185.61412f, 0, 0, 0, 0, 0},
                                         {232.9f, -372.19293f, 0, 1, 1, 0, 0},
                                         {232.9f, -185.61412f, 0, 1, 0, 0, 0}};

// Returns false when the buffer can't be created or locked; the quad then has no usable corners.
bool FillQuad(QuadVB& vb, const BumpVertex (&corners)[4]) {
  if (!vb.Create(4, sizeof(BumpVertex), BumpVertex::kFvf)) return false;
  BumpVertex* v = vb.Lock<BumpVertex>();
  if (!v) return false;
  for (int i = 0; i < 4; ++i) v[i] = corners[i];
  vb.Unlock();
  return true;
}

// FromSize gives the rectangle's size, and the loop shifts all its corners to the rectangle's
// position.
QuadRect RectQuad(const RectF& r) {
  QuadRect q = QuadRect::FromSize(r.width, r.height);
  for (QuadCorner& c : q.c) {
    c.x += r.x;
    c.y += r.y;
  }
  return q;
}

// Without a document the result is an empty TextureInfo, so the layer's texture is null and
// DrawBorders leaves that layer out.
TextureInfo FirstTextureOf(TQ_DocResManager* document, const TQ_ImageFileLink& link) {
  return document ? FirstTexture(document->GetTextures(link.Key())) : TextureInfo{};
}

// A pre-transformed textured quad, blending and stages left as the caller set them.
void DrawAsIs(Device& d, const TexturedQuad& quad) {
  d.SetTexture(0, quad.texture);
  d.SetFVF(ScreenTexturedVertex::kFvf);
  d.SetStreamSource(0, quad.vertices.buffer, 0, sizeof(ScreenTexturedVertex));
  d.DrawPrimitive(quad.primitiveType, 0, quad.primitiveCount);
}

}  // namespace

TQ_GlassBallLight::TQ_GlassBallLight()
    : shadeImage(LinkKey{kModule, kShadeId}),
      glossImage(LinkKey{kModule, kGlossId}),
      standImage(LinkKey{kModule, kStandId}),
      backdropImage(LinkKey{kModule, kBackdropId}) {}

// ---- stored form ----

void TQ_GlassBallLight::Load(TQ_IOF_Archive& archive, uint32_t version) {
  for (TQ_ImageFileLink* link : {&shadeImage, &glossImage, &standImage, &backdropImage}) ReadFileLink(archive, *link);
  uint32_t speed = 0;
  archive.Read(speed);
  // Version 1 speeds are mapped to a narrower range in whole numbers: 0 becomes 33, 50 becomes 100
  // / 3 + 33 = 66, and 100 becomes 200 / 3 + 33 = 99.
  if (version < 2) {
    spinSpeed.value = 2 * speed / 3 + 33;
    spinSpeed.NotifyListeners(nullptr);
  } else {
    spinSpeed.SetValue(speed);
  }
  // The position is stored as two plain numbers, x then y, and put together before it is assigned.
  BallOffset offset;
  archive.Read(offset.x);
  archive.Read(offset.y);
  ballPosition.value = offset;
  ballSize.LoadRaw(archive);
  lens.LoadRaw(archive);
  showShade.LoadRaw(archive);
  showGloss.LoadRaw(archive);
  showStand.LoadRaw(archive);
  backdropMode.LoadRaw(archive);
  spinMode.LoadRaw(archive);
  gradientTop.LoadRaw(archive);
  gradientBottom.LoadRaw(archive);
  TQ_2D_Light::Load(archive, archive.ReadLevelHeader());
}

bool TQ_GlassBallLight::Save(TQ_IOF_Archive& archive) const {
  // Written in the order Load reads, with the base level last. The speed goes out as it stands,
  // since the version 1 mapping is not applied to files of the current version.
  archive.WriteLevelHeader(kStoredName, kVersion);
  for (const TQ_ImageFileLink* link : {&shadeImage, &glossImage, &standImage, &backdropImage})
    WriteImageLink(archive, *link);
  spinSpeed.Save(archive);
  archive.Write(ballPosition.value.x);
  archive.Write(ballPosition.value.y);
  ballSize.Save(archive);
  lens.Save(archive);
  showShade.Save(archive);
  showGloss.Save(archive);
  showStand.Save(archive);
  backdropMode.Save(archive);
  spinMode.Save(archive);
  gradientTop.Save(archive);
  gradientBottom.Save(archive);
  return TQ_2D_Light::Save(archive);
}

// ---- views ----

void TQ_GlassBallLight::PushView(int32_t width, int32_t height, FitMode mode) {
  // The flag of the outer view is kept on a stack so that views can nest: after two pushes the
  // flag is true, after one pop still true, and after the second it is back at its first value.
  viewPushedStack.push(viewPushed);
  viewPushed = true;
  TQ_2D_Light::PushView(width, height, mode);
}

void TQ_GlassBallLight::PopView() {
  // A pop without a matching push leaves the flag alone, but the base's pop still runs.
  if (!viewPushedStack.empty()) {
    viewPushed = viewPushedStack.top();
    viewPushedStack.pop();
  }
  TQ_2D_Light::PopView();
}

Vec2 TQ_GlassBallLight::FrameSize() const {
  // Inside a pushed view the frame is the view cut to whole pixels, so a width of 320.7 counts as
  // 320; otherwise it is the whole back buffer.
  if (viewPushed) {
    const RectF view = viewQuad.Rect();
    return {float(TruncToInt(view.width)), float(TruncToInt(view.height))};
  }
  const DeviceRecord& record = CurrentDeviceRecord();
  return {float(record.backBufferWidth), float(record.backBufferHeight)};
}

// ---- device objects ----

void TQ_GlassBallLight::CreateDeviceObjects() {
  TQ_2D_Light::CreateDeviceObjects();
  TQ_DocResManager* document = Document();
  shadeTexture = FirstTextureOf(document, shadeImage).texture;
  glossTexture = FirstTextureOf(document, glossImage).texture;
  standTexture = FirstTextureOf(document, standImage).texture;
  bumpTexture = MakeGlassBallBumpTexture();
  // The gradient is baked from the two colours as they stand at this moment.
  gradientTexture = MakeGlassBallGradientTexture(gradientTop.value, gradientBottom.value);
  maskTexture = MakeGlassBallMaskTexture();
  QuadRect full;
  full.SetFullBackBuffer();
  // The quad starts with the gradient; with a backdropMode of 1 the backdrop picture replaces it
  // below. The scroll quads get their texture when they are drawn.
  backdropQuad.SetTexturedRect(gradientTexture, full);
  for (TexturedQuad& quad : scrollQuads) quad.SetTexturedRect(nullptr, full);
  for (QuadMesh& bar : bars) bar.SetScreenColoredRect(full, kBarColour);
  // A failure here ends the set-up before the transforms, the backdrop picture and the first
  // mapping.
  if (!FillQuad(ballQuad, kBallCorners) || !FillQuad(standQuad, kStandCorners)) return;
  if (gfx::Device* d = this->Device()) {
    // These are starting values with a 45 degree field of view; SetBallProjection replaces all
    // three before the ball is drawn.
    d->SetTransform(gfx::D3DTS_WORLD, MatrixScaling(0.5f, 0.5f, 0.5f));
    d->SetTransform(gfx::D3DTS_VIEW, MatrixLookAtLH({0, 0, -2001}, {0, 0, 0}, {0, 1, 0}));
    d->SetTransform(gfx::D3DTS_PROJECTION, MatrixPerspectiveFovLH(0.7853982f, 1, 1, 3000));
  }
  // Both the fit mode and the backdrop's size must be known before MapPicture below, which fits
  // the backdrop with them.
  ballFitMode = backdropMode.value == 1 ? FitContain : FitCover;
  backdrop = FirstTextureOf(document, backdropImage);
  if (backdropMode.value == 1) backdropQuad.texture = backdrop.texture;
  MapPicture(viewQuad);
}

// Set with the slide's draw states, so that a rehearsal of the frame
// (TQ_SlideContainer::RehearseFrame) draws in the states the slide's
// activation sets.
void TQ_GlassBallLight::SetDrawStates() {
  TQ_2D_Light::SetDrawStates();
  gfx::Device* d = this->Device();
  if (!d) return;
  d->SetSamplerState(1, gfx::D3DSAMP_ADDRESSU, gfx::D3DTADDRESS_WRAP);
  d->SetSamplerState(1, gfx::D3DSAMP_ADDRESSV, gfx::D3DTADDRESS_WRAP);
  d->SetSamplerState(1, gfx::D3DSAMP_MINFILTER, gfx::D3DTEXF_LINEAR);
  d->SetSamplerState(1, gfx::D3DSAMP_MAGFILTER, gfx::D3DTEXF_LINEAR);
  d->SetSamplerState(0, gfx::D3DSAMP_MINFILTER, gfx::D3DTEXF_LINEAR);
  d->SetSamplerState(0, gfx::D3DSAMP_MAGFILTER, gfx::D3DTEXF_LINEAR);
  d->SetSamplerState(0, gfx::D3DSAMP_MIPFILTER, gfx::D3DTEXF_LINEAR);
  // The bump texture on stage 0 shifts where stage 1 reads its own texture: a slope of 1 moves the
  // lookup by 0.2 across and 0.25 down, and a slope of -0.5 across moves it by -0.1.
  SetBumpMatrix(*d, 0, kBallBumpMatrix);
  SetStageFloat(*d, 0, gfx::D3DTSS_BUMPENVLSCALE, 1.0f);
  SetStageFloat(*d, 0, gfx::D3DTSS_BUMPENVLOFFSET, 0.0f);
  d->SetTextureStageState(0, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE);
  // Stage 1 outputs its own texture's colour in place of stage 0's. With its alpha operation
  // disabled, the alpha still comes from stage 0; the mask layer in DrawBorders relies on this
  // split.
  d->SetTextureStageState(1, gfx::D3DTSS_COLOROP, gfx::D3DTOP_SELECTARG1);
  d->SetTextureStageState(1, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE);
  d->SetTextureStageState(1, gfx::D3DTSS_COLORARG2, gfx::D3DTA_CURRENT);
  d->SetTextureStageState(1, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_DISABLE);
}

void TQ_GlassBallLight::OnLostDevice() {
  TQ_2D_Light::OnLostDevice();
  // After a scrolled frame these quads still refer to a render target, which must not be held
  // while the device is lost.
  for (TexturedQuad& quad : scrollQuads) quad.texture.reset();
}

// ---- mapping ----

void TQ_GlassBallLight::MapPicture(const QuadRect& quad) {
  TQ_2D_Light::MapPicture(quad);
  // The camera is borrowed for the backdrop here and handed back to the slide picture by the last
  // call. What is read from the context's view in between belongs to the backdrop, so the fit has
  // to be taken before that call.
  camera.ApplyToViewport(viewQuad, backdrop, ballFitMode, viewLock);
  const RectF view = viewQuad.Rect();
  const DeviceRecord& record = CurrentDeviceRecord();
  // The camera just mapped the backdrop in the ball's fit mode: the view's
  // fill matrix (a cover fit's scale about the centre) times its view matrix
  // gives the backdrop's own scale and offset.
  const RenderContextView& contextView = *Context().view;
  fit = FitBackdrop({float(backdrop.width), float(backdrop.height)}, {view.width, view.height},
                    {float(record.backBufferWidth), float(record.backBufferHeight)}, viewPushed,
                    contextView.fillAdjust * contextView.eyeView);
  backdropQuad.WriteCorners(RectQuad(fit.rect));
  for (int i = 0; i < 4; ++i) bars[i].SetScreenCorners(RectQuad(fit.bars[i]));
  // The ball is measured from the new fit, so this must follow FitBackdrop.
  metrics = MeasureBall(ballSize.value, lens.value, fit);
  // Leaves the slide picture mapped whole, so the camera keeps its size.
  camera.ApplyToViewport(viewQuad, screenQuad.pictureInfo, FitContain, viewLock);
}

void TQ_GlassBallLight::SetFitMode(FitMode mode) {
  // The ball follows the requested mode just when a backdrop picture is shown; the gradient covers
  // the view in each mode. The base gets the mode as requested either way.
  ballFitMode = backdropMode.value == 1 ? mode : FitCover;
  TQ_2D_Light::SetFitMode(mode);
  MapPicture(viewQuad);
}

bool TQ_GlassBallLight::CollectBoundRects(std::vector<RectF>& rects) {
  // The bounds are the whole view and not the picture's, because the backdrop and the ball are
  // drawn outside the flat picture as well.
  rects.push_back(viewQuad.Rect());
  return true;
}

// ---- frame ----

void TQ_GlassBallLight::UpdateCamera(float time) {
  TQ_2D_Light::UpdateCamera(time);
  // Mapped again each frame, after the base has updated the camera, so that the fit and the ball's
  // measures match the current view.
  MapPicture(viewQuad);
  if (spinMode.value == 0) {
    spinValue = 0;
    return;
  }
  // The spin is held outside this renderer, so its phase isn't reset by set-up here. Mode 0
  // returned above and leaves that phase untouched.
  GlassBallSpin& spin = SharedGlassBallSpin();
  spin.Advance(time, spinSpeed.result);
  if (spinMode.value == 1 || spinMode.value == 2) {
    // Modes 1 and 2 move the flat slide before it reaches the ball, so the ball's own turn stays
    // at zero.
    spinValue = 0;
    const float w = float(targets.width), h = float(targets.height);
    const std::array<Vec2, 2> spans = ScrollSpans(spinMode.value, spin.phase, w);
    // Each span holds a left and a right edge, while RectQuad wants a width: a span from -200 to
    // 600 becomes a rectangle at x = -200 that is 800 wide. The quads use the target's size
    // because they are drawn into a target, not into the view.
    for (int i = 0; i < 2; ++i) scrollQuads[i].WriteCorners(RectQuad({spans[i].x, 0, spans[i].y - spans[i].x, h}));
  } else if (spinMode.value == 3) {
    spinValue = SwingValue(spin.phase);
  }
}

// The argument is ignored, and the base gets 0 whatever the caller passes.
void TQ_GlassBallLight::DrawBackground(int32_t) { TQ_2D_Light::DrawBackground(0); }

BallCamera TQ_GlassBallLight::BallProjection(bool ballItself) const {
  BallView v;
  // Gathers the current view, picture and ball settings for MakeBallCamera and changes nothing
  // itself. It needs the fit and metrics of the last MapPicture and the spinValue of the last
  // UpdateCamera.
  v.frame = FrameSize();
  const RectF view = viewQuad.Rect();
  v.view = {view.width, view.height};
  v.picture = {float(screenQuad.pictureInfo.width), float(screenQuad.pictureInfo.height)};
  v.backdrop = {float(backdrop.width), float(backdrop.height)};
  v.backdropMode = backdropMode.value;
  v.ballX = ballPosition.value.x;
  v.ballY = ballPosition.value.y;
  v.lens = lens.value;
  v.spinValue = spinValue;
  return MakeBallCamera(v, fit, metrics, ballItself);
}

void TQ_GlassBallLight::SetBallProjection(bool ballItself) {
  gfx::Device* d = this->Device();
  if (!d) return;
  const BallCamera c = BallProjection(ballItself);
  // Kept in a member because the mask step in DrawBorders builds the backdrop's matrix from it.
  textureMatrix = c.texture;
  d->SetTransform(gfx::D3DTS_WORLD, c.world);
  d->SetTransform(gfx::D3DTS_VIEW, c.view);
  d->SetTransform(gfx::D3DTS_PROJECTION, c.projection);
  d->SetTransform(gfx::D3DTS_TEXTURE1, textureMatrix);
  d->SetTextureStageState(1, gfx::D3DTSS_TEXTURETRANSFORMFLAGS, gfx::D3DTTFF_COUNT2);
  // Stage 1 takes its coordinates from camera-space positions, run through the texture matrix, so
  // the second coordinate set in the vertices isn't used. DrawBorders switches this off again when
  // it is done.
  d->SetTextureStageState(1, gfx::D3DTSS_TEXCOORDINDEX, 1 | gfx::D3DTSS_TCI_CAMERASPACEPOSITION);
}

void TQ_GlassBallLight::DrawBallQuad(const QuadVB& quad, const TextureRef& texture) {
  gfx::Device* d = this->Device();
  if (!d) return;
  // Sets stage 0's texture and the vertices; the operations, blending and stage 1 stay as the
  // caller left them. It serves both the ball and the stand, which have the same layout of four
  // strip vertices.
  d->SetTexture(0, texture);
  d->SetFVF(BumpVertex::kFvf);
  d->SetStreamSource(0, quad.buffer, 0, sizeof(BumpVertex));
  d->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, 0, 2);
}

// Spin modes 1 and 2: the composed slide drawn twice, side by side, into the
// other target, so that it wraps around.
void TQ_GlassBallLight::DrawScrolledSlide() {
  // The device isn't tested here: DrawBorders has already returned when there is none.
  gfx::Device* d = this->Device();
  const TextureRef composed = NextTarget(true);
  for (TexturedQuad& quad : scrollQuads) {
    quad.texture = composed;
    DrawAsIs(*d, quad);
  }
}

void TQ_GlassBallLight::DrawBorders() {
  gfx::Device* d = this->Device();
  if (disabled.value != 0 || !d) {
    Context().DrawBorderBars();
    return;
  }
  // The composed slide and the backdrop are copied as they are.
  d->SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, 0);
  // By Direct3D 9's rules a stage whose first colour argument is its texture is skipped when no
  // texture is bound, so emptying stage 1 lets stage 0's colour through. The same step comes
  // before the shade and before the stand.
  d->SetTexture(1, nullptr);
  d->SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE);
  // The scrolling has to come before the pop, so that the popped picture is the wrapped slide.
  if (spinMode.value == 1 || spinMode.value == 2) DrawScrolledSlide();
  const TextureRef picture = PopTarget(false);
  DrawAsIs(*d, backdropQuad);

  // A layer whose texture is missing is left out.
  SetBallProjection(true);
  // The slide sits on stage 1 and the bump texture on stage 0, so the ball shows the slide bent by
  // the bump slopes. Blending is still off, and the full square is painted, corners included.
  d->SetTexture(1, picture);
  d->SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_BUMPENVMAP);
  d->SetTextureStageState(0, gfx::D3DTSS_COLORARG2, gfx::D3DTA_CURRENT);
  d->SetTextureStageState(0, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_DISABLE);
  if (picture) DrawBallQuad(ballQuad, bumpTexture);

  // The remaining layers use the projection for everything but the ball's picture. This also
  // resets textureMatrix, which the mask step needs as its starting point.
  SetBallProjection(false);
  d->SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, 1);
  d->SetRenderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
  d->SetRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
  d->SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_MODULATE);
  // The alpha comes straight from each layer's texture and drives the blending, so transparent
  // parts keep what lies beneath.
  d->SetTextureStageState(0, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, gfx::D3DTSS_ALPHAARG1, gfx::D3DTA_TEXTURE);
  d->SetTexture(1, nullptr);
  if (showShade.value != 0 && shadeTexture) DrawBallQuad(ballQuad, shadeTexture);
  if (showGloss.value != 0 && glossTexture) DrawBallQuad(ballQuad, glossTexture);

  // The mask: outside the circle the backdrop, read where it lies on screen.
  d->SetTexture(1, backdropQuad.texture);
  // Turns the matrix of the last SetBallProjection into one that finds the backdrop at its place
  // on screen. The mask's alpha then lays the backdrop over the square's corners; it follows the
  // shade and gloss so that their corners are covered too.
  textureMatrix = BackdropTextureMatrix(textureMatrix, fit, FrameSize());
  d->SetTransform(gfx::D3DTS_TEXTURE1, textureMatrix);
  if (maskTexture) DrawBallQuad(ballQuad, maskTexture);

  d->SetTexture(1, nullptr);
  // Drawn after the mask, which would otherwise paint the backdrop over the part of the stand that
  // reaches into the ball's square.
  if (showStand.value != 0 && standTexture) DrawBallQuad(standQuad, standTexture);

  d->SetTexture(0, nullptr);
  // Bars are needed just where a contained backdrop picture leaves part of the view empty; a cover
  // fit leaves no gap.
  if (backdropMode.value == 1 && ballFitMode == FitContain)
    for (const QuadMesh& bar : bars) DrawScreenColored(&bar);
  // Stage 1 goes back to plain vertex coordinates, or later draws that use it would still get the
  // generated ones.
  d->SetTextureStageState(1, gfx::D3DTSS_TEXTURETRANSFORMFLAGS, gfx::D3DTTFF_DISABLE);
  d->SetTextureStageState(1, gfx::D3DTSS_TEXCOORDINDEX, 1);
}

}  // namespace zor
