#pragma once
// A slide whose lower band is a lake: over it the picture is drawn again,
// mirrored about the waterline and disturbed by a ripple normal map whose bump
// matrix slowly turns, tinted more strongly towards the viewer, with a thin
// tinted fade softening the waterline. Fixed-function stages only; the ripple
// map is a texture the project carries under a GUID.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/colour/colour_params.h"
#include "core/composite/media_speed_param.h"
#include "core/guid.h"
#include "core/params/scaled_number.h"
#include "player/document/guid_key.h"
#include "player/render/picture_quad.h"
#include "player/render/slide_renderer.h"

namespace zor {

class FakeLake2D : public TQ_2D_Light {
 public:
  static constexpr std::u16string_view kStoredName = u"FakeLake2D";
  static constexpr uint32_t kVersion = 2;

  FakeLake2D();

  // Version 1 carries only the normal map's GUID, name and flag.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // Places the current normal map in the document under its GUID (so that
  // the project carries it), then writes version 2.
  bool Save(TQ_IOF_Archive& archive) const override;

  void DrawSpriteBatch(const SpriteBatch& batch) override;
  void DrawTexturedIndexed(PreparedIndexedItem& item, int32_t argument) override;
  void CreateDeviceObjects() override;
  void OnResetDevice() override;
  void SetDrawStates() override;
  // Also rehearses the picture and the lake in the states of the slide's
  // first frame, so that the rasteriser's code for them is made.
  void PrepareAhead() override;
  // The picture, then the lake over it.
  void DrawBackground(int32_t argument) override;
  // The mirrored water over its band, the tint and the shore.
  void DrawLake();
  // Turns the ripples by the clamped time step.
  void UpdateCamera(float time) override;
  bool CollectBoundRects(std::vector<RectF>& rects) override;
  void ReloadPicture() override;

  void BuildWaterMesh();
  void BuildLakeGeometry();
  void CreateMirrorTexture(int32_t detail);
  void SetReflectionStates();
  // A ripple map from the player's own height picture, washed flat towards
  // the top by `flatten`.
  void BuildNormalMap();

  // The water's share of the picture height; stored heights above 99 count as 99.
  float WaterShare() const;
  GuidKey NormalMapKey() const { return {normalMapGuid, normalMapName, normalMapFlag}; }

  // ---- stored ----
  MediaSpeedParam waveSpeed;
  UINTSclaleTo<float> rippleScale{100, 0.01f, 0.0f};
  UINTSclaleTo<float> waterHeight{25, -0.005f, 0.5f};
  UINTSclaleTo<float> flatten{100, 0.01f, 0.0f};
  UINTSclaleTo<float> tintStrength{31, 0.008f, 0.0f};
  UINTSclaleTo<float> tintFade{58, 0.01f, 0.0f};
  MediaParamT<uint32_t> bumpAmplitude{25};
  MediaParamT<uint32_t> shoreBlend{7};
  MediaParamT<int32_t> mirrorDetail{1};
  SmartCOLORREF waterColour{0x408000};
  Guid normalMapGuid = Guid::New();
  zor_string normalMapName;
  uint8_t normalMapFlag = 1;

  // ---- device objects ----
  PictureQuad mirrorQuad;
  QuadMesh tintQuad;
  QuadMesh shoreQuad;
  std::array<float, 4> bumpMatrix{};  // 00, 01, 10, 11
  QuadMesh waterMesh;
  TextureRef normalMap;
  bool fromStore = true;
};

}  // namespace zor
