#pragma once
// A drawing node that leaves a ribbon behind every particle of its parent
// node: each source particle keeps a trail of points laid as it moves, each
// point ages, fades and shrinks on its own clock, and the trail is drawn as a
// strip of quads between consecutive points.
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/groups/scale_groups.h"
#include "particles/presets/plants/plant_leaf.h"

namespace zor {

class ZOR_PSTree_Trace final : public ZOR_PSTree_Leaf {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PSTree_Trace";
  static constexpr uint32_t kVersion = 1;
  // A moving source fixes its newest point once it is this far from the one before.
  static constexpr float kMinSpacing = 5.0f;

  struct Trail {
    TQ_SafePtr<PtclSysParticle> source;
    ParticleList points;  // oldest first
  };

  ZOR_PSTree_Trace() = default;
  // Its points leave the tree's budget with it.
  ~ZOR_PSTree_Trace() override;

  // A point for the particle on its trail; the source makes nothing.
  void SpawnAt(const TQ_SafePtr<PtclSysParticle>& particle) override;
  // The pictures, a point per parent particle, then every point steps; the
  // dead go, and so does an empty trail whose source died.
  uint32_t Update(float dt, const ParticleList& parents) override;
  void BuildGeometry(ZOR_PtclSys_Mesh& mesh, uint32_t& index) override;
  // Every trail goes; the source and the children stay.
  void Reset() override;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // In the order their sources were first seen.
  const std::vector<Trail>& Trails() const { return trails_; }
  // This node's live points; the tree's budget counts those of all its trace nodes.
  uint64_t PointCount() const { return point_count_; }

  MediaParamTB<float> lifetime{1.0f};
  GeometryParams scaleEnvelope;
  GeometryParams alphaEnvelope;

 private:
  void JoinTrailBudget(const std::shared_ptr<ParticleBudget>& budget) override;
  void AddPoint(const TQ_SafePtr<PtclSysParticle>& source);
  // A point made at the source, on a spare record when there is one.
  TQ_SafePtr<PtclSysParticle> NewPoint(const PtclSysParticle& source, float segment);
  // A record with the point transforms, as a new point or a dead one left it.
  TQ_SafePtr<PtclSysParticle> PointRecord();
  // A dead point's record is kept for a new point, when nothing else holds it.
  void Retire(TQ_SafePtr<PtclSysParticle> point);

  std::vector<Trail> trails_;
  std::unordered_map<const PtclSysParticle*, size_t> trail_of_;
  uint64_t point_count_ = 0;  // counted on the tree's trail budget too
  // Points are laid and die by the dozen every frame: their records and
  // transforms are made again in place rather than anew. Never more spares
  // than live points.
  ParticleList spare_;
};

}  // namespace zor
