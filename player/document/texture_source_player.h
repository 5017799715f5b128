#pragma once
#include <cstdint>
#include <vector>

#include "core/composite/media_speed_param.h"
#include "core/params/undo_ctrl.h"
#include "core/safe_ptr.h"
#include "player/device/frame_texture_set.h"
#include "player/document/texture_source.h"

namespace zor {

// The private-data tag that marks a texture whose colours were multiplied by its alpha.
extern const Guid kPremultipliedTag;

// A texture source as a particle node or balloon uses it: the frames of every link
// of the source, premultiplied once, played at a speed, forward or backward.
class ZOR_AlerterTextureSRC : public MediaParamT<TQ_SafePtr<ZOR_TextureSRC>> {
 public:
  ZOR_AlerterTextureSRC();

  // One frame texture set per link of the source, from the current document.
  bool LoadFrames(uint32_t filter);
  // Premultiplies every texture not yet tagged (textures shared between users
  // are multiplied once), or only tags them when the source says its pictures are
  // premultiplied already.
  bool PremultiplyOnce();
  void Update(float dt);
  // A copy of entry `index` (textures shared); an empty set past the end.
  FrameTextureSet GetEntry(size_t index) const;

  // The source object, u32 speed percent (notifying), i32 direction.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  MediaSpeedParam speed;             // percent of real time; totalTime is the animation time
  MediaParamT<int32_t> direction;    // 0 forward, anything else backward
  std::vector<FrameTextureSet> entries;
};

}  // namespace zor
