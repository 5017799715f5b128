/*
 * Lays, ages and draws the ribbons behind a parent node's particles. SpawnAt and Update feed
 * source particles to AddPoint, which extends a trail or moves its newest point; Update then steps
 * the points and recycles the dead, and BuildGeometry turns what is left into quads. The map finds
 * a trail by its source's address, which stays valid because the trail holds the source.
 * point_count_ and the shared budget's live count must change together, or other trace nodes would
 * get too much or too little room.
 */
#include "particles/presets/plants/plant_trace.h"

#include <new>

#include "core/io/archive.h"
#include "core/math/transform.h"
#include "core/random.h"
#include "particles/physics/point_source.h"
#include "particles/presets/plants/plant_mesh.h"
#include "particles/tree/life_transforms.h"
#include "particles/tree/physics_base.h"
#include "particles/tree/value_transforms.h"

namespace zor {
namespace {

constexpr int32_t kScale = 1, kAlpha = 2;

// The transforms of every point, in the order they run.
enum PointTransform : size_t { kLife, kColour, kScaleAge, kAlphaAge, kScaleStart, kAlphaStart };

// The segment length a point was laid or last moved with.
float& SegmentLength(PtclSysParticle& point) { return point.pictureCell[0]; }
float SegmentLength(const PtclSysParticle& point) { return point.pictureCell[0]; }

// The cast is unchecked: the order in which PointRecord attaches the transforms must match
// PointTransform.
template <class T>
T& TransformOf(PtclSysParticle& point, PointTransform at) {
  return static_cast<T&>(*point.transforms[at]);
}

}  // namespace

ZOR_PSTree_Trace::~ZOR_PSTree_Trace() { trailBudget->live -= point_count_; }

// Points already laid move along: with 30 live points the old budget drops by 30 and the new one
// rises by 30. The limit is not checked here; if the new budget is full, AddPoint lays nothing
// more until points die.
void ZOR_PSTree_Trace::JoinTrailBudget(const std::shared_ptr<ParticleBudget>& budget) {
  if (budget == trailBudget) return;
  trailBudget->live -= point_count_;
  budget->live += point_count_;
  trailBudget = budget;
}

TQ_SafePtr<PtclSysParticle> ZOR_PSTree_Trace::PointRecord() {
  if (spare_.empty()) {
    auto point = TQ_SafePtr<PtclSysParticle>::Make();
    PtclSysParticle& p = *point;
    // Values that change from point to point are set when it is laid.
    AttachTransform<PtclTr_MaxAge>(p, 0.0f);
    AttachTransform<PtclTr_Color>(p, colours, 0.0f);
    AttachTransform<PtclTr_AgeTransform>(p, kScale, scaleEnvelope);
    AttachTransform<PtclTr_AgeTransform>(p, kAlpha, alphaEnvelope);
    AttachTransform<PtclTr_PrmMultiplicator>(p, kScale, 1.0f);
    AttachTransform<PtclTr_PrmMultiplicator>(p, kAlpha, 1.0f);
    return point;
  }
  TQ_SafePtr<PtclSysParticle> point = std::move(spare_.back());
  spare_.pop_back();
  // A new record in the old one's place, as zero-filled as a fresh one, with
  // the transforms kept.
  PtclSysParticle* p = point.Get();
  // The transforms are moved out first, since the destructor would destroy them with the particle.
  // Replacing the object in place disturbs nobody, because Retire keeps only records without
  // another holder.
  auto transforms = std::move(p->transforms);
  p->~PtclSysParticle();
  new (p) PtclSysParticle;
  p->transforms = std::move(transforms);
  return point;
}

TQ_SafePtr<PtclSysParticle> ZOR_PSTree_Trace::NewPoint(const PtclSysParticle& source, float segment) {
  TQ_SafePtr<PtclSysParticle> point = PointRecord();
  PtclSysParticle& p = *point;
  // Random draws as for a new particle given its colour: B, A, then the colour.
  p.Reset();
  // A reused record still carries the last point's values in its transforms, so each value that
  // varies is written again here.
  TransformOf<PtclTr_MaxAge>(p, kLife).lifetime = lifetime.value;
  TransformOf<PtclTr_Color>(p, kColour).fixedPosition = RandUnit();
  // The point starts from the scale and alpha its source has now.
  TransformOf<PtclTr_PrmMultiplicator>(p, kScaleStart).factor = EnvelopeFactor(geometry->scaleEnvelope, source.life);
  TransformOf<PtclTr_PrmMultiplicator>(p, kAlphaStart).factor = EnvelopeFactor(geometry->alphaEnvelope, source.life);
  // The position is taken in world space, so the point stays behind when its source moves on.
  p.position = source.GetWorldPosition();
  p.direction = source.direction;
  p.velocity = source.velocity;
  SegmentLength(p) = segment;
  // The point is counted here, so the caller must put it in a trail: Update takes points off the
  // counts by what leaves the trails.
  ++point_count_;
  ++trailBudget->live;
  return point;
}

void ZOR_PSTree_Trace::Retire(TQ_SafePtr<PtclSysParticle> point) {
  if (point.UseCount() == 1 && spare_.size() < point_count_) spare_.push_back(std::move(point));
}

void ZOR_PSTree_Trace::AddPoint(const TQ_SafePtr<PtclSysParticle>& source) {
  if (!geometry || !source) return;
  auto [at, added] = trail_of_.try_emplace(source.Get(), trails_.size());
  if (added) trails_.push_back({source, {}});
  ParticleList& points = trails_[at->second].points;
  const bool room = trailBudget->live < ParticleBudget::limit;
  const size_t n = points.size();
  // A segment needs two points, so the first two are laid without a distance test. The second then
  // serves as the newest point that follows the source.
  if (n < 2) {
    if (room) points.push_back(NewPoint(*source, 0));
    return;
  }
  const Vec3 world = source->GetWorldPosition();
  // The distance is measured from the last fixed point, not from the newest. With points at x = 0
  // and 3, a source at 4 pulls the newest to 4; at 6 it is past the spacing of 5, so the point at
  // 4 stays and a new one is laid at 6.
  const float d = Vec3Length(world - points[n - 2]->position);
  // Not yet far enough, or no room for another point: the newest follows.
  if (d < kMinSpacing || !room) {
    // The point's age is left alone, so it runs on from when the point was laid.
    PtclSysParticle& last = *points[n - 1];
    last.position = world;
    last.direction = source->direction;
    last.velocity = source->velocity;
    SegmentLength(last) = d;
    return;
  }
  points.push_back(NewPoint(*source, d));
}

void ZOR_PSTree_Trace::SpawnAt(const TQ_SafePtr<PtclSysParticle>& particle) { AddPoint(particle); }

uint32_t ZOR_PSTree_Trace::Update(float dt, const ParticleList& parents) {
  texture.Update(dt);
  // Points are laid before the stepping, so a new one already ages by dt in this frame.
  for (const TQ_SafePtr<PtclSysParticle>& p : parents) AddPoint(p);
  size_t kept = 0;
  for (size_t t = 0; t < trails_.size(); ++t) {
    ParticleList& points = trails_[t].points;
    size_t alive = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      if (!points[i]->Step(dt)) {
        Retire(std::move(points[i]));
        continue;
      }
      // Survivors close up in place and keep their order, oldest first. The test avoids moving a
      // pointer onto itself.
      if (alive != i) points[alive] = std::move(points[i]);
      ++alive;
    }
    // This has to precede the resize, while size() still gives the old count: 10 points with 7
    // alive take 3 off both counts.
    point_count_ -= points.size() - alive;
    trailBudget->live -= points.size() - alive;
    points.resize(alive);
    // A trail outlives its source until its last point is gone, and an empty trail stays while its
    // source lives.
    if (points.empty() && trails_[t].source->IsDead()) continue;
    if (kept != t) trails_[kept] = std::move(trails_[t]);
    ++kept;
  }
  if (kept != trails_.size()) {
    trails_.resize(kept);
    // Removing trails shifts the indices behind them, and a freed source's address could be used
    // again by a new particle, so the map is rebuilt.
    trail_of_.clear();
    for (size_t t = 0; t < trails_.size(); ++t) trail_of_[trails_[t].source.Get()] = t;
  }
  // Retire compared against a count that still included the dying points, so the spares are cut to
  // the final number here.
  if (spare_.size() > point_count_) spare_.erase(spare_.begin() + ptrdiff_t(point_count_), spare_.end());
  return 1;
}

void ZOR_PSTree_Trace::Reset() {
  trails_.clear();
  trail_of_.clear();
  spare_.clear();
  trailBudget->live -= point_count_;
  point_count_ = 0;
}

void ZOR_PSTree_Trace::BuildGeometry(ZOR_PtclSys_Mesh& mesh, uint32_t& index) {
  // The index advances even when there is no buffer, so that the nodes after this one keep their
  // own.
  PlantMeshBuffer* buffer = mesh.Buffer(index++);
  if (!buffer) return;
  uint64_t quads = 0;
  // Trails of 5, 1 and 0 points give 4 quads in all.
  for (const Trail& trail : trails_)
    if (trail.points.size() >= 2) quads += trail.points.size() - 1;
  const std::span<SpriteVertex> out = buffer->WriteQuads(uint32_t(quads));
  if (quads == 0) return;
  float pictureU, pictureV, aspect;
  FirstPicture(pictureU, pictureV, aspect);
  const float size = float(spriteSize.value);
  const float across = size * size * aspect;
  const float alphaByte = AlphaByte();
  SpriteVertex* quad = out.data();
  for (const Trail& trail : trails_) {
    const PtclSysParticle& source = *trail.source;
    const float sourceAlpha = std::min(1.0f, source.GetWorldAlpha());
    float r = 0;
    // Writing i + 1 on the left keeps the unsigned size from wrapping round on an empty trail.
    for (size_t i = 0; i + 1 < trail.points.size(); ++i, quad += 4) {
      const PtclSysParticle& e = *trail.points[i];
      const PtclSysParticle& g = *trail.points[i + 1];
      const float we = e.scale * size, wg = g.scale * size;
      const uint32_t ae = PackPlantColour(alphaByte * std::min(1.0f, e.GetWorldAlpha()) * sourceAlpha, e.colour);
      const uint32_t ag = PackPlantColour(alphaByte * std::min(1.0f, g.GetWorldAlpha()) * sourceAlpha, e.colour);
      // The direction turned by 90 degrees in the plane, (1, 0) becoming (0, 1), gives the side
      // along which the ribbon gets its width.
      const Vec3 ne{-e.direction.y, e.direction.x, 0}, ng{-g.direction.y, g.direction.x, 0};
      const Vec3 pe = e.GetWorldPosition(), pg = g.GetWorldPosition();
      const Vec3 corners[4] = {pg + ng * wg, pe + ne * we, pg - ng * wg, pe - ne * we};
      // A picture of no size lays no texture along the ribbon.
      const float delta = across != 0 ? SegmentLength(g) / across : 0.0f;
      // These arrays follow the order of corners: newer and older on one side, then newer and
      // older on the other.
      const float us[4] = {1, 1, 0, 0}, vs[4] = {r + delta, r, r + delta, r};
      const uint32_t colours[4] = {ag, ae, ag, ae};
      for (int j = 0; j < 4; ++j) {
        const Vec3 w = Vec3TransformCoord(corners[j], source.sizeMatrix);
        quad[j] = {w.x, w.y, w.z, colours[j], us[j], vs[j]};
      }
      // The texture runs on from segment to segment: with across at 10, lengths of 6 and 4 cover 0
      // to 0.6 and then 0.6 to 1.
      r += delta;
    }
  }
}

bool ZOR_PSTree_Trace::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(lifetime.value);
  scaleEnvelope.Save(archive);
  alphaEnvelope.Save(archive);
  return ZOR_PSTree_Leaf::Save(archive);
}

void ZOR_PSTree_Trace::Load(TQ_IOF_Archive& archive, uint32_t) {
  lifetime.LoadRaw(archive);
  scaleEnvelope.Load(archive);
  alphaEnvelope.Load(archive);
  LoadLeafLevel(archive);
}

}  // namespace zor
