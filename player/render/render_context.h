#pragma once
// The rendering state of the scene drawn on this thread (thread slot A): the
// mapping of the slide picture into the current target, the camera and
// parallax matrices every object passes through, and the bars around the picture.
#include <cstdint>
#include <memory>

#include "core/math/matrix.h"
#include "core/math/types.h"
#include "core/render_view.h"
#include "core/thread_slot.h"
#include "player/device/quad_rect.h"
#include "player/document/view_settings.h"
#include "player/render/quad_mesh.h"

namespace zor {

struct TextureInfo;

enum FitMode : int32_t { FitStretch = 0, FitContain = 1, FitCover = 2, FitTarget = 3 };

// The second mapping of the picture into the view rectangle, used by hit tests.
struct RenderContextView {
  Matrix pictureToView;
  Matrix fillAdjust;
  Matrix world;
  Matrix eyeView;
  Matrix projection;
  float invScaleX = 1.0f, invScaleY = 1.0f;
  float offsetX = 0.0f, offsetY = 0.0f;
  float zoom = 1.0f, panY = 0.0f, panX = 0.0f;
  Matrix extraTransform1, extraTransform2;
  FitMode fitMode = FitContain;
  uint32_t pictureWidth = 0, pictureHeight = 0;
  float targetPerFitX = 0.0f, targetPerFitY = 0.0f;
  float pictureScale = 0.0f;
  int32_t fitRect[4] = {0, 0, 0, 0};

  RenderContextView();
  // Also sets the device's world, view and projection transforms.
  void SetupPictureProjection(int a, int b, uint32_t pictureWidth, uint32_t pictureHeight, FitMode mode,
                              bool keepTargetSpace);
};

// How a render context maps the picture and its objects into the target.
struct RenderMapping {
  Matrix projection;
  Matrix pictureToTarget;
  Matrix pictureToViewOrigin;
  Matrix targetToPicture;
  Matrix baseWorld;
  Matrix sceneTransform;
  Matrix cameraWorld;
  Matrix parallax;
  Vec3 cameraOffset;
  Vec2 sourceSize;
  Vec2 pictureSize;
  Vec2 viewSize;
  Vec2 visibleExtent;
  bool cameraMoving = false;
  FitMode fitMode = FitContain;
};

class RenderContext : public RenderView, public RenderMapping {
 public:
  enum Bar { kTopBar, kLeftBar, kBottomBar, kRightBar };

  QuadMesh borderBars[4];
  std::unique_ptr<RenderContextView> view = std::make_unique<RenderContextView>();

  RenderContext() = default;
  ~RenderContext() override;

  // This context in slot A and as the thread's render view.
  void MakeCurrent();

  // Maps `source` (the visible picture size) into viewRect of the current target.
  void SetupPictureProjection(const RectF& viewRect, Vec2 source, FitMode mode);
  void MapViewport(const QuadRect& viewQuad, const TextureInfo& picture, const TextureInfo& visible,
                   FitMode mode, bool keepTargetSpace);
  // The object matrix through the camera and parallax, unless in FitTarget.
  Matrix WorldOf(const Matrix& m) const;
  void SetWorldTransform(const Matrix& m) const;
  Matrix WorldViewProj(const Matrix& m) const;
  // Device view and projection of the picture mapping.
  void SetCameraTransforms() const;
  void DrawBorderBars();
  // The four black bars' buffers, of no size until a mapping places them.
  void CreateBorderQuads();
  void DestroyBorderQuads();

  // Hit tests: a target point back into the picture, then the scene transform.
  Matrix InverseView() const override { return targetToPicture * sceneTransform; }
  // The border bars around the source size, as the mapping last set it (a
  // rehearsal puts back a mapping its views changed).
  void PlaceBorderBars();
};

// The context of the scene drawn on this thread (installed by MakeCurrent), or null.
inline RenderContext* CurrentRenderContext() { return ThreadSlot<RenderContext>::Get(); }
inline void SetCurrentRenderContext(RenderContext* context) { ThreadSlot<RenderContext>::Set(context); }

// A render context of its own, current while it lives, for draws made ahead
// of a slide (a rehearsal): the show's one context maps the slide playing now,
// and the views those draws push and pop map this one instead. It has bars
// of its own for its mappings to place: a renderer may draw them in states
// of its own (the pond lights them).
class OffStageRenderContext {
 public:
  OffStageRenderContext() : stage_(CurrentRenderContext()) {
    own_.CreateBorderQuads();
    SetCurrentRenderContext(&own_);
  }
  ~OffStageRenderContext() { SetCurrentRenderContext(stage_); }
  OffStageRenderContext(const OffStageRenderContext&) = delete;
  OffStageRenderContext& operator=(const OffStageRenderContext&) = delete;

 private:
  RenderContext own_;
  RenderContext* stage_;
};

// A back-buffer point in picture coordinates. Without a fitted area (or a
// render context) the point lies far outside every picture.
Vec3 ScreenToScenePoint(const DocViewSettings& settings, float x, float y, float z);

// Surface descriptions of back buffer 0 and render target 0; all zero without one.
gfx::D3DSURFACE_DESC GetBackBufferDesc();
gfx::D3DSURFACE_DESC GetRenderTargetDesc();

}  // namespace zor
