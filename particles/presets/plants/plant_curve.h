#pragma once
// A drawing node that grows thin curved strokes from the particles of its
// parent node. A curve physics makes each stroke: an owner particle with a
// chain of points in a unit space along x from 0 to 1. Each stroke becomes a
// textured strip with mitred inner and bevelled outer corners, its width and
// alpha following start, body and end profiles, cut to the part the physics
// reveals. An inner glow may follow: the strips' silhouette blurred and laid
// back through the silhouette as a mask.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/colour/colour_params.h"
#include "core/graphs/custom_graph.h"
#include "particles/presets/plants/physics_selector.h"
#include "particles/presets/plants/plant_leaf.h"
#include "particles/tree/curve_physics.h"

namespace zor {

class ZOR_PSTree_Curve final : public ZOR_PSTree_Leaf {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PSTree_Curve";
  static constexpr uint32_t kVersion = 4;
  static constexpr int32_t kFractalKey = 1, kOtherKey = 2;
  // Blur passes of the inner glow after the first two.
  static constexpr int32_t kInnerGlowPasses = 3;
  enum Profile { kBody = 0, kEnd = 1, kStart = 2 };

  // A fractal physics under key 1.
  ZOR_PSTree_Curve();

  // Every stripe starts again with new line transforms and a new chain.
  void KillParticles() override;
  // A stroke per particle, each with its colour and atlas cell; no children.
  void SpawnFrom(const ParticleList& particles) override;
  uint32_t Update(float dt, const ParticleList& parents) override;
  void BuildGeometry(ZOR_PtclSys_Mesh& mesh, uint32_t& index) override;
  void Render(ZOR_PtclSys_Mesh& mesh, uint32_t& index, const std::shared_ptr<RenderEffect>& effect,
              TQ_2D_Light& renderer, int32_t& passCounter) override;
  void LoadResources() override;
  // The leaf's, then the inner glow's targets when it can be drawn.
  void PrepareAhead() override;
  void Reset() override;
  void OnTextureChanged() override;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Versions 1 to 4. Version 1 has no key and keeps the width in the physics.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // One profile at u along the stroke of length L.
  float ProfileAt(const ZOR_CustomGraph* graphs, float u, float length) const;

  MediaParamT<uint32_t> bodyLength{100};
  MediaParamT<uint32_t> endLength{20};
  MediaParamT<uint32_t> startLength{20};
  ZOR_CustomGraph widthProfile[3];  // body, end, start
  ZOR_CustomGraph alphaProfile[3];
  MediaParamT<uint32_t> width{40};
  MediaParamT<int32_t> stretch{1};
  MediaParamT<uint32_t> innerGlowAmount{0};
  TransparentColorParam innerGlowColour;
  ZOR_T_CustomSelector<int32_t, ZOR_PtclSys_Physics> selector;
  TQ_HLSLEffectFile innerGlowLink;
  // The selected physics when it is a curve physics; null otherwise (the node
  // then grows and draws no strokes).
  ZOR_PtclSysPhys_Curves* physics = nullptr;
  // Made at LoadResources when the amount asks for an inner glow.
  std::unique_ptr<ZOR_InnerGlowEffect> innerGlow;

 private:
  struct OutlinePoint {
    Vec3 position;
    Vec3 in, out, side;
    float u;
    bool flag;
  };
  void SelectPhysics();
  // The outline of one chain; coincident points are dropped.
  void Outline(const ParticleList& chain);
  // The strip of one stripe appended to the buffer.
  void AppendStrip(const PtclSysParticle& owner, PlantMeshBuffer& buffer);
  void RenderInnerGlow(const PlantMeshBuffer& buffer, RenderEffect& treeEffect, TQ_2D_Light& renderer);
  // The inner glow with its effect and its targets, made again when missing
  // (after a loss); false without them.
  bool InnerGlowReady();

  std::vector<OutlinePoint> outline_;  // reused from stripe to stripe
  std::vector<OutlinePoint> taken_;
};

}  // namespace zor
