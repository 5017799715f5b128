#pragma once
// The emitter node that draws its particles as textured sprites: one quad per
// particle, sized by the node's sprite size and the particle's factors,
// turned by the particle's rotation, tinted and faded, and drawn with a blend
// technique of the node's effect. Its picture may be an animated atlas; its
// options add a glow, a radial glow and a shadow.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/colour/colour_params.h"
#include "particles/tree/emitter_node.h"
#include "particles/tree/options.h"
#include "particles/tree/rotation_effect.h"
#include "particles/tree/sprite_staging.h"
#include "player/document/file_link.h"
#include "player/document/texture_source_player.h"
#include "player/render/render_effect.h"

namespace zor {

struct PtclSysRenderBuffer;

class ZOR_PtclSysNode_Picture : public ZOR_PtclSysNode_Emitter {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysNode_Picture";
  static constexpr uint32_t kVersion = 12;
  static constexpr std::u16string_view kDefaultPhysics = u"ZOR_PtclSysPhys_ConstPntGroup";
  // The sprite effect, by "common_res.dll" id and by family.
  static constexpr int32_t kEffectId = 306;
  static constexpr std::string_view kEffectFamily = "ParticleSprites";
  // Texture usage flags of the node's picture.
  static constexpr uint32_t kFrameUsage = 0x70004;

  // A constant group as physics, the sprite effect's link, no picture.
  ZOR_PtclSysNode_Picture();
  ~ZOR_PtclSysNode_Picture() override;

  // The children's, then the effect, the picture and the options' resources.
  void LoadResources(TQ_ABObj_Constructor& owner) override;
  // Also rewinds the picture's animation.
  void Reset() override;
  // Within a frame of the system, the sprites of the particles stepped are
  // written as they are stepped, when this class's walk wrote them the
  // frame before.
  uint32_t Update(float dt, const ParticleList* parents) override;
  void BuildGeometry(ZOR_PtclSys_Obj& object, uint32_t& index) override;
  void Render(ZOR_PtclSys_Obj& object, uint32_t& index, TQ_2D_Light& renderer, int32_t& passCounter) override;
  int32_t ExtraPassCount() const override;
  // The children drawn, then the targets of the looks drawn with the effect.
  void PrepareAhead() override;
  PtclSysOptions* GetOptions() override { return &options; }
  // The emitter's transforms, then the parent's life, the particle's own
  // turn and the atlas cell; the particle becomes relative to its parent.
  void AttachTransforms(PtclSysParticle& particle) override;

  // Loads the picture's frames; a size of 0 becomes the cell width.
  void ResolveTexture();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Versions 1 to 12.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  ZOR_AlerterTextureSRC texture;
  MediaParamT<uint32_t> size{0};  // sprite width in pixels; 0 stands for the cell width
  MediaParamT<int32_t> mirrorVertical{0};
  MediaParamT<int32_t> mirrorHorizontal{0};
  TransparentColorParam colour;
  MediaParamT<int32_t> blendMode{0};  // 0 normal, anything else sum
  TQ_SafePtr<ZOR_PtclSysEffect<ZOR_PtclSysEffect_Rotation>> rotation;
  MediaParamT<int32_t> atlasLoop{1};
  MediaParamT<int32_t> childrenOrder{0};  // 0 children underneath, 1 on top, other: not drawn
  TQ_HLSLEffectFile effectLink;
  std::shared_ptr<RenderEffect> effect;  // none until LoadResources finds one
  Vec3 axisX{1, 0, 0};
  Vec3 axisY{0, 1, 0};  // its length is the cell's height over its width
  uint32_t samplingFlag = 0;  // bit 0: a particle shows the picture composed so far
  PtclSysOptions options;
  int32_t storedMarkers[2] = {1, 1};  // stored, not read

 protected:
  // The node's own sprites into the buffer; none without a picture.
  virtual void WriteSprites(PtclSysRenderBuffer& buffer);
  // Off-screen passes the node's own glow announces and its Render switches;
  // none without the node's effect, which the glow draws the sprites with.
  virtual int32_t OwnGlowPasses() const;
  // What the quads take from the node now; none without a picture.
  std::optional<SpriteLook> Look() const;
  // The texture of the current frame, or none.
  TextureRef FrameTexture() const;
  bool HasFrames() const;
  // Under the node's own sprites (order 0) or on top (1); any other order leaves them undrawn.
  bool ChildrenDrawn() const { return childrenOrder.value == 0 || childrenOrder.value == 1; }

 private:
  // Shared by all the node's particles, as the kinematics is.
  TQ_SafePtr<ZOR_PtclTransform> inheritAge_;
  SpriteStaging staging_;
  bool wroteSprites_ = false;  // this class's walk wrote the sprites in the last frame
};

}  // namespace zor
