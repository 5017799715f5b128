/*
 * Works out the matrices that carry a picture into a target rectangle and loads them into the
 * current device. MapViewport sets up the context's own mapping first and then that of its view,
 * whose scales and offsets ScreenToScenePoint uses to turn a screen point into picture
 * coordinates. Objects pass through WorldOf, then pictureToTarget as the view transform, then the
 * projection. The border bars are placed again whenever the context's mapping changes.
 */
#include "player/render/render_context.h"

#include <cfloat>

#include "core/math/matrix.h"
#include "platform/device/device.h"
#include "player/device/device_record.h"
#include "player/device/texture_maker.h"

namespace zor {
namespace {

constexpr float kNear = -5000.0f, kFar = 5000.0f;
constexpr float kBarDepth = 1000.0f;

}  // namespace

gfx::D3DSURFACE_DESC GetBackBufferDesc() {
  gfx::Device* d = CurrentDevice();
  auto s = d ? d->GetBackBuffer() : nullptr;
  return s ? s->GetDesc() : gfx::D3DSURFACE_DESC{};
}

gfx::D3DSURFACE_DESC GetRenderTargetDesc() {
  gfx::Device* d = CurrentDevice();
  auto s = d ? d->GetRenderTarget(0) : nullptr;
  return s ? s->GetDesc() : gfx::D3DSURFACE_DESC{};
}

// ---- RenderContextView ----

RenderContextView::RenderContextView()
    : eyeView(MatrixLookAtLH({0, 0, -1}, {0, 0, 0}, {0, 1, 0})) {}

void RenderContextView::SetupPictureProjection(int a, int b, uint32_t pw, uint32_t ph, FitMode mode,
                                               bool keepTargetSpace) {
  fitMode = mode;
  pictureWidth = pw;
  pictureHeight = ph;
  // Corner 0 gives the left edge, corner 1 the top, corner 3 the right and corner 2 the bottom.
  QuadRect q = FitRectToAspect(pw, ph, a, b);
  fitRect[0] = int32_t(q.c[0].x);
  fitRect[1] = int32_t(q.c[1].y);
  fitRect[2] = int32_t(q.c[3].x);
  fitRect[3] = int32_t(q.c[2].y);
  // Picture pixels per fitted pixel: an 800 wide picture fitted to the full width a = 400 gives 2.
  // It must be taken before the rescale below, because the comparison is in units of a.
  pictureScale = q.c[3].x - q.c[0].x == float(a) ? float(pw) / DivisorSize(float(a))
                                                  : float(ph) / DivisorSize(float(b));
  if (!keepTargetSpace) q.ScaleToBackBuffer(a, b);
  const float left = q.c[0].x, top = q.c[1].y;
  const float fw = DivisorSize(q.c[3].x - q.c[0].x), fh = DivisorSize(q.c[2].y - q.c[1].y);
  projection = MatrixOrthoOffCenterLH(0, float(a), float(b), 0, kNear, kFar);
  const DeviceRecord& d = CurrentDeviceRecord();
  const float wt = keepTargetSpace ? float(a) : float(d.backBufferWidth);
  const float ht = keepTargetSpace ? float(b) : float(d.backBufferHeight);
  targetPerFitX = wt / fw;
  targetPerFitY = ht / fh;
  const float inv = 1.0f / DivisorSize(pictureScale);
  // Dividing by wt / a brings the margin back from back-buffer units to view units: with a = 400
  // and a back buffer 800 wide, left = 100 becomes 50. With keepTargetSpace the divisor is 1.
  pictureToView = MatrixScaling(inv, inv, 1) *
                  MatrixTranslation(left / DivisorSize(wt / DivisorSize(float(a))),
                                    top / DivisorSize(ht / DivisorSize(float(b))), 0);
  if (gfx::Device* device = CurrentDevice()) {
    device->SetTransform(gfx::D3DTS_WORLD, world);
    device->SetTransform(gfx::D3DTS_VIEW, eyeView);
    device->SetTransform(gfx::D3DTS_PROJECTION, projection);
  }
  float sx = 1.0f, sy = 1.0f;
  if (mode == FitCover) {
    // Fitted size plus both margins is the whole target. With fw 400, fh 300, left 0 and top 50,
    // cover scales both axes by 400 / 300, while stretch scales only y by it. FitContain stays at
    // 1.
    sx = sy = left == 0.0f ? (2 * top + fh) / fh : (2 * left + fw) / fw;
  } else if (mode == FitStretch || mode == FitTarget) {
    sx = (2 * left + fw) / fw;
    sy = (2 * top + fh) / fh;
  }
  sx = DivisorSize(sx);
  sy = DivisorSize(sy);
  // The offset is in picture units and applied before the scale, so that the picture grows about
  // its centre: with pw 600 and sx 4/3 it is -75, and the centre maps to (300 - 75) * 4/3 = 300.
  offsetX = (1 - sx) * 0.5f * float(pw) / sx;
  offsetY = (1 - sy) * 0.5f * float(ph) / sy;
  invScaleX = 1 / sx;
  invScaleY = 1 / sy;
  fillAdjust = MatrixTranslation(offsetX, offsetY, 0) * MatrixScaling(sx, sy, 1);
}

// ---- RenderContext ----

RenderContext::~RenderContext() {
  DestroyBorderQuads();
  // A slot is cleared only while it still names this context, so one installed later stays
  // current.
  if (CurrentRenderContext() == this) SetCurrentRenderContext(nullptr);
  if (CurrentRenderView() == this) SetCurrentRenderView(nullptr);
}

void RenderContext::MakeCurrent() {
  SetCurrentRenderContext(this);
  SetCurrentRenderView(this);
}

void RenderContext::SetupPictureProjection(const RectF& rect, Vec2 source, FitMode mode) {
  sourceSize = source;
  viewSize = {rect.width, rect.height};
  fitMode = mode;
  const float sw = DivisorSize(source.x), sh = DivisorSize(source.y);
  const float w = rect.width, h = rect.height;
  float fw = w, fh = h, ox = 0, oy = 0;
  // Both ratios are height over width. A 400 x 300 source (0.75) in an 800 x 800 view (1) is
  // contained as 800 x 600 with oy 100, and covers as about 1067 x 800 with ox about -133.
  const float r = sh / sw, t = h / DivisorSize(w);
  if (mode == FitContain) {
    if (r > t) {
      fh = h;
      fw = h / r;
      ox = (w - fw) * 0.5f;
    } else {
      fw = w;
      fh = r * w;
      oy = (h - fh) * 0.5f;
    }
  } else if (mode == FitCover) {
    if (r > t) {
      fw = w;
      fh = r * w;
      oy = (h - fh) * 0.5f;
    } else {
      fh = h;
      fw = h / r;
      ox = (w - fw) * 0.5f;
    }
  }
  fw = DivisorSize(fw);
  fh = DivisorSize(fh);
  // The view's right and bottom edges in picture units. In the contained example above they are
  // 400 and 300 / 600 * 700 = 350, so the lower bar counts as visible.
  visibleExtent = {sw / fw * (w - ox), sh / fh * (h - oy)};
  // The device rasterises as Direct3D does, a pixel's centre on whole
  // numbers: through a plain projection a quad over the whole target samples
  // its texture between texels, so every copy of a picture to a target of its
  // own size would move it half a pixel right and down. Half a target pixel
  // up and left, every pixel samples the middle of its texel and a copy lands
  // pixel for pixel at any target size; edges on whole pixels cover the same
  // pixels as before.
  const gfx::D3DSURFACE_DESC target = GetRenderTargetDesc();
  projection = MatrixTranslation(-0.5f, -0.5f, 0) *
               MatrixOrthoOffCenterLH(0, float(target.Width), float(target.Height), 0, kNear, kFar);
  const Matrix scale = MatrixScaling(fw / sw, fh / sh, 1);
  pictureToTarget = scale * MatrixTranslation(ox + rect.x, oy + rect.y, 0);
  // InverseView reads this for hit tests, so it has to follow every change of pictureToTarget.
  MatrixInverse(targetToPicture, pictureToTarget);
  pictureToViewOrigin = scale * MatrixTranslation(ox, oy, 0);
  PlaceBorderBars();
}

void RenderContext::PlaceBorderBars() {
  // The bars lie in picture units just outside the source and overlap at the corners; the view
  // transform scales them with the picture, so they fill margins of up to 1000 units.
  const float D = kBarDepth;
  const float sx = sourceSize.x, sy = sourceSize.y;
  borderBars[kTopBar].SetWorldQuad({sx + D, -D, 0}, {sx + D, 0, 0}, {-D, -D, 0}, {-D, 0, 0});
  borderBars[kLeftBar].SetWorldQuad({-D, -D, 0}, {0, -D, 0}, {-D, sy + D, 0}, {0, sy + D, 0});
  borderBars[kBottomBar].SetWorldQuad({-D, sy + D, 0}, {-D, sy, 0}, {sx + D, sy + D, 0}, {sx + D, sy, 0});
  borderBars[kRightBar].SetWorldQuad({sx + D, sy + D, 0}, {sx, sy + D, 0}, {sx + D, -D, 0}, {sx, -D, 0});
}

void RenderContext::MapViewport(const QuadRect& viewQuad, const TextureInfo& picture, const TextureInfo& visible,
                                FitMode mode, bool keepTargetSpace) {
  const RectF rect = viewQuad.Rect();
  // The context fits the visible size, the view below the size of the whole picture.
  SetupPictureProjection(rect, {float(visible.width), float(visible.height)}, mode);
  pictureSize = {float(picture.width), float(picture.height)};
  view->SetupPictureProjection(int(rect.width), int(rect.height), picture.width, picture.height, mode,
                               keepTargetSpace);
}

Matrix RenderContext::WorldOf(const Matrix& m) const {
  if (fitMode == FitTarget) return m;
  // While the camera is still, parallax has no effect, whatever the renderer stored in it.
  if (!cameraMoving) return m * baseWorld;
  return m * cameraWorld * parallax;
}

void RenderContext::SetWorldTransform(const Matrix& m) const {
  if (gfx::Device* device = CurrentDevice()) device->SetTransform(gfx::D3DTS_WORLD, WorldOf(m));
}

// The same product the device forms after SetWorldTransform and SetCameraTransforms, so shader
// draws land where fixed-function draws do.
Matrix RenderContext::WorldViewProj(const Matrix& m) const { return WorldOf(m) * pictureToTarget * projection; }

void RenderContext::SetCameraTransforms() const {
  if (gfx::Device* device = CurrentDevice()) {
    device->SetTransform(gfx::D3DTS_VIEW, pictureToTarget);
    device->SetTransform(gfx::D3DTS_PROJECTION, projection);
  }
}

void RenderContext::DrawBorderBars() {
  gfx::Device* device = CurrentDevice();
  if (!device) return;
  SetCameraTransforms();
  // The base world leaves out the camera, so the bars stay in place while it moves.
  device->SetTransform(gfx::D3DTS_WORLD, baseWorld);
  device->SetTextureStageState(0, gfx::D3DTSS_COLORARG1, gfx::D3DTA_DIFFUSE);
  device->SetTextureStageState(0, gfx::D3DTSS_ALPHAARG1, gfx::D3DTA_DIFFUSE);
  for (QuadMesh& bar : borderBars) {
    device->SetFVF(WorldColoredVertex::kFvf);
    device->SetStreamSource(0, bar.vertices.buffer, 0, sizeof(WorldColoredVertex));
    device->DrawPrimitive(bar.primitiveType, 0, bar.primitiveCount);
  }
  device->SetTextureStageState(0, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE);
  device->SetTextureStageState(0, gfx::D3DTSS_ALPHAARG1, gfx::D3DTA_TEXTURE);
}

void RenderContext::CreateBorderQuads() {
  for (QuadMesh& bar : borderBars) bar.CreateWorldColoredRect({0, 0, 0, 0}, 0xFF000000u);
}

void RenderContext::DestroyBorderQuads() {
  for (QuadMesh& bar : borderBars) bar.vertices.Release();
}

// ---- view settings ----

Vec3 ScreenToScenePoint(const DocViewSettings& s, float x, float y, float z) {
  const RenderContext* context = CurrentRenderContext();
  const float fw = s.fitted.c[3].x - s.fitted.c[0].x;
  const float fh = s.fitted.c[2].y - s.fitted.c[1].y;
  // Written as !(x > 0) so that a NaN extent is turned away along with zero and negative ones.
  if (!context || !(fw > 0) || !(fh > 0)) return {-FLT_MAX, -FLT_MAX, z};
  const RenderContextView& v = *context->view;
  const float zoom = DivisorSize(v.zoom);
  // Takes the point to picture pixels, then undoes fill scale, zoom and pan. With the fitted area
  // from 100 to 900, a 400 wide picture, zoom 2, panX 10, no offset and scale 1, x = 500 gives
  // 200, then 100, then 90.
  return {float(s.pictureWidth) * (x - s.fitted.c[0].x) / fw * (v.invScaleX / zoom) - (v.offsetX / zoom + v.panX),
          float(s.pictureHeight) * (y - s.fitted.c[1].y) / fh * (v.invScaleY / zoom) - (v.offsetY / zoom + v.panY),
          z};
}

}  // namespace zor
