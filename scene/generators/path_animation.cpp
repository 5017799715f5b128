/*
 * Walks one textured quad along a polyline and rewrites it every frame. BuildGeometry must come
 * first: it copies the path's points, resets the walk and picks a starting heading. Update then
 * advances both clocks, steps the picture frames and hands the move clock's frame delta to
 * FillQuad as the distance to walk. The previous and current positions left by MoveAlongPath
 * decide how the quad is turned or mirrored.
 */
#include "scene/generators/path_animation.h"

#include <utility>

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "scene/generators/particles_obj.h"

namespace zor {

TQ_PathAnimtion::TQ_PathAnimtion() {
  InitScaled(moveClock, 1, 3.0f);
  InitScaled(frameClock, 100, 0.01f);
  InitScaled(size, 0, 0.01f);
}

void TQ_PathAnimtion::Load(TQ_IOF_Archive& archive, uint32_t version) {
  moveClock.LoadNotifying(archive);
  size.LoadNotifying(archive);
  orientation.LoadRaw(archive);
  flipVertical.LoadRaw(archive);
  flipHorizontal.LoadRaw(archive);
  // The newest field comes last of this level's own, so version 1 can skip it and still find the
  // base level's header next.
  if (version >= 2) frameClock.LoadNotifying(archive);
  TQ_PathGenerator::Load(archive, archive.ReadLevelHeader());
}

bool TQ_PathAnimtion::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  moveClock.Save(archive);
  size.Save(archive);
  orientation.Save(archive);
  flipVertical.Save(archive);
  flipHorizontal.Save(archive);
  frameClock.Save(archive);
  return TQ_PathGenerator::Save(archive);
}

std::unique_ptr<TQ_ParticleGenerator> TQ_PathAnimtion::Clone() const {
  return std::unique_ptr<TQ_ParticleGenerator>(new TQ_PathAnimtion(*this));
}

void TQ_PathAnimtion::BuildGeometry(TQ_ParticlesObj& object) {
  TQ_PathGenerator::BuildGeometry(object);
  emissionPoints.Clear();
  object.SetRowCount(1);
  polyline_.clear();
  for (const auto& point : path)
    if (point) polyline_.push_back(point->value);
  walk = PathWalkState{};
  currentPosition = previousPosition = polyline_.empty() ? Vec3{} : polyline_.front();
  heading = {1.0f, 0.0f, 0.0f};
  // Points equal to the start are passed over, since they give no direction to normalise: (0,0),
  // (0,0), (5,0) yields heading (1,0,0).
  for (const Vec3& p : polyline_) {
    if (p == currentPosition) continue;
    heading = Vec3Normalize(p - currentPosition);
    break;
  }
}

void TQ_PathAnimtion::Update(float t, TQ_ParticlesObj& object) {
  moveClock.Advance(t);
  frameClock.Advance(t);
  StepFrames(frameClock.totalTime, true);
  FillQuad(object, moveClock.frameDelta);
}

void TQ_PathAnimtion::MoveAlongPath(float distance) {
  previousPosition = currentPosition;
  walk.walkDistance += distance;
  PathWalker::Advance(walk, polyline_, currentPosition);
}

void TQ_PathAnimtion::FillQuad(TQ_ParticlesObj& object, float distance) {
  // Without points there is nothing to draw.
  object.EnsureRowCapacity(0, polyline_.empty() ? 0 : 1);
  // Leaving here also skips MoveAlongPath, so the sprite does not walk in a frame it cannot write.
  if (polyline_.empty() || !object.IsRowReady(0)) return;
  const TextureList* picture = TextureSet(0);
  // A missing picture gives a quad of no size, but the walk goes on.
  const float w = picture ? float(picture->width) * size.result : 0.0f;
  const float h = picture ? float(picture->height) * size.result : 0.0f;
  MoveAlongPath(distance);
  GeneratorQuad quad;
  if (currentPosition != previousPosition) heading = Vec3Normalize(currentPosition - previousPosition);
  if (orientation.value == kAlongMotion) {
    // Standing still, the sprite stays turned the way it last moved.
    const Vec3& d = heading;
    // The height edge is the heading turned a quarter: heading (0,1) with w 20 and h 10 gives
    // edges (0,20) and (10,0).
    quad = BuildRotatedQuadUV(currentPosition, d * w, Vec3{d.y, -d.x, 0.0f} * h, 1.0f);
  } else {
    quad = BuildRotatedQuad(currentPosition, w, h);
  }
  bool mirrorU = flipHorizontal.value != 0, mirrorV = flipVertical.value != 0;
  // The walk toggles the stored flip instead of replacing it, so the two can cancel out. A step
  // without change in x counts as leftward here, while the vertical test needs a real change in y.
  if (orientation.value == kMirrorWalkingLeft && previousPosition.x >= currentPosition.x) mirrorU = !mirrorU;
  if (orientation.value == kMirrorWalkingDown && previousPosition.y < currentPosition.y) mirrorV = !mirrorV;
  if (mirrorU) {
    // Only texture coordinates are exchanged; the corners keep their places.
    std::swap(quad[0].u, quad[2].u);
    std::swap(quad[1].u, quad[3].u);
  }
  if (mirrorV) {
    std::swap(quad[0].v, quad[3].v);
    std::swap(quad[1].v, quad[2].v);
  }
  SetQuadColour(quad, PackColour(colour1, AlphaOf(colour1) / 255.0f));
  object.WriteQuad(0, 0, quad);
  object.UnlockRow(0);
}

}  // namespace zor
