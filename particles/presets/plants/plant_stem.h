#pragma once
// A plant-tree node that only carries particles: its source emits on the
// particles of the node above, and its children grow on its own.
#include <cstdint>
#include <string_view>

#include "particles/presets/plants/plant_node.h"

namespace zor {

class ZOR_PSTree_Stem final : public ZOR_PSTree_Node {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PSTree_Stem";
  static constexpr uint32_t kVersion = 1;

  explicit ZOR_PSTree_Stem(TQ_SafePtr<ZOR_PtclSys_Geometry> geometry = TQ_SafePtr<ZOR_PtclSys_Geometry>::Null())
      : ZOR_PSTree_Node(std::move(geometry)) {}

  int32_t ExtraPassCount() const override { return ChildPassCount(); }
  // Emits on each parent particle, hands the newborn to the children, steps
  // its own particles, then the children on them.
  uint32_t Update(float dt, const ParticleList& parents) override;
  void BuildGeometry(ZOR_PtclSys_Mesh& mesh, uint32_t& index) override { BuildChildren(mesh, index); }
  void Render(ZOR_PtclSys_Mesh& mesh, uint32_t& index, const std::shared_ptr<RenderEffect>& effect,
              TQ_2D_Light& renderer, int32_t& passCounter) override {
    RenderChildren(mesh, index, effect, renderer, passCounter);
  }

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t) { LoadNodeLevel(archive); }
};

}  // namespace zor
