/*
 * Draws one quad that spins about its centre. Update writes the colour and opacity into the
 * vertices but leaves their positions alone: the turn goes into the mesh node's world matrix.
 * spinAngle carries over between frames, in degrees.
 */
#include "particles/presets/kinds/static_object.h"

#include <algorithm>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/timing/timeline.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/engine/quad_colour.h"
#include "particles/presets/kinds/quad_writing.h"

namespace zor {
namespace {

constexpr float kObjectRadians = 2 * 3.1415927f / 360;

}  // namespace

// The default value of 1 gives a result of 0.4, counted in degrees.
ZOR_StaticObject::ZOR_StaticObject() {
  spinSpeed.scale = 0.4f;
  spinSpeed.value = 1;
  spinSpeed.Recompute();
}

ZOR_StaticObject::ZOR_StaticObject(const ZOR_StaticObject& source)
    : ZOR_SingleParticle(source),
      spinSpeed(source.spinSpeed),
      spinDirection(source.spinDirection),
      spinAngle(source.spinAngle) {}

void ZOR_StaticObject::Load(TQ_IOF_Archive& archive, uint32_t) {
  spinSpeed.LoadNotifying(archive);
  spinDirection.LoadRaw(archive);
  LoadSingleLevels(archive);
}

bool ZOR_StaticObject::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(spinSpeed.value);
  archive.Write(spinDirection.value);
  return ZOR_SingleParticle::Save(archive);
}

std::unique_ptr<ZOR_ParticleSystemCtrl> ZOR_StaticObject::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new ZOR_StaticObject(*this));
}

void ZOR_StaticObject::Update(float t) {
  settings.Advance(t);
  ZOR_ParticleSystemMech* mech = Mech();
  ParticleQuads* buffer = mech ? mech->Buffer(0) : nullptr;
  if (buffer) {
    const std::span<SpriteVertex> vertices = buffer->Lock();
    if (!vertices.empty()) {
      const ZOR_Timing* timeline = Timeline();
      // Without a timeline the quad is fully transparent.
      const float visible = timeline ? timeline->GetValue() : 0.0f;
      WriteQuadColor(FirstColour(settings), vertices.data(), SettingsOpacity(settings) * visible);
      buffer->Unlock();
    }
  }
  if (spinSpeed.value == 0) {
    // A speed of 0 sets the quad upright again instead of holding the angle reached.
    spinAngle = 0;
  } else {
    // When time jumps back, say from 5 to 2, the last time is pulled to 2 and the step is 0, not
    // -3.
    spinSpeed.lastTime = std::min(spinSpeed.lastTime, t);
    const float dt = t - spinSpeed.lastTime;
    spinSpeed.lastTime = t;
    // The cap keeps a long jump forward from turning the quad by a large angle at once.
    const float delta = spinSpeed.result * std::min(dt, MediaSpeedParam::kMaxStep);
    spinSpeed.frameDelta = delta;
    spinSpeed.totalTime += delta;
    spinAngle += spinDirection.value == 0 ? delta : -delta;
  }
  if (!buffer) return;
  const Vec3& c0 = placement.corners[0].value;
  const Vec3& c3 = placement.corners[3].value;
  const float cx = (c0.x + c3.x) / 2, cy = (c0.y + c3.y) / 2;
  // Corners 0 and 3 are opposite, so their midpoint is the centre. It is moved to the origin,
  // turned and moved back; a bare rotation would swing the quad around the origin.
  const Matrix m = MatrixTranslation(-cx, -cy, 0) * MatrixRotationZ(spinAngle * kObjectRadians) *
                   MatrixTranslation(cx, cy, 0);
  TransformNode& node = buffer->mesh.node;
  node.world = node.local * m;
  // The children's world matrices build on this one, so they are passed the new matrix in the same
  // frame.
  for (TransformNode* child : node.children) child->WorldMatrix(&node.world);
}

}  // namespace zor
