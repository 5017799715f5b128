#pragma once
// An emitter made for track physics: its step neither gives the particles
// born in it any transforms nor lets the children spawn from them, so
// particles reach its children only at the first spawn and at every reset.
#include "particles/tree/emitter_node.h"

namespace zor {

class ZOR_PtclSysNode_Track : public ZOR_PtclSysNode_Emitter {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysNode_Track";
  static constexpr uint32_t kVersion = 1;
  static constexpr std::u16string_view kDefaultPhysics = u"ZOR_PtclSysPhys_Track";

  // A default track physics.
  ZOR_PtclSysNode_Track();

  uint32_t Update(float dt, const ParticleList* parents) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  // The emitter level after its header; the own version is not looked at.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
};

}  // namespace zor
