#pragma once
// A slide renderer that lets columns of glyphs fall over the slide picture (or
// over black, with the glyphs as bright as the picture beneath them), drawn
// as tinted quads in the picture's space so that they follow the camera.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/colour/colour_params.h"
#include "core/params/scaled_number.h"
#include "fx/renderers/matrix_code_grid.h"
#include "player/render/mesh_buffers.h"
#include "player/render/slide_renderer.h"

namespace zor {

class TQ_MatrixCodeLight : public TQ_2D_Light {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_MatrixCodeLight";
  static constexpr uint32_t kVersion = 3;

  // What the grid is built from, copied from the parameters with the device objects.
  struct Settings {
    int32_t glyphSize = 16, density = 20, glitchCount = 10, flicker = 0, dropMode = 0, glyphRows = 1;
  };

  TQ_MatrixCodeLight();

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  void CreateDeviceObjects() override;
  void OnResetDevice() override;
  void SetFitMode(FitMode mode) override;
  void ReloadPicture() override;
  // Only keeps the time: the camera and the code advance when the frame is drawn.
  void UpdateCamera(float time) override { frameTime = time; }
  void DrawBackground(int32_t argument) override;
  void DrawBorders() override;
  void DrawScreenTextured(const TexturedQuad& quad) override;
  bool CollectBoundRects(std::vector<RectF>& rects) override;

  // A new grid over the picture, the quad chunks for its cells, the luminance map.
  void BuildLayout();
  void ResizeQuadBuffers();
  void BuildLuminanceMap();
  // One frame: the camera, the code and every glyph quad.
  void FillGlyphQuads();
  void DrawGlyphBuffers();
  // No glyph picture, no code.
  bool HasCode() const { return settings.glyphRows > 0 && grid_ != nullptr; }
  const CodeGrid* Grid() const { return grid_.get(); }
  const CodeCursor& Cursor() const { return cursor_; }

  MediaParamT<uint32_t> glyphSize{16};
  MediaParamT<uint32_t> density{20};
  MediaParamT<uint32_t> glitchCount{50};
  MediaParamT<int32_t> flicker{0};
  MediaParamT<int32_t> backgroundMode{0};
  MediaParamT<int32_t> dropMode{2};
  MediaParamT<int32_t> layer{0};
  SmartCOLORREF glyphColour{0};
  SmartCOLORREF brightColour{0};
  UINTSclaleTo<float> transparency{0, -0.01f, 1.0f};
  TQ_ImageFileLink glyphImage;

  std::vector<std::unique_ptr<QuadBuffer>> quadBuffers;
  int32_t quadCapacity = 0;  // one quad per cell, up to kMaxCodeQuads
  Settings settings;
  std::vector<float> luminance;  // 256 x 256 in background mode 1, else empty
  float frameTime = 0.0f;

 private:
  std::unique_ptr<CodeGrid> grid_;
  CodeCursor cursor_;
  TextureRef glyphTexture_;
  std::vector<SpriteVertex*> locked_;  // the chunks' locks, kept for their memory
};

}  // namespace zor
