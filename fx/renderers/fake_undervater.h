#pragma once
// A slide renderer that shows the whole composed slide as if seen under
// water: every frame the slide goes off screen and comes back only through
// an inner underwater ripple effect.
#include <cstdint>
#include <string_view>
#include <vector>

#include "fx/water_fire/waves_fx.h"
#include "player/render/slide_renderer.h"

namespace zor {

class FakeUndervater : public TQ_2D_Light {
 public:
  static constexpr std::u16string_view kStoredName = u"FakeUndervater";
  static constexpr uint32_t kVersion = 2;

  FakeUndervater() = default;

  // Version 1 holds only the water's speed, which is then halved; later
  // versions hold the whole inner effect (its class name is not compared).
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  void CreateDeviceObjects() override;
  void UpdateCamera(float time) override;
  // The finished pass becomes the current target, drawn through the water.
  void DrawBorders() override;
  bool CollectBoundRects(std::vector<RectF>& rects) override;
  bool NeedsPass() override { return true; }

  TQ_UnderwaterFX water;
};

}  // namespace zor
