#pragma once
// A slide renderer that lets a band of fire rise from the bottom of the
// picture and makes the composed slide shimmer with heat. Either layer can be
// switched off.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/composite/media_speed_param.h"
#include "core/params/scaled_number.h"
#include "fx/water_fire/fire_fx.h"
#include "player/document/file_link.h"
#include "player/render/slide_renderer.h"

namespace zor {

// The heat layer: a bump picture drifting under the composed slide.
struct FlameHeatDistortion {
  static constexpr int32_t kBumpPictureId = 62;
  static constexpr int32_t kEffectId = 63;

  FlameHeatDistortion();

  // One drift step to time t: time going back restarts the step from t, and
  // no step moves more than 0.2 s worth.
  void Step(float t);

  TQ_ImageFileLink bumpImage{LinkKey{u"common_res.dll", kBumpPictureId}};
  TQ_HLSLEffectFile heatEffect;
  MediaSpeedParam speed;
  UINTSclaleTo<float> strength{25, 0.002f};
  UINTSclaleTo<float> bumpScale{88, -0.009f, 1.0f};
  float aspect = 1.0f;
};

class TQ_FlameLight : public TQ_2D_Light {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_FlameLight";
  static constexpr uint32_t kVersion = 2;
  static constexpr int32_t kFlamePictureId = 7;

  TQ_FlameLight();

  // Version 1 holds the fire's speed and two old picture links (skipped) in
  // place of the whole inner fire that later versions hold (its class name
  // is not compared).
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // The fire's phase, the camera, and the heat drift.
  void UpdateCamera(float time) override;
  bool CollectBoundRects(std::vector<RectF>& rects) override;
  // No pass yet: the heat layer that would show the composed slide again is
  // not drawn, and a pass nobody shows would leave the slide blank.
  bool NeedsPass() override { return false; }

  MediaParamT<int32_t> flameOn{1};
  // 1: heat over the composed slide; any other value: none.
  MediaParamT<int32_t> heatOn{1};
  // Lowers the band: its bottom edge at (1 + 0.005 x value) picture heights.
  MediaParamT<uint32_t> flameSize{0};
  TQ_FireFX fire;
  FlameHeatDistortion heat;
};

}  // namespace zor
