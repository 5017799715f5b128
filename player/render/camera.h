#pragma once
// The camera of a slide: still, wandering between random points, or travelling
// back and forth along a path of points with durations and zooms.
#include <cstdint>
#include <string_view>

#include "core/composite/media_speed_param.h"
#include "core/io/stored_item.h"
#include "core/params/media_float.h"
#include "core/params/scaled_number.h"
#include "geom2d/node_path.h"
#include "player/device/quad_rect.h"
#include "player/document/file_link.h"

namespace zor {

struct TextureInfo;
enum FitMode : int32_t;

enum CameraMode : int32_t { CameraStill = 0, CameraWander = 1, CameraAlongPath = 2 };

class DX_CamPathPnt : public DX_SmartPnt {
 public:
  DX_CamPathPnt() = default;
  // Position and attachment of the source; duration and zoom take their defaults.
  explicit DX_CamPathPnt(const DX_SmartPnt& source) : DX_SmartPnt(source) {}

  ZOR_MediaFloat duration{5.0f};
  MediaParamT<uint32_t> zoomPercent{100};
};

class CameraPath : public SmartPath<DX_CamPathPnt> {};

// The stored point record: int32 tag, x, y, z, duration, and zoomPercent when tag > 0.
void ReadCamPathPoint(TQ_IOF_Archive& archive, TQ_SafePtr<DX_CamPathPnt>& point);
void WriteCamPathPoint(TQ_IOF_Archive& archive, const DX_CamPathPnt& point);

class TQM_Camera : public TQ_IOF_Item {
 public:
  static constexpr std::u16string_view kStoredName = u"TQM_Camera";
  static constexpr uint32_t kVersion = 3;

  TQM_Camera();
  // Copies the parameters, the shared path points and the motion state.
  TQM_Camera& operator=(const TQM_Camera& other);

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // One frame at time t (seconds): writes the camera matrix, offset and moving
  // flag into the current render context.
  void Update(float t);
  void NextTarget(float localTime);
  // Maps the picture, or the part of it the camera shows, into viewQuad.
  void ApplyToViewport(const QuadRect& viewQuad, const TextureInfo& picture, FitMode fitMode,
                       bool keepTargetSpace);
  void SetViewSize(uint32_t width, uint32_t height);
  // Restarts the motion from the start point; answers whether it was active.
  bool Activate(bool on);
  bool IsActive() const { return active.value == 1; }
  // The zoom factor used for division: 1 for a stored zoom of 0.
  float ZoomFactor() const;

  // ---- stored parameters ----
  MediaParamT<int32_t> cameraMode{CameraStill};
  UINTSclaleTo<float> zoom{120, 0.01f, 0.0f};
  MediaSpeedParam speed;
  MediaParamT<int32_t> active{0};
  TQ_ImageFileLink imageLink;
  MediaParamT<uint32_t> viewWidth{0}, viewHeight{0};
  CameraPath path;

  // ---- motion ----
  Vec3 from, to;
  float fromZoom = 1.0f, toZoom = 1.0f;
  float segmentStart = 0.0f, segmentEnd = 0.0f;
  uint32_t pictureWidth = 0, pictureHeight = 0;
  uint32_t cursor = 0;
  bool forward = true;
};

}  // namespace zor
