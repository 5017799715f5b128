/*
 * Draws a slide's objects over its picture and gives the frame composed so far, as a texture, to
 * objects that read it. BeginFrame opens the off-screen targets and pushes the view; RenderObjects
 * then walks the objects, and SwitchPass flips between two targets until the last pass, where
 * PopTarget ends them and brings the view back. passState carries from that walk to
 * ApplyPassOverrides how the next draw must blend. Mapping changes go through
 * camera.ApplyToViewport, with viewQuad, viewLock and the stacks holding what has to be restored.
 */
#include "player/render/slide_renderer.h"

#include <utility>

#include "core/io/archive.h"
#include "core/io/registry.h"
#include "core/math/matrix.h"
#include "platform/device/device.h"
#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"
#include "player/render/render_context.h"

namespace zor {
namespace {

constexpr int32_t kDefaultPictureId = 5;

// The camera's offset scaled by the parallax factor of an object at `depth`.
Matrix ParallaxShift(const RenderContext& context, uint32_t depth) {
  const float f = ParallaxFactor(depth);
  return MatrixTranslation(f * context.cameraOffset.x, f * context.cameraOffset.y, f * context.cameraOffset.z);
}

}  // namespace

gfx::Device* TQ_2D_Light::Device() const { return CurrentDevice(); }

RenderContext& TQ_2D_Light::Context() const {
  // One fallback serves every call made without a current context, so callers need no null check,
  // but what they write to it stays for the next call.
  static RenderContext still;
  RenderContext* context = CurrentRenderContext();
  return context ? *context : still;
}

TQ_DocResManager* TQ_2D_Light::Document() const { return CurrentDocument(); }

// Depth 100 gives 0 and moves with the picture, 50 gives 1 and 200 gives -0.5. Depth 0 is answered
// apart to avoid the division.
float ParallaxFactor(uint32_t depth) { return depth == 0 ? 0.0f : 100.0f / float(depth) - 1.0f; }

TQ_2D_Light::TQ_2D_Light() : pictureLink(LinkKey{u"common_res.dll", kDefaultPictureId}) {}

TQ_2D_Light::~TQ_2D_Light() { pictureLink.RemoveListener(&on_picture_changed_); }

// ---- stored form ----

void TQ_2D_Light::Load(TQ_IOF_Archive& archive, uint32_t version) {
  if (version >= 2) {
    LinkKey key;
    key.Read(archive);
    pictureLink.SetKey(key);
  }
  // The name is read only to move the archive past it. The camera is loaded into a fresh object,
  // so nothing of the old one remains. Older versions keep the current camera.
  if (version >= 3) {
    zor_string name;
    archive.Read(name);
    uint32_t cameraVersion = 0;
    archive.Read(cameraVersion);
    TQM_Camera loaded;
    loaded.Load(archive, cameraVersion);
    camera = loaded;
  }
}

bool TQ_2D_Light::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  // The link goes before the camera, the order in which Load reads them.
  WriteImageLink(archive, pictureLink);
  return camera.Save(archive);
}

void RegisterRenderClasses() {
  RegisterStoredClass<TQ_2D_Light, TQ_2D_Light>();
}

// ---- device objects ----

void TQ_2D_Light::CreateDeviceObjects() {
  screenQuad.CreateBuffer();
  screenQuad.SetPicture(pictureLink);
  // The bars belong to the context current now, so it must be installed first, or the fallback
  // gets them.
  Context().CreateBorderQuads();
}

void TQ_2D_Light::OnResetDevice() {
  // A device reset returns the states to their defaults, so they are set again before anything is
  // drawn.
  SetDrawStates();
  if (TQ_DocResManager* document = Document()) document->OnResetDevice();
  AllocateTargets();
}

void TQ_2D_Light::SetDrawStates() {
  if (gfx::Device* d = Device()) {
    // With no depth test, the order of drawing alone decides what covers what.
    d->SetRenderState(gfx::D3DRS_ZENABLE, 0);
    d->SetRenderState(gfx::D3DRS_ZWRITEENABLE, 0);
    d->SetRenderState(gfx::D3DRS_LIGHTING, 0);
    d->SetSamplerState(0, gfx::D3DSAMP_MINFILTER, gfx::D3DTEXF_LINEAR);
    d->SetSamplerState(0, gfx::D3DSAMP_MAGFILTER, gfx::D3DTEXF_LINEAR);
    d->SetSamplerState(0, gfx::D3DSAMP_ADDRESSU, gfx::D3DTADDRESS_MIRROR);
    d->SetSamplerState(0, gfx::D3DSAMP_ADDRESSV, gfx::D3DTADDRESS_MIRROR);
    d->SetTextureStageState(0, gfx::D3DTSS_TEXCOORDINDEX, 0);
    d->SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE);
    d->SetTextureStageState(0, gfx::D3DTSS_COLORARG2, gfx::D3DTA_DIFFUSE);
    d->SetTextureStageState(1, gfx::D3DTSS_TEXCOORDINDEX, 1);
    d->SetTextureStageState(1, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE);
    d->SetTextureStageState(1, gfx::D3DTSS_COLOROP, gfx::D3DTOP_DISABLE);
    d->SetRenderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
    d->SetRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
  }
}

void TQ_2D_Light::AllocateTargets() {
  if (CurrentDevice()) CreateBackBufferTargets(targets);
}

void TQ_2D_Light::PrepareAhead() {
  AllocateTargets();
  PreLoadTargets(targets);
  PreLoadTarget(GetPictureTexture());
}

void TQ_2D_Light::GiveTargetsTo(TQ_2D_Light* other) {
  // Dropped first, as it may refer to one of the targets about to change hands. They are passed on
  // only to another renderer that holds none, and released otherwise.
  currentTarget.reset();
  if (other && other != this && !other->HoldsTargets())
    targets.PassTo(other->targets);
  else
    targets.Release();
}

void TQ_2D_Light::OnLostDevice() {
  targets.Release();
  currentTarget.reset();
  // A frame cut short leaves pushed views that nothing will pop, so the stacks are emptied;
  // PopView and PopTarget both accept empty ones.
  lockStack = {};
  fitStack = {};
  viewStack = {};
}

// ---- mapping ----

void TQ_2D_Light::MapPicture(const QuadRect& quad) {
  // Under a pushed view the given quad is ignored and the locked one mapped again.
  if (!viewLock) viewQuad = quad;
  camera.ApplyToViewport(viewQuad, screenQuad.pictureInfo, Context().fitMode, viewLock);
  const RectF rect = viewQuad.Rect();
  const int w = int(rect.width), h = int(rect.height);
  const TextureInfo& picture = screenQuad.pictureInfo;
  DocViewSettings& settings = CurrentViewSettings();
  // ScreenToScenePoint reads this area, so it is kept in back-buffer units. A back buffer 1920
  // wide with a 960 wide view gives scaleX 2.
  settings.fitted = FitRectToAspect(picture.width, picture.height, w, h);
  settings.fitted.ScaleToBackBuffer(w, h);
  const DeviceRecord& record = CurrentDeviceRecord();
  settings.scaleX = float(record.backBufferWidth) / DivisorSize(float(w));
  settings.scaleY = float(record.backBufferHeight) / DivisorSize(float(h));
  settings.pictureWidth = picture.width;
  settings.pictureHeight = picture.height;
}

void TQ_2D_Light::SetFitMode(FitMode mode) {
  fitMode = mode;
  // MapPicture passes on the context's fit mode and not the member, so the new mode goes through
  // the camera first.
  camera.ApplyToViewport(viewQuad, screenQuad.pictureInfo, mode, false);
  MapPicture(viewQuad);
}

void TQ_2D_Light::ReloadPicture() {
  screenQuad.SetPicture(pictureLink);
  // The camera needs the size of the new picture before the mapping is worked out from both.
  camera.SetViewSize(GetPictureWidth(), GetPictureHeight());
  MapPicture(viewQuad);
}

bool TQ_2D_Light::SetCameraActive(bool on) {
  const bool was = camera.Activate(on);
  camera.ApplyToViewport(viewQuad, screenQuad.pictureInfo, Context().fitMode, false);
  return was;
}

void TQ_2D_Light::PushView(int32_t width, int32_t height, FitMode mode) {
  // Saves the context's mode, which may differ from the member while a frame is composed. Each
  // push needs its PopView before the frame's PopTarget, since BeginFrame's own entry lies below
  // on viewStack.
  fitStack.push(Context().fitMode);
  viewStack.push(viewQuad);
  lockStack.push(viewLock);
  viewLock = true;
  viewQuad = QuadRect::FromSize(float(width), float(height));
  camera.ApplyToViewport(viewQuad, screenQuad.pictureInfo, mode, true);
}

void TQ_2D_Light::PopView() {
  if (fitStack.empty() || viewStack.empty() || lockStack.empty()) return;
  viewQuad = viewStack.top();
  viewStack.pop();
  const FitMode mode = fitStack.top();
  fitStack.pop();
  viewLock = lockStack.top();
  lockStack.pop();
  camera.ApplyToViewport(viewQuad, screenQuad.pictureInfo, mode, viewLock);
}

// ---- frame ----

void TQ_2D_Light::BeginFrame() {
  // Kept for PopTarget, because the mapping below switches to FitTarget, under which WorldOf
  // leaves out camera and parallax.
  fitMode = Context().fitMode;
  // The targets are begun before the mapping, which reads the size of the render target in place
  // at that time.
  targets.Begin();
  viewStack.push(viewQuad);
  viewQuad = QuadRect::FromSize(float(targets.width), float(targets.height));
  camera.ApplyToViewport(viewQuad, screenQuad.pictureInfo, FitTarget, false);
}

void TQ_2D_Light::SetScreenQuadTransforms() {
  RenderContext& context = Context();
  context.SetCameraTransforms();
  context.SetWorldTransform(screenQuad.node.world);
}

void TQ_2D_Light::DrawScreenQuadStrip(const TextureRef& texture, bool draw) {
  gfx::Device* d = Device();
  if (!d) return;
  d->SetTexture(0, texture);
  d->SetFVF(WorldTexturedVertex::kFvf);
  d->SetStreamSource(0, screenQuad.vertices.buffer, 0, sizeof(WorldTexturedVertex));
  if (draw) d->DrawPrimitive(screenQuad.primitiveType, 0, screenQuad.primitiveCount);
}

void TQ_2D_Light::DrawScreenQuad(const TextureRef& texture) {
  SetScreenQuadTransforms();
  DrawScreenQuadStrip(texture);
}

void TQ_2D_Light::DrawBackground(int32_t) {
  Context().parallax = Matrix{};  // the picture lies at depth 100 percent
  // The transforms come first, then the clear, then the picture.
  SetScreenQuadTransforms();
  if (gfx::Device* d = Device()) d->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  DrawScreenQuadStrip(screenQuad.texture);
}

void TQ_2D_Light::DrawBorders() { Context().DrawBorderBars(); }

void TQ_2D_Light::RenderObjects(const std::vector<SlideDrawItem*>& list, int32_t passCount) {
  currentTarget = GetPictureTexture();
  std::vector<SlideDrawItem*> drawList;
  // Groups are flattened first, so that the search for the next object below sees across their
  // borders.
  for (SlideDrawItem* item : list)
    if (item && !item->ExpandIntoDrawList(drawList)) drawList.push_back(item);
  passState = 0;
  bool layerOpen = false;
  RenderContext& context = Context();
  // Runs from the last entry to the first, so index 0 is drawn on top. Testing before the
  // decrement keeps the unsigned index from wrapping and lets an empty list pass.
  for (size_t e = drawList.size(); e-- > 0;) {
    SlideDrawItem& item = *drawList[e];
    bool nextReads = false;
    for (size_t n = e; n-- > 0;) {
      // Inactive objects are skipped unless they read the background. In {reader, inactive, A},
      // the search from A passes index 1 and finds the reader at 0, so nextReads is true.
      if (drawList[n]->IsActive() || drawList[n]->ReadsComposedBackground()) {
        nextReads = drawList[n]->ReadsComposedBackground();
        break;
      }
    }
    const bool curReads = item.ReadsComposedBackground();
    const int32_t need = item.NeedsPass();
    // Plain objects ahead of a reader are gathered in a layer of their own. It is closed at the
    // last reader of the run, which gets it as currentTarget.
    if (need == 0 && nextReads && !curReads) {
      targets.StartPass(true);
      passState |= PassLayerOpen;
      layerOpen = true;
    } else if (layerOpen && !nextReads && curReads) {
      currentTarget = targets.StartPass(false);
      passState &= ~uint32_t(PassLayerOpen);
      layerOpen = false;
    }
    if (item.IsActive()) {
      const Matrix parallax = ParallaxShift(context, item.DepthPercent());
      if (curReads) {
        // The reader's quad lies where the composed frame would only when
        // both take the same parallax shift.
        readerHidesFrame_ = item.RedrawsWholeFrame() && parallax == context.parallax;
        SwitchPass(passCount, nextReads);
        readerHidesFrame_ = false;
        // PassChained was left by the object before; for this reader it becomes the flag that
        // ApplyPassOverrides acts on.
        if (passState & PassChained) passState |= PassReadsChained;
      }
      // Set only after SwitchPass, which lays the composed frame with the parallax of the object
      // before.
      context.parallax = parallax;
      item.Render(*this, passCount);
      const bool chained = nextReads && (curReads || item.SetsPassFlag());
      passState = chained ? passState | PassChained : passState & ~uint32_t(PassChained);
      // These two hold for a single Render, while PassLayerOpen lasts until the layer closes or
      // SwitchPass clears it.
      passState &= ~uint32_t(PassFreshTarget | PassReadsChained);
    }
    // When the next object does read, currentTarget is kept, as SwitchPass takes the composed
    // frame from it.
    if (!nextReads) currentTarget = GetPictureTexture();
    RestoreObjectBlend();
  }
  passState = 0;
}

void TQ_2D_Light::RestoreObjectBlend() {
  if (gfx::Device* d = Device()) {
    d->SetRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
    d->SetRenderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
  }
}

void TQ_2D_Light::DrawAlone(SlideDrawItem& item) {
  RenderContext& context = Context();
  // Saved before DrawBackground, which resets the parallax. The object sees the bare picture as
  // its background, and its pass count goes to a local that is dropped.
  const Matrix parallax = context.parallax;
  const TextureRef composed = std::exchange(currentTarget, GetPictureTexture());
  SetDrawStates();
  DrawBackground(0);
  context.parallax = ParallaxShift(context, item.DepthPercent());
  int32_t passes = 0;
  item.Render(*this, passes);
  RestoreObjectBlend();
  context.parallax = parallax;
  currentTarget = composed;
}

void TQ_2D_Light::SwitchPass(int32_t& passCount, bool clear) {
  passCount -= 1;
  // A count of 2 becomes 1 at the first call, which flips targets, and 0 at the second, which
  // leaves them for good.
  if (passCount < 1) {
    // Taken before PopTarget's result replaces currentTarget, since this is the frame to lay down.
    const TextureRef prev = currentTarget;
    currentTarget = PopTarget(true);
    if (!clear) {
      // The composed frame replaces the cleared target. A target's alpha is
      // what its clear and the blended draws left there, not the frame's
      // opacity: drawn with the blending a fade quad left on, the frame would
      // show partly or not at all.
      if (gfx::Device* d = Device()) d->SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, 0);
      SetScreenQuadTransforms();
      // Under a reader that redraws every pixel of it the frame would never
      // show: its states are set as for the draw, the draw is left out.
      DrawScreenQuadStrip(prev, !readerHidesFrame_);
    }
  } else {
    currentTarget = NextTarget(clear);
  }
  // On a fresh target the next draw must replace and not blend; otherwise it lands on existing
  // content, and the layer flag goes.
  if (clear)
    passState |= PassFreshTarget;
  else
    passState &= ~uint32_t(PassLayerOpen);
}

void TQ_2D_Light::SwitchPassUnderWholeRedraw(int32_t& passCount, bool clear) {
  // Raised for this one call, so that a later switch lays its frame again. The caller must then
  // cover every pixel itself.
  readerHidesFrame_ = true;
  SwitchPass(passCount, clear);
  readerHidesFrame_ = false;
}

TextureRef TQ_2D_Light::NextTarget(bool clear) {
  const int32_t next = (targets.index + 1) & 1;
  targets.Select(next);
  if (clear) ClearTarget(0x00000000);
  // The index is read again after Select: going from target 0 to 1, this returns texture 0, the
  // one just composed, so no target is read while it is drawn to.
  return targets.textures[(targets.index + 1) & 1];
}

TextureRef TQ_2D_Light::PopTarget(bool clear) {
  TextureRef result = targets.End(clear);
  if (!viewStack.empty()) {
    viewQuad = viewStack.top();
    viewStack.pop();
  }
  // Undoes BeginFrame's mapping with the mode saved there. It follows targets.End because the
  // mapping depends on the current render target's size.
  camera.ApplyToViewport(viewQuad, screenQuad.pictureInfo, fitMode, false);
  return result;
}

}  // namespace zor
