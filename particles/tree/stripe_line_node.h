#pragma once
// Picture nodes that hang a generated line (a lightning-like ribbon) on every
// particle of their own physics and draw all those lines as textured bands.
// The line's shape comes from a curve physics the node owns besides its
// emitter physics; the three kinds differ only in that physics.
#include <vector>

#include "geom2d/straight_skeleton.h"
#include "particles/tree/band_mesh.h"
#include "particles/tree/curve_physics.h"
#include "particles/tree/fractal_curve.h"
#include "particles/tree/perlin_curve.h"
#include "particles/tree/random_curve.h"
#include "particles/tree/tex_dynamic_node.h"

namespace zor {

struct StripePathPoint {
  Vec3 position;  // world space
  float r = 1, g = 1, b = 1, alpha = 1;
  float width = 0;
};

struct StripePath {
  TQ_SafePtr<ZOR_StraightSkeletonOffset> offsetter = TQ_SafePtr<ZOR_StraightSkeletonOffset>::Null();
  std::vector<StripePathPoint> points;
};

class ZOR_PtclSysNode_StripeLine : public ZOR_PtclSysNodePic_TexDynamic {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysNode_StripeLine";
  static constexpr uint32_t kVersion = 3;

  // The curve step, the stripes' paths, then the picture node's update.
  uint32_t Update(float dt, const ParticleList* parents) override;
  // The picture node's transforms, then the particle's stripe: the curve
  // physics makes its owner under the particle (the owner gets no node
  // transforms and no children).
  void AttachBorn(const TQ_SafePtr<PtclSysParticle>& particle) override;
  virtual ZOR_PtclSysPhys_Curves* GetCurvePhysics() const = 0;

  // Every stripe's chain as a world-space polyline cut to its window.
  void RebuildStripePaths();

  MediaParamT<int32_t> growMode{0};   // 1: the window follows the node particle's x size factor
  MediaParamT<int32_t> shapeMode{0};  // on a uv-mapped parent shape: 1 along u, 2 along v
  std::vector<StripePath> stripePaths;

 protected:
  // The bands of every path.
  void WriteSprites(PtclSysRenderBuffer& buffer) override;
  // The kind level's physics, then this level and the ones below.
  bool SaveStripeLevels(TQ_IOF_Archive& archive, std::u16string_view kind, uint32_t version) const;
  // The stored physics is the kind's own whatever its name says.
  void LoadStripeLevels(TQ_IOF_Archive& archive);
  virtual void LoadCurvePhysics(TQ_IOF_Archive& archive, uint32_t version) = 0;

 private:
  struct Frame;
  Frame BuildStripeFrame(const StripeEntry& stripe) const;
  Vec3 TransformPathPoint(const Frame& frame, const Vec3& p) const;
  void BuildStripePath(StripePath& path, const ZOR_PtclSysPhys_Points& chain, const Frame& frame, const Vec3& rgb,
                       float alpha, const Vec3& s) const;

  BandScratch band_scratch_;
  ParticleList born_;  // the one particle handed to the curve physics, kept to save its allocation
};

// A node kind with its own curve physics.
template <class Physics>
class CurveLineNode : public ZOR_PtclSysNode_StripeLine {
 public:
  ZOR_PtclSysPhys_Curves* GetCurvePhysics() const override { return curve.Get(); }
  void LoadCurvePhysics(TQ_IOF_Archive& archive, uint32_t version) override { curve->Load(archive, version); }

  TQ_SafePtr<Physics> curve{new Physics};
};

class ZOR_PtclSysNode_FractalLine final : public CurveLineNode<ZOR_PtclSysPhys_FractalCurv> {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysNode_FractalLine";
  static constexpr uint32_t kVersion = 1;
  bool Save(TQ_IOF_Archive& archive) const override { return SaveStripeLevels(archive, kStoredName, kVersion); }
  void Load(TQ_IOF_Archive& archive, uint32_t) { LoadStripeLevels(archive); }
};

class ZOR_PtclSysNode_RandomLine final : public CurveLineNode<ZOR_PtclSysPhys_RandomCurv> {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysNode_RandomLine";
  static constexpr uint32_t kVersion = 1;
  bool Save(TQ_IOF_Archive& archive) const override { return SaveStripeLevels(archive, kStoredName, kVersion); }
  void Load(TQ_IOF_Archive& archive, uint32_t) { LoadStripeLevels(archive); }
};

class ZOR_PtclSysNode_PerlinLine final : public CurveLineNode<ZOR_PtclSysPhys_PerlinCurv> {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysNode_PerlinLine";
  static constexpr uint32_t kVersion = 1;
  bool Save(TQ_IOF_Archive& archive) const override { return SaveStripeLevels(archive, kStoredName, kVersion); }
  void Load(TQ_IOF_Archive& archive, uint32_t) { LoadStripeLevels(archive); }
};

}  // namespace zor
