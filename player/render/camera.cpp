/*
 * Moves a viewpoint over a picture and publishes it as a matrix in the current render context.
 * ApplyToViewport records the picture size from which the other steps work out centres and random
 * targets, so it has to run before them. Activate resets the motion; after that each Update
 * advances the clock, asks NextTarget for a new segment once the current one has ended, and eases
 * between the segment's two ends.
 */
#include "player/render/camera.h"

#include <cmath>
#include <numbers>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/random.h"
#include "player/device/texture_maker.h"
#include "player/render/render_context.h"

namespace zor {
namespace {

constexpr int32_t kDefaultImageId = 6;

}  // namespace

void ReadCamPathPoint(TQ_IOF_Archive& archive, TQ_SafePtr<DX_CamPathPnt>& point) {
  if (!point) point = TQ_SafePtr<DX_CamPathPnt>(new DX_CamPathPnt);
  int32_t tag = 0;
  archive.Read(tag);
  Vec3 p;
  archive.Read(p);
  point->value = p;
  archive.Read(point->duration.value);
  // With a tag of 0 or less the zoom isn't in the record and the point keeps the one it has, which
  // is 100 for a point made here.
  if (tag > 0) archive.Read(point->zoomPercent.value);
}

void WriteCamPathPoint(TQ_IOF_Archive& archive, const DX_CamPathPnt& point) {
  // The tag must stay above 0, or ReadCamPathPoint would skip the zoom and take its bytes for the
  // next field.
  archive.Write(int32_t(1));
  archive.Write(point.value);
  archive.Write(point.duration.value);
  archive.Write(point.zoomPercent.value);
}

TQM_Camera::TQM_Camera() : imageLink(LinkKey{u"common_res.dll", kDefaultImageId}) {
  speed.scale = 0.02f;
  speed.value = 50;
  speed.Recompute();
}

TQM_Camera& TQM_Camera::operator=(const TQM_Camera& o) {
  if (this == &o) return *this;
  cameraMode.value = o.cameraMode.value;
  zoom.value = o.zoom.value;
  zoom.Recompute();
  speed.value = o.speed.value;
  speed.Recompute();
  speed.frameDelta = o.speed.frameDelta;
  speed.totalTime = o.speed.totalTime;
  speed.lastTime = o.speed.lastTime;
  active.value = o.active.value;
  imageLink.SetKey(o.imageLink.Key());
  viewWidth.value = o.viewWidth.value;
  viewHeight.value = o.viewHeight.value;
  // This copies the list but not the points, so changing a point through one camera also changes
  // it for the other.
  path.nodes = o.path.nodes;
  from = o.from;
  to = o.to;
  fromZoom = o.fromZoom;
  toZoom = o.toZoom;
  segmentStart = o.segmentStart;
  segmentEnd = o.segmentEnd;
  pictureWidth = o.pictureWidth;
  pictureHeight = o.pictureHeight;
  cursor = o.cursor;
  forward = o.forward;
  return *this;
}

void TQM_Camera::Load(TQ_IOF_Archive& archive, uint32_t version) {
  // Older records hold a plain on/off number here and no view size or path, so those members keep
  // their present values.
  if (version < 3) {
    int32_t enabled = 0;
    archive.Read(enabled);
    cameraMode.value = enabled != 0 ? CameraWander : CameraStill;
  } else {
    cameraMode.LoadRaw(archive);
    viewWidth.LoadRaw(archive);
    viewHeight.LoadRaw(archive);
    const uint32_t count = archive.ReadCount(20);
    path.nodes.clear();
    for (uint32_t i = 0; i < count; ++i) {
      TQ_SafePtr<DX_CamPathPnt> point;
      ReadCamPathPoint(archive, point);
      path.nodes.push_back(std::move(point));
    }
  }
  zoom.LoadNotifying(archive);
  speed.LoadNotifying(archive);
  // The image link follows the speed from version 2 on; a version 1 record leaves the present link
  // in place.
  if (version >= 2) {
    LinkKey key;
    key.Read(archive);
    imageLink.SetKey(key);
  }
}

bool TQM_Camera::Save(TQ_IOF_Archive& archive) const {
  // The order of the writes has to match the branch of Load for version 3. `active` isn't stored,
  // so loading doesn't start or stop the camera.
  archive.WriteLevelHeader(kStoredName, kVersion);
  cameraMode.Save(archive);
  viewWidth.Save(archive);
  viewHeight.Save(archive);
  archive.Write(uint32_t(path.nodes.size()));
  for (const auto& point : path.nodes) WriteCamPathPoint(archive, *point);
  zoom.Save(archive);
  speed.Save(archive);
  WriteImageLink(archive, imageLink);
  return true;
}

float TQM_Camera::ZoomFactor() const { return zoom.result > 0.0f ? zoom.result : 1.0f; }

void TQM_Camera::Update(float t) {
  speed.Advance(t);
  // These defaults are the picture's centre at zoom 1, so a camera that is still or inactive gets
  // an offset of 0.
  float x = float(pictureWidth) * 0.5f, y = float(pictureHeight) * 0.5f, z = 1.0f;
  bool moving = true;
  const float localTime = speed.totalTime;
  if (cameraMode.value != CameraStill && IsActive()) {
    if (localTime >= segmentEnd) NextTarget(localTime);
    // A segment without length (or whose length is not a number) rests at its
    // target; any other, a path point's negative duration included, eases.
    const float length = segmentEnd - segmentStart;
    // Half a cosine wave starts and ends each move gently: a quarter of the way through the time w
    // is about 0.15, halfway it is 0.5, and at the end 1.
    const double w = length != 0 && !std::isnan(length)
                         ? (1.0 - std::cos(double((localTime - segmentStart) * std::numbers::pi_v<float> / length))) *
                               0.5
                         : 1.0;
    const float wf = float(w);
    x = from.x + (to.x - from.x) * wf;
    y = from.y + (to.y - from.y) * wf;
    if (cameraMode.value == CameraAlongPath && path.nodes.size() >= 2) z = fromZoom + (toZoom - fromZoom) * wf;
  } else {
    moving = false;
  }
  RenderContext* context = CurrentRenderContext();
  if (!context) return;
  context->cameraMoving = moving;
  const float hw = context->sourceSize.x * 0.5f, hh = context->sourceSize.y * 0.5f;
  // The viewpoint goes to the origin, is scaled there and then moves to the middle of the source.
  // With x 600, z 2 and a source 800 wide, picture point 600 lands on 400 and point 700 on 600.
  context->cameraWorld = MatrixTranslation(-x, -y, 0) * MatrixScaling(z, z, 1) * MatrixTranslation(hw, hh, 0);
  context->cameraOffset.x = float(pictureWidth) * 0.5f - x;
  context->cameraOffset.y = float(pictureHeight) * 0.5f - y;
}

void TQM_Camera::NextTarget(float t) {
  // Starting from the old target keeps the motion continuous, and any return below that sets no
  // new target leaves the camera resting there.
  from = to;
  fromZoom = toZoom;
  segmentStart = t;
  if (cameraMode.value == CameraWander) {
    if (Rand() % 2 == 0) {
      segmentEnd = t + 0.5f;
      return;
    }
    const float k = ZoomFactor();
    // The range keeps the visible part inside the picture for zooms of 1 and up. With k 1.25 and a
    // picture 1000 wide, x lies between 400 and 600, and the visible 800 reach 400 to either side.
    to.x = ((2 * RandUnit() - 1) * (1 - k) / k + 1) * float(pictureWidth) * 0.5f;
    to.y = ((2 * RandUnit() - 1) * (1 - k) / k + 1) * float(pictureHeight) * 0.5f;
    segmentEnd = t + 5 + 2 * RandUnit();
    return;
  }
  if (cameraMode.value != CameraAlongPath) return;
  const uint32_t n = uint32_t(path.nodes.size());
  // This also guards the n - 2 below, which would wrap for fewer than two points.
  if (cursor >= n || n <= 1) return;
  float d;
  // The stretch between points i and i + 1 takes the duration of point i in both directions. Three
  // points are visited as 1, 2, 1, 0, 1 with durations 0, 1, 1, 0, 0.
  if (forward) {
    d = path.nodes[cursor]->duration.value;
    ++cursor;
  } else {
    --cursor;
    d = path.nodes[cursor]->duration.value;
  }
  segmentEnd = t + d;
  // Stepping past the last point turns the camera round, and the duration just read from that
  // point is replaced by that of the stretch back.
  if (cursor >= n) {
    forward = false;
    cursor = n - 2;
    segmentEnd = t + path.nodes[n - 2]->duration.value;
  }
  // Turning forward at point 0 also keeps the decrement above from wrapping below 0.
  if (cursor == 0) forward = true;
  to = path.nodes[cursor]->value;
  toZoom = float(path.nodes[cursor]->zoomPercent.value) * 0.01f;
}

void TQM_Camera::ApplyToViewport(const QuadRect& viewQuad, const TextureInfo& picture, FitMode fitMode,
                                 bool keepTargetSpace) {
  pictureWidth = picture.width;
  pictureHeight = picture.height;
  TextureInfo visible = picture;
  if (active.value != 0 && fitMode != FitTarget) {
    if (cameraMode.value == CameraWander) {
      // Wandering zooms by showing a smaller part of the picture, 800 of 1000 at a factor of 1.25,
      // while Update keeps its own scale at 1.
      visible.width = uint32_t(float(picture.width) / ZoomFactor());
      visible.height = uint32_t(float(picture.height) / ZoomFactor());
    } else if (cameraMode.value == CameraAlongPath && viewWidth.value != 0 && viewHeight.value != 0) {
      visible.width = viewWidth.value;
      visible.height = viewHeight.value;
    }
  }
  if (RenderContext* context = CurrentRenderContext())
    context->MapViewport(viewQuad, picture, visible, fitMode, keepTargetSpace);
}

void TQM_Camera::SetViewSize(uint32_t width, uint32_t height) {
  viewWidth.SetValue(uint32_t(double(width) * 0.8));
  viewHeight.SetValue(uint32_t(double(height) * 0.8));
}

bool TQM_Camera::Activate(bool on) {
  const bool wasActive = IsActive();
  active.value = on ? 1 : 0;
  // The animation clock isn't reset. An end of 0 makes the next Update at a time of 0 or later
  // choose a target and start its segment at the present time.
  segmentStart = segmentEnd = 0;
  fromZoom = toZoom = 1.0f;
  from = to = Vec3{float(pictureWidth) * 0.5f, float(pictureHeight) * 0.5f, 0};
  cursor = 0;
  if (cameraMode.value == CameraAlongPath && !path.nodes.empty()) {
    from = to = path.nodes[0]->value;
    fromZoom = toZoom = float(path.nodes[0]->zoomPercent.value) * 0.01f;
  }
  forward = true;
  return wasActive;
}

}  // namespace zor
