#pragma once
// A picture node that loads its picture again whenever its texture changes;
// the base of the line nodes.
#include "particles/tree/picture_node.h"

namespace zor {

class ZOR_PtclSysNodePic_TexDynamic : public ZOR_PtclSysNode_Picture {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysNodePic_TexDynamic";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysNodePic_TexDynamic() = default;

  // Its header, then the picture level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

 private:
  SmartCalbackCtrl<ZOR_PtclSysNode_Picture> on_texture_changed_{&ZOR_PtclSysNode_Picture::ResolveTexture, this,
                                                                &texture};
};

}  // namespace zor
