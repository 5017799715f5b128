#pragma once
// A picture node that draws nothing of its own: it still counts its buffers,
// which stay empty, and builds and draws only its children.
#include "particles/tree/picture_node.h"

namespace zor {

class ZOR_PtclSysNode_Blank final : public ZOR_PtclSysNode_Picture {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysNode_Blank";
  static constexpr uint32_t kVersion = 1;

  void BuildGeometry(ZOR_PtclSys_Obj& object, uint32_t& index) override {
    ZOR_PtclSys_Node::BuildGeometry(object, index);
  }
  void Render(ZOR_PtclSys_Obj& object, uint32_t& index, TQ_2D_Light& renderer, int32_t& passCounter) override {
    ZOR_PtclSys_Node::Render(object, index, renderer, passCounter);
  }
  int32_t ExtraPassCount() const override { return ZOR_PtclSys_Node::ExtraPassCount(); }

  // No picture fields are stored: the emitter level follows the header.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
};

}  // namespace zor
