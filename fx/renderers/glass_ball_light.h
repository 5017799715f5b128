#pragma once
// A slide shown inside a glass ball: the whole slide is composed off screen,
// then drawn on a square in front of the ball's own perspective camera through
// a hemisphere's bump map, optionally spinning; shade and gloss lie over it, a
// round mask brings the backdrop back around the circle and a stand may sit
// below it. Behind the ball lies a gradient or a backdrop picture with bars.
// Fixed-function stages only.
#include <cstdint>
#include <stack>
#include <string_view>
#include <vector>

#include "core/colour/colour_params.h"
#include "core/params/scaled_number.h"
#include "fx/renderers/glass_ball_view.h"
#include "player/render/quad_vb.h"
#include "player/render/slide_renderer.h"

namespace zor {

// An offset in whole pixels, stored as two i32.
struct BallOffset {
  int32_t x = 0, y = 0;
  friend bool operator==(const BallOffset&, const BallOffset&) = default;
};

class TQ_GlassBallLight : public TQ_2D_Light {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_GlassBallLight";
  static constexpr uint32_t kVersion = 2;

  TQ_GlassBallLight();

  // Version 1 kept the spin speed on another scale: v becomes 2v / 3 + 33.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // Stages the four images' data in the current document, then writes version 2.
  bool Save(TQ_IOF_Archive& archive) const override;

  void PushView(int32_t width, int32_t height, FitMode mode) override;
  void PopView() override;
  void CreateDeviceObjects() override;
  // The ball pass's samplers, bump matrix and second stage with the slide's states.
  void SetDrawStates() override;
  void OnLostDevice() override;
  // The ball pass: the composed slide finished and shown in the ball.
  void DrawBorders() override;
  void DrawBackground(int32_t ignored) override;
  void UpdateCamera(float time) override;
  // Fits the backdrop into the view and sizes the ball from it.
  void MapPicture(const QuadRect& quad) override;
  void SetFitMode(FitMode mode) override;
  bool CollectBoundRects(std::vector<RectF>& rects) override;
  bool NeedsPass() override { return disabled.value == 0; }
  // The ball pass draws from what the camera's update left (the mapping, the
  // spin) and moves nothing on: its transforms are worked out afresh, and
  // the scrolled copies take the frame's target before they are drawn.
  bool CanRehearse() const override { return true; }

  // The transforms the ball pass sets for the ball itself or the layers over it.
  BallCamera BallProjection(bool ballItself) const;
  // The size the ball's frame is measured in: the back buffer, or the pushed view.
  Vec2 FrameSize() const;

  // ---- stored ----
  TQ_ImageFileLink shadeImage;
  TQ_ImageFileLink glossImage;
  TQ_ImageFileLink standImage;
  TQ_ImageFileLink backdropImage;
  UINTSclaleTo<float> spinSpeed{33, 0.03f, 0.0f};
  MediaParamTB<BallOffset> ballPosition;
  MediaParamT<uint32_t> ballSize{100};
  MediaParamT<uint32_t> lens{0};
  MediaParamT<int32_t> disabled{0};  // not stored
  MediaParamT<int32_t> showShade{1};
  MediaParamT<int32_t> showGloss{1};
  MediaParamT<int32_t> showStand{0};
  MediaParamT<int32_t> backdropMode{0};
  MediaParamT<int32_t> spinMode{3};
  SmartCOLORREF gradientTop{0};
  SmartCOLORREF gradientBottom{0};

  // ---- device objects and derived values ----
  QuadVB ballQuad;
  QuadVB standQuad;
  float spinValue = 0;
  TextureRef bumpTexture, maskTexture, gradientTexture;
  TextureInfo backdrop;
  TextureRef shadeTexture, glossTexture, standTexture;
  QuadMesh bars[4];
  TexturedQuad backdropQuad;
  TexturedQuad scrollQuads[2];
  BallMetrics metrics;
  BackdropFit fit;
  FitMode ballFitMode = FitCover;
  bool viewPushed = false;
  std::stack<bool> viewPushedStack;
  Matrix textureMatrix;

 private:
  void SetBallProjection(bool ballItself);
  void DrawBallQuad(const QuadVB& quad, const TextureRef& texture);
  void DrawScrolledSlide();
};

}  // namespace zor
