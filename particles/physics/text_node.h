#pragma once
// A picture node that draws text particles: one glyph quad per particle, cut
// to the particle's visible part. Its particles get no transforms from the
// node: everything they do comes from the text physics.
#include "particles/tree/picture_node.h"

namespace zor {

class ZOR_PtclSysNodePic_2DText : public ZOR_PtclSysNode_Picture {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysNodePic_2DText";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysNodePic_2DText() = default;

  // The picture node's resources, then the text physics follows the scene
  // object's timing.
  void LoadResources(TQ_ABObj_Constructor& owner) override;
  // The glyph quads in the node's own buffer, in the picture node's order
  // of buffers (so that its drawing finds them).
  void BuildGeometry(ZOR_PtclSys_Obj& object, uint32_t& index) override;
  void AttachTransforms(PtclSysParticle& particle) override {}

  // The glyph quads of `particles` into `buffer`.
  void WriteGlyphs(PtclSysRenderBuffer& buffer, const ParticleList* particles) const;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
};

}  // namespace zor
