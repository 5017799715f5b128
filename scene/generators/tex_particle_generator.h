#pragma once
// A generator that draws: pictures (one texture set per image link), an
// effect, two colours, a blend mode with an off-screen canvas, and mirrors.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "core/colour/colour_params.h"
#include "player/device/frame_texture_set.h"
#include "player/document/file_link.h"
#include "player/document/guid_key.h"
#include "scene/generators/particle_generator.h"

namespace zor {

class RenderEffect;
class RenderTargetPair;

class TQ_TexParticleGenerator : public TQ_ParticleGenerator {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_TexParticleGenerator";
  static constexpr uint32_t kVersion = 3;
  enum BlendMode : int32_t { kBlendNormal = 0, kBlendScreen = 1, kBlendColorDodge = 2, kBlendSum = 3 };

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 2 adds the mirrors, version 3 the frames source.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // Texture sets from the image links and the effect from the effect link,
  // through the current document.
  void BuildGeometry(TQ_ParticlesObj& object) override;
  // Screen and colour dodge read the picture drawn so far, when the canvas
  // and the effect they need are there.
  bool NeedsBackground() const override;
  // The targets of the canvas (made when the geometry was built) that Render
  // draws into, taken by the device: the current one, and the other too for
  // glow layers.
  void PrepareAhead() override;
  // Whether Render draws through DrawGlowLayers.
  virtual bool DrawsGlowLayers() const { return false; }
  // The effect family that stands in for a stored effect link.
  virtual std::string_view EffectFamily() const = 0;

  // Row 0 with `texture`: through the canvas and the blend mode when there
  // are an effect and a canvas, otherwise straight onto the target. Nothing
  // is drawn without a texture.
  void BlendThroughMask(TQ_2D_Light& renderer, TQ_ParticlesObj& object, const TextureRef& texture);
  // Row 0 with the current frame of picture 0 on the device's stage 0, through
  // the effect's current technique (or plainly without an effect); nothing
  // without a picture.
  void DrawSprites(TQ_2D_Light& renderer, TQ_ParticlesObj& object);
  // How the canvas holds its light: sprites added by coverage onto nothing
  // (BlendThroughMask), or rows joined onto white (TQ_AirBrush::DrawBlended).
  enum class CanvasRows { kAdded, kJoined };
  // The canvas over the picture by the blend mode (a mode we do not know
  // composites as mode 0); a canvas pixel without coverage leaves the picture.
  void FinishBlend(TQ_2D_Light& renderer, CanvasRows rows);
  // This generator's canvas in the document, at the back buffer's size.
  void CreateCanvas();
  bool CanvasReady() const;
  // The effect and the canvas that drawing through layers needs.
  bool CanComposite() const { return effect && CanvasReady(); }
  // The canvas key, which is not stored: the twin draws into this object's
  // canvas (its rehearsed draws write no pixel there) rather than into a new
  // one the document would make targets for and keep.
  void ShareWithTwin(TQ_ABObj_Constructor& twin) const override;

  // A row and the picture it is drawn with (none: the row is left out).
  struct LayerRow {
    uint32_t row;
    TextureRef picture;
  };
  // Stars, fireworks and lightning: the core rows into one target of the
  // canvas and the glow rows into the other, each keeping the brighter value,
  // then "Main" lays both layers onto the picture drawn so far and replaces
  // the target with the result (hinting the rectangle the quads reach, outside
  // which it copies the picture). Needs CanComposite().
  void DrawGlowLayers(TQ_2D_Light& renderer, TQ_ParticlesObj& object, std::initializer_list<LayerRow> cores,
                      std::initializer_list<LayerRow> glows);
  // The current frame of texture set i; null when there is no such set or
  // it holds no picture.
  TextureRef Frame(size_t i) const;
  // The frames of picture 0 at clock time `total`: the next (or, backwards,
  // the previous) frame once the current one's delay has passed, starting at
  // that moment.
  void StepFrames(float total, bool forward);
  // Texture set i, or null.
  const TextureList* TextureSet(size_t i) const { return i < textureSets.size() ? &textureSets[i] : nullptr; }

  ImageLinkVector imageLinks;  // link 0 is the main picture
  TQ_HLSLEffectFile effectLink;
  TransparentColorParam colour1;
  TransparentColorParam colour2;
  MediaParamT<int32_t> blendMode{kBlendNormal};
  MediaParamT<int32_t> verticalMirror{0};
  MediaParamT<int32_t> horizontalMirror{0};
  // 0: each link is a picture; otherwise a module resource listing frames.
  int32_t framesSource = 0;

  std::vector<TextureList> textureSets;
  std::shared_ptr<RenderEffect> effect;
  RenderTargetPair* canvas = nullptr;  // the document's
  GuidKey canvasKey;                   // new for each object; copies and twins share it
  TQ_ParticlesObj* renderObject = nullptr;

 protected:
  TQ_TexParticleGenerator();
  TQ_TexParticleGenerator(const TQ_TexParticleGenerator& source);

  // Clears the target drawn into (the canvas) to `colour`.
  static void ClearCanvas(TQ_2D_Light& renderer, uint32_t colour);
};

// A deep copy of image links.
ImageLinkVector CopyImageLinks(const ImageLinkVector& links);

}  // namespace zor
