#pragma once
#include <array>

#include "core/math/types.h"
#include "core/params/media_param.h"

namespace zor {

class TQ_IOF_Archive;

// Four corner points, stored inline as 12 floats.
class MediaQuad : public MediaParam {
 public:
  MediaQuad() = default;
  // Copies the corners; the copy has its own (empty) listener lists.
  void CopyFrom(const MediaQuad& other);
  // Reads the corners without telling anyone.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;
  // A w x h rectangle around the centre, corners in the order (-,-), (-,+),
  // (+,-), (+,+), set silently.
  void SetCentredRect(float w, float h, float cx, float cy, float cz);

  std::array<MediaParamTB<Vec3>, 4> corners;
};

}  // namespace zor
