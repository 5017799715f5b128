/*
 * Keeps the one quad in buffer 0 in step with the placement. Attach sizes the buffer and then
 * calls WriteQuad, which copies the corners and the texture coordinates; later changes of the
 * placement show only after another WriteQuad.
 */
#include "particles/presets/kinds/single_particle.h"

#include "core/io/archive.h"
#include "particles/presets/engine/particle_system_mech.h"

namespace zor {

ZOR_SingleParticle::ZOR_SingleParticle(const ZOR_SingleParticle& source) : ZOR_ParticleSystemCtrl(source) {
  placement.CopyFrom(source.placement);
}

// Reads two level headers: this class's own, whose version is dropped, and the base's, which is
// passed on.
void ZOR_SingleParticle::LoadSingleLevels(TQ_IOF_Archive& archive) {
  archive.ReadLevelHeader();
  placement.Load(archive);
  ZOR_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool ZOR_SingleParticle::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  placement.Save(archive);
  return ZOR_ParticleSystemCtrl::Save(archive);
}

void ZOR_SingleParticle::Attach(ZOR_ParticleSystemMech& mech) {
  ZOR_ParticleSystemCtrl::Attach(mech);
  mech.SetBufferCount(1);
  mech.PrepareBuffer(0, 1);
  WriteQuad();
}

void ZOR_SingleParticle::WriteQuad() {
  ZOR_ParticleSystemMech* mech = Mech();
  ParticleQuads* buffer = mech ? mech->Buffer(0) : nullptr;
  if (!buffer) return;
  const std::span<SpriteVertex> vertices = buffer->Lock();
  if (vertices.empty()) return;
  // Bottom left, top left, bottom right, top right: the same vertex order that WriteQuadCorners
  // produces.
  constexpr int kCorner[4] = {1, 0, 3, 2};
  for (int j = 0; j < 4; ++j) {
    const Vec3& c = placement.corners[size_t(kCorner[j])].value;
    vertices[size_t(j)].x = c.x;
    vertices[size_t(j)].y = c.y;
    vertices[size_t(j)].z = c.z;
  }
  buffer->Unlock();
  if (!settings.textures.empty()) mech->WriteTexCoords(0, settings.textures.front(), settings);
}

}  // namespace zor
