#pragma once
// The drawing node of a plant tree: each particle of its source becomes a
// textured sprite that grows along a direction over its life, tinted from a
// colour list, blended normally or additively, with an optional outer glow
// drawn normally or screen-composited over what was drawn before. The trace
// and curve nodes build on it.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/colour/colour_params.h"
#include "core/composite/media_direction.h"
#include "core/jitter/jitter_values.h"
#include "core/params/listeners.h"
#include "particles/presets/plants/plant_node.h"
#include "player/document/file_link.h"
#include "player/document/texture_source_player.h"
#include "player/render/blur.h"

namespace zor {

struct PlantMeshBuffer;

class ZOR_PSTree_Leaf : public ZOR_PSTree_Node {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PSTree_Leaf";
  static constexpr uint32_t kVersion = 5;
  enum GlowMode : int32_t { kNoGlow = 0, kNormalGlow = 1, kScreenGlow = 2 };
  // Extra blur iterations a stored glow may ask for: each costs two passes
  // over the target every frame.
  static constexpr int32_t kMaxGlowPasses = 16;

  explicit ZOR_PSTree_Leaf(TQ_SafePtr<ZOR_PtclSys_Geometry> geometry = TQ_SafePtr<ZOR_PtclSys_Geometry>::Null());
  ~ZOR_PSTree_Leaf() override;

  // One pass for a screen glow that can be drawn.
  int32_t ExtraPassCount() const override;
  // The source's particles, each with its colour transform; no children.
  void SpawnAt(const TQ_SafePtr<PtclSysParticle>& particle) override;
  uint32_t Update(float dt, const ParticleList& parents) override;
  void BuildGeometry(ZOR_PtclSys_Mesh& mesh, uint32_t& index) override;
  void Render(ZOR_PtclSys_Mesh& mesh, uint32_t& index, const std::shared_ptr<RenderEffect>& effect,
              TQ_2D_Light& renderer, int32_t& passCounter) override;
  // Texture listener, pictures, glow targets and blur effect.
  void LoadResources() override;
  // The glow's targets when the glow can be drawn; a leaf draws no children.
  void PrepareAhead() override;
  // Pictures again, the atlas grid into the source, a new cell per particle.
  virtual void OnTextureChanged();
  void SetTreeEffect(const std::shared_ptr<RenderEffect>& effect) override { tree_effect_ = effect; }

  bool Save(TQ_IOF_Archive& archive) const override;
  // Versions 1 to 5: version 1 holds a named picture link in place of the
  // texture source; growth from 3 (its graph from 4); pivots from 5.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // The technique for the blend mode (outside 0 and 1: normal) and the
  // picture's premultiplied flag.
  std::string_view BlendTechnique() const;
  // The first picture's current frame, or none.
  TextureRef FrameTexture() const;
  // The first picture's u and v extent and aspect (1, 1, 1 without one).
  void FirstPicture(float& u, float& v, float& aspect) const;
  // Atlas columns and rows of the texture source, at least 1 each.
  void AtlasGrid(uint32_t& columns, uint32_t& rows) const;
  // Alpha byte of the colour group.
  float AlphaByte() const { return float(colours.transparency.Alpha()); }

  TQ_HLSLEffectFile blurEffectLink;
  ZOR_AlerterTextureSRC texture;
  MediaParamT<int32_t> flipVertical{0};
  MediaParamT<int32_t> flipHorizontal{0};
  MediaParamT<uint32_t> spriteSize{32};
  ColorListParams colours;
  MediaParamT<int32_t> blendMode{0};
  MediaParamT<int32_t> glowMode{kNoGlow};
  MediaParamT<uint32_t> glowBlurAmount{0};
  SmartCOLORREF glowColour{0};
  UINTSclaleTo<float> glowBrightness{0, 0.02f};
  MediaParamT<int32_t> glowPasses{0};
  GraphedJitterValue growth;
  MediaDirection direction;
  UINTSclaleTo<float> pivotX{50, 0.01f, -0.5f};
  UINTSclaleTo<float> pivotY{50, 0.01f, -0.5f};
  ParamCallbackList<ZOR_PSTree_Leaf> callbacks{this};
  // Made at LoadResources for a glowing leaf.
  std::unique_ptr<ZOR_BlurSurface> glow;
  uint32_t viewWidth = 0, viewHeight = 0;

 protected:
  void LoadLeafLevel(TQ_IOF_Archive& archive) { Load(archive, archive.ReadLevelHeader()); }
  // True when the outer glow can be drawn: tree and blur effects, a picture
  // and the blur targets.
  bool CanDrawGlow() const;
  // The outer glow of the buffer, over what was drawn so far.
  void RenderGlow(const PlantMeshBuffer& buffer, RenderEffect& effect, TQ_2D_Light& renderer);
  // The colour transform every new particle of a drawing node takes.
  void GiveColour(PtclSysParticle& particle);

  std::shared_ptr<RenderEffect> tree_effect_;
};

// A vertex colour: alpha and the particle's channels (0 to 255) as truncated bytes.
uint32_t PackPlantColour(float alpha, const Vec3& rgb);

}  // namespace zor
