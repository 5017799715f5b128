#pragma once
// A leaf drawn with one technique that lights its picture with two light
// maps (the second and third picture of its texture source). It draws no glow.
#include <cstdint>
#include <string_view>

#include "particles/presets/plants/plant_leaf.h"

namespace zor {

class ZOR_PartyBalloon final : public ZOR_PSTree_Leaf {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PartyBalloon";
  static constexpr uint32_t kVersion = 1;

  ZOR_PartyBalloon() = default;

  // It switches no pass, so it asks for none, whatever its glow mode.
  int32_t ExtraPassCount() const override { return 0; }
  // Nothing without three pictures that each have a frame.
  void Render(ZOR_PtclSys_Mesh& mesh, uint32_t& index, const std::shared_ptr<RenderEffect>& effect,
              TQ_2D_Light& renderer, int32_t& passCounter) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  UINTSclaleTo<float> lightMap1{0, 0.01f};
  UINTSclaleTo<float> lightMap2{0, 0.01f};
};

}  // namespace zor
