/*
 * Drops particles at equal distances along a path while a cursor crosses it once per timeline
 * cycle. Attach samples the path and makes the cursor; without one Emit does nothing. Emit turns
 * frame time into distance, collects it in `travelled`, and moves the cursor one spacing for each
 * drop. SpawnAt puts the particle into `particles` itself, which is why Emit returns an empty
 * list.
 */
#include "particles/presets/lines/particle_trace.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "core/timing/timeline_state.h"
#include "particles/presets/engine/motion_routines.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/lines/path_steps.h"
#include "player/render/vector_helpers.h"

namespace zor {

// Reads the fields in the order Save writes them. The header of this level is not read here; the
// one read at the end belongs to the base level.
void ZOR_ParticleTrace::Load(TQ_IOF_Archive& archive, uint32_t) {
  ReadBSplineNodeVector(archive, path.nodes);
  count.LoadRaw(archive);
  lifetime.LoadAlwaysNotifying(archive);
  radius.LoadRaw(archive);
  dropSpeed.LoadNotifying(archive);
  ZOR_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool ZOR_ParticleTrace::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  WriteBSplineNodeVector(path.nodes, archive);
  count.Save(archive);
  lifetime.Save(archive);
  radius.Save(archive);
  dropSpeed.Save(archive);
  return ZOR_ParticleSystemCtrl::Save(archive);
}

void ZOR_ParticleTrace::Attach(ZOR_ParticleSystemMech& mech) {
  ZOR_ParticleSystemCtrl::Attach(mech);
  mech.SetBufferCount(1);
  path.stepCount = BoundedPathSteps(path.nodes.size(), path.stepCount);
  path.Rebuild();
  // The cursor walks path.samples, so it is made after Rebuild.
  walker = TQ_SafePtr<PathCursor>(new PathCursor(path.samples));
}

std::unique_ptr<ZOR_ParticleSystemCtrl> ZOR_ParticleTrace::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new ZOR_ParticleTrace(*this));
}

CtrlParticleList ZOR_ParticleTrace::Emit(float step) {
  const ZOR_Timing* timeline = Timeline();
  const float length = path.length;
  const float cycle = timeline ? timeline->GetCycleLength() : 0.0f;
  if (!walker) return {};
  CurveWalker& cursor = walker->walker;
  if (timeline && timeline->GetState() == kStateVisible && length > 0 && cycle > 0 && count.value > 1) {
    Vec3 point, direction;
    // Zero marks a run that has not begun: its first drop lies on the path's start, before any
    // distance is covered.
    if (travelled == 0) {
      cursor.AdvanceOffset(0, 0, point, &direction);
      SpawnAt(point, direction);
    }
    travelled += length * step / cycle;
    // Five drops leave four gaps: a path of 400 gives a spacing of 100. The test for a count above
    // 1 keeps the divisor from being zero.
    const float spacing = length / float(count.value - 1);
    int32_t drops = 0;
    const int32_t most = std::min(Room(kMaxDropsPerFrame), kMaxDropsPerFrame);
    while (travelled > spacing && drops < most) {
      cursor.AdvanceOffset(spacing, 0, point, &direction);
      SpawnAt(point, direction);
      travelled -= spacing;
      ++drops;
    }
    // Drops beyond the bound are skipped, the cursor's remainder kept.
    if (travelled > spacing) travelled = float(std::fmod(double(travelled), double(spacing)));
  } else {
    cursor.segment = 0;
    cursor.distanceInSegment = 0;
    travelled = 0;
  }
  return {};
}

void ZOR_ParticleTrace::SpawnAt(const Vec3& position, const Vec3& direction) {
  const Vec3 offset = RandomDirectionInSector(float(radius.value), 0, 360);
  TQ_SafePtr<CtrlParticle> p(new CtrlParticle(position + offset));
  settings.InitParticle(*p, LifeRoutine(lifetime.result));
  const Vec3 axis = Vec3Normalize(direction);
  if (settings.orientation.value == 1) p->matrix = p->matrix * RotationBetweenVectors(axis, {1, 0, 0});
  const float angle = float(Rand()) / 32767.0f * 360.0f * 3.14159265f / 180.0f;
  const Vec3 up{0, 0, dropSpeed.result};
  // A path without direction gives no axis to turn about.
  const bool turns = axis.x != 0 || axis.y != 0 || axis.z != 0;
  // Turning the z vector about the path direction keeps it perpendicular to a path that lies in
  // the xy plane: with direction (1, 0, 0) and speed 50, a quarter turn gives 50 along y, to one
  // side or the other.
  p->velocity = turns ? Vec3TransformCoord(up, MatrixRotationAxis(axis, angle)) : up;
  p->AddRoutine(IPR_Kinematic::Shared(), false);
  particles.PushBack(std::move(p));
}

}  // namespace zor
