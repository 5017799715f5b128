#pragma once
// A picture node whose particles each show a square piece of the picture:
// the exploding picture's fragments carry their piece as they fly.
#include "particles/tree/picture_node.h"

namespace zor {

class ZOR_PtclSysNodePic_Explode : public ZOR_PtclSysNode_Picture {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysNodePic_Explode";
  static constexpr uint32_t kVersion = 1;

  // A picture node with the exploding-picture physics.
  ZOR_PtclSysNodePic_Explode();

  // The picture node's transforms, then the particle's position (in the
  // picture's unit square about its centre) picks its piece and becomes pixels.
  void AttachTransforms(PtclSysParticle& particle) override;

  // Its header, then the picture level (whose physics replaces the default).
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
};

}  // namespace zor
