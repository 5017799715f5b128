#pragma once
#include <cstdint>

#include "core/params/undo_ctrl.h"

namespace zor {

class TQ_IOF_Archive;

// Four integer edges with an anchor point, stored inline as 6 int32.
class MediaRectangle : public MediaParam {
 public:
  MediaRectangle() = default;
  void CopyFrom(const MediaRectangle& other);
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;
  // Whether the screen point, taken back through the current render view,
  // lies within the edges (inclusive). No render view: no hit.
  bool HitTest(float x, float y) const;

  MediaParamT<int32_t> left;
  MediaParamT<int32_t> right;
  MediaParamT<int32_t> top;
  MediaParamT<int32_t> bottom;
  MediaParamTB<int32_t> anchorX;
  MediaParamTB<int32_t> anchorY;
};

}  // namespace zor
