#pragma once
// A picture node that draws, instead of sprites, a fading trail behind each
// of its particles: a trace physics drops points along every particle's
// path and the node turns each trail into a band of varying width. The node
// is also a look ("Trace") whose switch turns the trails on and off.
#include <vector>

#include "geom2d/straight_skeleton.h"
#include "particles/tree/band_mesh.h"
#include "particles/tree/picture_node.h"
#include "particles/tree/trace_line.h"

namespace zor {

class ZOR_PtclSysNode_Trace final : public ZOR_PtclSysNode_Picture, public ZOR_PtclSys_Option {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysNode_Trace";
  static constexpr uint32_t kVersion = 2;
  static constexpr int32_t kDefaultPicture = 228;

  // Trails off, white, picture 228 of the resource module.
  ZOR_PtclSysNode_Trace();

  bool TraceEnabled() const { return enabled.value != 0; }

  // The parent's age only; the particle gets a trail while trails are on.
  void AttachTransforms(PtclSysParticle& particle) override;
  void SpawnFromParent(const ParticleList* parents) override;
  // The picture node's update; with trails off nothing is drawn (0 buffers).
  uint32_t Update(float dt, const ParticleList* parents) override;
  void Reset() override;
  void BuildGeometry(ZOR_PtclSys_Obj& object, uint32_t& index) override;
  void Render(ZOR_PtclSys_Obj& object, uint32_t& index, TQ_2D_Light& renderer, int32_t& passCounter) override;
  // The glow's pass counts only while trails are drawn.
  int32_t ExtraPassCount() const override;

  bool Save(TQ_IOF_Archive& archive) const override;
  // The trace physics by class name (another class leaves none), colour,
  // an int (dropped), the switch and the name, then the picture level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  TQ_SafePtr<ZOR_PtclSysPhys_TraceLine> traceLine;
  SmartCOLORREF traceColour{0xFFFFFF};

 protected:
  void WriteSprites(PtclSysRenderBuffer& buffer) override;
  // No trace physics (a stored one of another family): no glow pass.
  int32_t OwnGlowPasses() const override;

 private:
  // Trails for the particles taken since the last call.
  void AddPendingStripes();
  // Trails on for the parent emitter's particles; off: a reset.
  void OnTraceEnabled();

  std::vector<const PtclSysParticle*> pending_;
  ZOR_StraightSkeletonOffset offsetter_;
  BandScratch band_scratch_;
  OwningControlList trace_callbacks_;
};

}  // namespace zor
