#pragma once
// A slide renderer that shows the slide through a rippling water surface seen
// from above: random drops spread rings over a height field, lit by one
// directional light and refracting the slide picture (or, in scene mode, the
// whole composed slide) beneath it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/math/matrix.h"
#include "core/params/scaled_number.h"
#include "fx/renderers/water_ring_grid.h"
#include "player/render/slide_renderer.h"

namespace zor {

class TQ_WaterRingLight : public TQ_2D_Light {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_WaterRingLight";
  static constexpr uint32_t kVersion = 2;

  TQ_WaterRingLight() = default;

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // The objects drawn over the water are unlit: each service turns lighting
  // off around the base's drawing and back on after it.
  void DrawSpriteMesh(const IndexedQuadMesh& mesh, RenderEffect* effect, uint32_t firstQuad,
                      uint32_t quadCount) override;
  void DrawMesh3D(const MeshData& item) override;
  void DrawSpriteBatch(const SpriteBatch& batch) override;
  void DrawMeshTwoSided(const MeshData& item) override;
  void DrawScreenColored(const QuadMesh* quad) override;
  void DrawScreenTextured(const TexturedQuad& quad) override;

  void CreateDeviceObjects() override;
  void OnResetDevice() override;
  // The light, the material and the surface's stage and sampler states.
  void SetDrawStates() override;
  // The frame draws the picture, the surface and the bars from what the
  // camera's update left (the grid's buffers, the mapping it makes afresh)
  // and moves nothing on.
  bool CanRehearse() const override { return true; }
  void OnLostDevice() override;
  void DrawBackground(int32_t argument) override;
  void DrawBorders() override;
  // The camera, the drops due and one step of the surface.
  void UpdateCamera(float time) override;
  void MapPicture(const QuadRect& quad) override;
  void SetFitMode(FitMode mode) override;
  bool CollectBoundRects(std::vector<RectF>& rects) override;
  void BeginFrame() override;
  TextureRef PopTarget(bool clear) override;
  bool NeedsPass() override { return sceneMode.value == 1; }

  // Sizes the grid to the picture and rebuilds its buffers.
  void SizeGrid();
  // The surface textured with `texture`.
  void DrawWater(const TextureRef& texture);
  // The grid's rates from the stored parameters.
  void ApplyGridParameters();
  // The eye the refraction looks from: the camera's translation.
  Vec3 Eye() const { return {cameraMatrix.m[3][0], cameraMatrix.m[3][1], cameraMatrix.m[3][2]}; }

  MediaParamT<int32_t> sceneMode{0};
  MediaParamT<uint32_t> heightGain{0};
  MediaParamT<uint32_t> gridStretch{0};
  MediaParamT<uint32_t> gridDensity{0};
  MediaParamT<uint32_t> dropStrength{50};
  MediaParamT<uint32_t> damping{50};
  MediaParamT<uint32_t> refraction{20};
  UINTSclaleTo<float> dropRate{30, 0.016666668f, 0.0f};
  UINTSclaleTo<float> specularLevel{90, 0.01f, 0.0f};
  UINTSclaleTo<float> specularPower{50, 0.79999995f, 0.0f};
  WaterRippleGrid grid;
  float lightDirection[4] = {0.5f, 1.0f, -1.0f, 0.0f};
  float lightDiffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  Matrix worldMatrix, viewMatrix, cameraMatrix, projection;
  float lastDropTime = 0.0f;

 private:
  // The specular material of the surface.
  gfx::D3DMATERIAL9 Material() const;
  // Fit mode `mode` for the pass targets while only the picture is the water texture.
  void RemapOutsideScene(FitMode mode);
};

}  // namespace zor
