#pragma once
// A slide renderer that lets a band of fire rise from the bottom of the
// picture and makes the composed slide shimmer with heat. Either layer can be
// switched off.
#include <cstdint>
#include <string_view>
#include <vector>

#include <memory>
#include <span>

#include "core/composite/media_speed_param.h"
#include "core/params/scaled_number.h"
#include "fx/water_fire/fire_fx.h"
#include "player/document/file_link.h"
#include "player/render/render_effect.h"
#include "player/render/slide_renderer.h"

namespace zor {

// The heat layer: a bump picture drifting under the composed slide.
struct FlameHeatDistortion {
  static constexpr int32_t kBumpPictureId = 62;
  static constexpr int32_t kEffectId = 63;
  static constexpr std::string_view kEffectFamily = "FlameHeatDistortion";
  static constexpr std::string_view kTechnique = "BumpmapDistortLow2";

  FlameHeatDistortion();

  // One drift step to time t: time going back restarts the step from t, and
  // no step moves more than 0.2 s worth.
  void Step(float t);
  // "stenght", "Offset" (the drift, down and to the right) and "bump_scale"
  // (the bump picture kept square on the picture) for the next draw.
  void UploadParams();

  // Over the picture, texture coordinates 0 to 1 across it.
  QuadMesh quad;
  TQ_ImageFileLink bumpImage{LinkKey{u"common_res.dll", kBumpPictureId}};
  TQ_HLSLEffectFile heatEffect;
  MediaSpeedParam speed;
  UINTSclaleTo<float> strength{25, 0.002f};
  UINTSclaleTo<float> bumpScale{88, -0.009f, 1.0f};
  // Null when the document has no heat effect: the layer is then off.
  std::shared_ptr<RenderEffect> effect;
  TextureRef bumpTexture;
  float aspect = 1.0f;  // picture height / width
};

// Makes the quad a two-triangle strip of these four vertices, its buffer
// created when missing.
void WriteQuadVertices(QuadMesh& quad, std::span<const WorldTexturedVertex, 4> vertices);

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

  // The base's objects, the band and heat quads, the heat part (heat off
  // for good when its effect is missing), the picture, then the fire.
  void CreateDeviceObjects() override;
  // The flame's own states in place of the base's.
  void OnResetDevice() override;
  void SetDrawStates() override;
  // The frame draws the picture, the band and the heat from what the
  // camera's update left (the fire's phase, the heat's drift) and moves
  // nothing on; the effects' parameters it sets are put back after.
  bool CanRehearse() const override { return true; }
  // The base's reload, then both quads placed on the new picture.
  void ReloadPicture() override;
  // The fire's phase, the camera, and the heat drift with its parameters.
  void UpdateCamera(float time) override;
  // The picture, then the fire band (clip planes off while it draws).
  void DrawBackground(int32_t argument) override;
  // The composed slide through the heat, then the border bars.
  void DrawBorders() override;
  bool CollectBoundRects(std::vector<RectF>& rects) override;
  // The heat layer draws the slide composed off screen.
  bool NeedsPass() override { return heatOn.value == 1; }

  // The heat quad reset, the bump texture and the heat effect from the
  // document; whether the effect was found.
  bool RestoreHeatPart();
  // The heat quad over a picture of width x height; the aspect kept.
  void PlaceHeatQuad(float width, float height);

  MediaParamT<int32_t> flameOn{1};
  // 1: heat over the composed slide; any other value: none.
  MediaParamT<int32_t> heatOn{1};
  // Lowers the band: its bottom edge at (1 + 0.005 x value) picture heights.
  MediaParamT<uint32_t> flameSize{0};
  TQ_FireFX fire;
  FlameHeatDistortion heat;
  // The fire band: 0.65 picture heights tall, its bottom edge by flameSize.
  QuadMesh flameQuad;
};

}  // namespace zor
