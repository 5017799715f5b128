#pragma once
// A text the editor drew into pictures, shown on a quad over a background
// picture, with a drop shadow, a colour or picture fill, and transitions as
// it appears and disappears.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/colour/colour_params.h"
#include "core/composite/media_direction.h"
#include "core/composite/media_quad.h"
#include "core/composite/media_speed_param.h"
#include "core/safe_ptr.h"
#include "core/timing/timeline.h"
#include "player/device/frame_texture_set.h"
#include "player/document/file_link.h"
#include "player/document/named_file_link.h"
#include "player/render/quad_grid.h"
#include "player/render/vertex_layouts.h"
#include "scene/texts/text_object.h"

namespace zor {

class RenderEffect;

// Where the text picture lies on its quad and how it comes and goes.
struct PictureTextLayout {
  float qw = 0, qh = 0;  // the quad's size in texture units of the text picture
  float ox = 0, oy = 0;  // the alignment offsets
  // Corners of the text and background quads, top left, top right, bottom
  // left, bottom right.
  std::array<WorldTexturedVertex, 4> text{};
  std::array<WorldTexturedVertex, 4> background{};
};

// The ends of a transition; "from" is the look at visibility 0.
struct TextTransition {
  float alphaFrom = 1, alphaTo = 1;
  Vec2 shiftFrom{}, shiftTo{};
  Vec2 fadeFrom{}, fadeTo{};
};

// Alpha, shift and fade position of the text at one moment.
struct TextTransitionState {
  float alpha = 1;
  Vec2 shift{};
  Vec2 fade{};
};

class ZOR_2DTex final : public ZOR_Text {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_2DTex";
  static constexpr uint32_t kVersion = 1;
  static constexpr std::string_view kEffectFamily = "PictureText";

  ZOR_2DTex();

  // No version is told apart.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  void CreateDeviceObjects(TQ_DocResManager* document) override;
  // The background pass always; the shadow and the letters unless hidden.
  void Render(TQ_2D_Light& renderer) override;
  // The fill clock and at most one fill frame.
  void Update(float t) override;
  std::unique_ptr<ZOR_Text> Clone() const override;

  // Texture entries from the text pictures, then the quads and transitions
  // (left empty without a text picture of some size).
  void BuildQuads(TQ_DocResManager* document);
  // Alpha, shift and fade position for a timeline state and visibility.
  TextTransitionState TransitionAt(int32_t state, float visibility) const;

  // ---- stored ----
  TQ_HLSLEffectFile effectLink;
  MediaQuad placement;  // picture pixels: top left, bottom left, top right, bottom right
  TextParamGroup styleGroup1;
  TextParamGroup styleGroup2;
  TextParamGroup shadow;  // its distance in pixels
  MediaParamT<uint32_t> extraAmount{0};
  MediaDirection shadowDirection;
  TQ_NamedFileLink textPictures;  // letters, the letters' look, background
  MediaParamT<int32_t> fillSwitch{0};
  TQ_NamedFileLink fillPicture;
  UINTSclaleTo<float> fillScale{0, 0.01f};
  MediaSpeedParam speed;
  TransparentColorParam colour2;
  TransparentColorParam colour3;
  MediaParamT<uint32_t> extraAmount2{0};
  MediaParamT<uint32_t> extraAmount3{0};
  MediaParamT<int32_t> appearMode{0};
  MediaParamT<int32_t> disappearMode{0};
  TQ_SafePtr<ZOR_Timing> ownTimeline;  // never empty

  // ---- made for playing ----
  std::shared_ptr<RenderEffect> effect;
  std::vector<FrameTextureSet> entries;  // one per text picture
  FrameTextureSet fill;
  QuadGrid textQuad;
  QuadGrid backgroundQuad;
  PictureTextLayout layout;
  TextTransition appear;
  TextTransition disappear;
  float fillMark = 0;  // fill clock time of the last frame change
  bool quadsReady = false;  // the background laid out (the text pictures are known)
  bool textReady = false;   // the text quad laid out (its picture has a surface)

 private:
  ZOR_2DTex(const ZOR_2DTex& source);
  // Texture entry i, or null when it is missing or holds no frame.
  const FrameTextureSet* Entry(size_t i) const;
  // The letters' look and the fill pattern, each the text's own or none,
  // set before the first pass. The passes' programs differ by the textures
  // set: a pass that found those of the text drawn before would draw its
  // first frame, which finds none, through a program of its own, made then
  // and never drawn again, in place of the one the slide made ahead.
  void SetPassTextures();
  void DrawTextPasses(TQ_2D_Light& renderer, const TextTransitionState& look);
};

// The quads for the placement corners, the text picture (entry 0) and the
// background picture (entry 2), aligned 0 start, 1 centre, 2 end.
PictureTextLayout LayOutPictureText(const MediaQuad& placement, const FrameTextureSet& text,
                                    const FrameTextureSet* background, int32_t horizontal, int32_t vertical);
// Ends of the appear and disappear transitions for modes 1 to 8 (others: none).
TextTransition AppearTransition(int32_t mode, const PictureTextLayout& layout, const FrameTextureSet& text);
TextTransition DisappearTransition(int32_t mode, const PictureTextLayout& layout, const FrameTextureSet& text);

}  // namespace zor
