#pragma once
// A picture node that draws a straight wide line at every particle instead
// of a sprite: a chain of segments laid end to end along x, cut to a window
// the particle's x size factor grows, slides or stretches, placed by the
// particle and written as triangles into the node's buffer.
#include "particles/tree/line_mesh.h"
#include "particles/tree/tex_dynamic_node.h"
#include "particles/tree/wide_line_segment.h"

namespace zor {

class ZOR_PtclSysNode_Line final : public ZOR_PtclSysNodePic_TexDynamic {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysNode_Line";
  static constexpr uint32_t kVersion = 2;
  using LineSegments = ZOR_PtclSysNode_Line_LineSegments;

  ZOR_PtclSysNode_Line() = default;

  // Nothing at all (not even a step) without segments.
  uint32_t Update(float dt, const ParticleList* parents) override;
  void BuildGeometry(ZOR_PtclSys_Obj& object, uint32_t& index) override;
  void Render(ZOR_PtclSys_Obj& object, uint32_t& index, TQ_2D_Light& renderer, int32_t& passCounter) override;
  int32_t ExtraPassCount() const override;

  // The window of the polyline one particle shows (x size factor s).
  Ribbon ClipPolyline(float s) const;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 has no clip mode and texture repeat.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  UINTSclaleTo<float> pivotPercent{0, -0.01f};
  MediaParamT<int32_t> clipMode{0};  // 0 stretch, 1 grow, 2 slide
  UINTSclaleTo<float> textureRepeat{100, 0.01f, 1.0f};
  LineSegments lineSegments;
  Ribbon polyline;  // rebuilt every frame
  float polylineLength = 0;

 protected:
  void WriteSprites(PtclSysRenderBuffer& buffer) override;
};

}  // namespace zor
