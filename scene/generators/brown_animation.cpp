/*
 * Scatters copies of a picture over a rectangle and lets each wander, while all show the same
 * running frame. The copies live in the emission point list, and each carries a process that reads
 * the shared settings in wander_ through pointers. Update moves the existing copies, matches their
 * number to the count and rewrites row 0 for DrawSprites. BuildGeometry empties the list, so the
 * first Update after it makes the copies anew.
 */
#include "scene/generators/brown_animation.h"

#include <algorithm>

#include "core/io/archive.h"
#include "core/random.h"
#include "scene/generators/particles_obj.h"

namespace zor {

// wander_ holds addresses of this object's own members, so a changed setting reaches the copies
// already wandering. It also means the object cannot be copied member by member.
TQ_BrownAnimation::TQ_BrownAnimation() : wander_{&region, &motionScale, &changePeriod, &steeringTime} {
  InitScaled(size, 0, 0.01f);
  InitScaled(motionScale, 0, 0.04f);
  // The default of 100 scales to 1, the normal pace of the frames.
  InitScaled(frameClock, 100, 0.01f);
  InitScaled(changePeriod, 0, 0.08f, 0.25f);
  InitScaled(steeringTime, 0, 0.02f, 0.02f);
}

TQ_BrownAnimation::TQ_BrownAnimation(const TQ_BrownAnimation& source)
    : TQ_ParticleRctRgnGenerator(source),
      count(source.count),
      size(source.size),
      motionScale(source.motionScale),
      frameClock(source.frameClock),
      changePeriod(source.changePeriod),
      steeringTime(source.steeringTime),
      wander_{&region, &motionScale, &changePeriod, &steeringTime} {
  // The copied wanderers read this object's settings, not the source's.
  for (Particle& copy : emissionPoints)
    for (const auto& process : copy.processes)
      if (auto* wandering = dynamic_cast<PBrownian*>(process.get())) wandering->settings = &wander_;
}

void TQ_BrownAnimation::Load(TQ_IOF_Archive& archive, uint32_t version) {
  count.LoadRaw(archive);
  size.LoadNotifying(archive);
  motionScale.LoadNotifying(archive);
  changePeriod.LoadNotifying(archive);
  steeringTime.LoadNotifying(archive);
  if (version >= 2) frameClock.LoadNotifying(archive);
  TQ_ParticleRctRgnGenerator::Load(archive, archive.ReadLevelHeader());
}

bool TQ_BrownAnimation::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  count.Save(archive);
  size.Save(archive);
  motionScale.Save(archive);
  changePeriod.Save(archive);
  steeringTime.Save(archive);
  frameClock.Save(archive);
  return TQ_ParticleRctRgnGenerator::Save(archive);
}

std::unique_ptr<TQ_ParticleGenerator> TQ_BrownAnimation::Clone() const {
  return std::unique_ptr<TQ_ParticleGenerator>(new TQ_BrownAnimation(*this));
}

void TQ_BrownAnimation::BuildGeometry(TQ_ParticlesObj& object) {
  TQ_ParticleRctRgnGenerator::BuildGeometry(object);
  emissionPoints.Clear();
  object.SetRowCount(1);
}

void TQ_BrownAnimation::Update(float t, TQ_ParticlesObj& object) {
  frameClock.Advance(t);
  StepFrames(frameClock.totalTime, true);
  // Frames follow frameClock while motion follows the step from StepClock, so either can change
  // pace without the other.
  const float step = StepClock(t);
  StepParticleList(emissionPoints, step);
  StepParticleList(particles, step);
  // Counting after the moves lets a new copy appear first exactly where it was placed.
  SyncCount();
  FillQuads(object);
}

void TQ_BrownAnimation::SyncCount() {
  // The count comes from the document and may be any 32-bit number, so the particle bound caps it.
  const size_t wanted = std::min<size_t>(count.value, kMaxLiveParticles);
  const Vec3 topLeft = region.corners[0].value, bottomRight = region.corners[3].value;
  while (emissionPoints.size() < wanted) {
    const float y = topLeft.y + RandUnit() * (bottomRight.y - topLeft.y);
    const float x = topLeft.x + RandUnit() * (bottomRight.x - topLeft.x);
    // Each velocity part lies between -100 and 100; a draw of 0.75 gives 50. The first change of
    // course is set 1 to 5 seconds ahead, so the copies do not all turn at once.
    const float vy = RandUnit() * 200.0f - 100.0f;
    const float vx = RandUnit() * 200.0f - 100.0f;
    const float change = RandUnit() * 4.0f + 1.0f;
    emissionPoints.Append({x, y, 0.0f}).Add<PBrownian>(&wander_, Vec3{vx, vy, 0.0f}, Vec3{}, 0.0f, change, true);
  }
  while (emissionPoints.size() > wanted) emissionPoints.PopBack();
}

void TQ_BrownAnimation::FillQuads(TQ_ParticlesObj& object) {
  object.EnsureRowCapacity(0, uint32_t(emissionPoints.size()));
  if (!object.IsRowReady(0)) return;
  const TextureList* picture = TextureSet(0);
  // Without a picture the quads have no area, yet the row is still written whole. A picture 200
  // pixels wide at a stored size of 50 gives 100.
  const float w = picture ? float(picture->width) * size.result : 0.0f;
  const float h = picture ? float(picture->height) * size.result : 0.0f;
  // The timeline does not fade the copies.
  const uint32_t colour = PackColour(colour1, AlphaOf(colour1) / 255.0f);
  for (uint32_t i = 0; i < emissionPoints.size(); ++i) {
    GeneratorQuad quad = BuildRotatedQuad(emissionPoints[i].position, w, h);
    SetQuadColour(quad, colour);
    object.WriteQuad(0, i, quad);
  }
  object.UnlockRow(0);
}

}  // namespace zor
