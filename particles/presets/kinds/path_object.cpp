/*
 * Moves a single textured quad along a path, rewriting its corners at every update. Attach must
 * come first: it rebuilds the polyline from the nodes and resets the walk state. Update then adds
 * to the walked distance, has the path turn it into a point and a direction, and derives the
 * quad's two axes from the mode.
 */
#include "particles/presets/kinds/path_object.h"

#include "core/io/archive.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/engine/quad_colour.h"
#include "particles/presets/kinds/quad_writing.h"
#include "player/render/render_context.h"

namespace zor {

// ---- the path control ----

ZOR_ParticlePathCtrl::ZOR_ParticlePathCtrl() { path.smoothing.value = 1; }

ZOR_ParticlePathCtrl::ZOR_ParticlePathCtrl(const ZOR_ParticlePathCtrl& source)
    : ZOR_ParticleSystemCtrl(source), path(source.path) {}

void ZOR_ParticlePathCtrl::LoadPathLevels(TQ_IOF_Archive& archive) {
  // The result is unused, but the header must be consumed to reach the points.
  archive.ReadLevelHeader();
  archive.ReadPointArray(path.nodes);
  ZOR_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool ZOR_ParticlePathCtrl::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.WritePointArray(path.nodes);
  return ZOR_ParticleSystemCtrl::Save(archive);
}

void ZOR_ParticlePathCtrl::Attach(ZOR_ParticleSystemMech& mech) {
  ZOR_ParticleSystemCtrl::Attach(mech);
  // In a 1920 by 1080 view the nodes land at (640, 540) and (1280, 540). Without a render context
  // the existing nodes stay.
  if (!keepGuid) {
    if (const RenderContext* context = CurrentRenderContext()) {
      const Vec2 v = context->viewSize;
      path.nodes.clear();
      path.nodes.emplace_back(new DX_SmartPnt(v.x / 3, v.y / 2));
      path.nodes.emplace_back(new DX_SmartPnt(2 * v.x / 3, v.y / 2));
    }
  }
  // Needed after either branch, since Update tests the polyline and not the nodes.
  path.Rebuild();
  RewindWalker();
}

void ZOR_ParticlePathCtrl::RewindWalker() { path.walk = PathWalkState{}; }

// ---- the path object ----

ZOR_SigleObjectPath::ZOR_SigleObjectPath() {
  pathSpeed.scale = 0.1f;
  pathSpeed.value = 1;
  // The scale and value were set directly, so the result Update adds has to be brought in line
  // with them.
  pathSpeed.Recompute();
}

ZOR_SigleObjectPath::ZOR_SigleObjectPath(const ZOR_SigleObjectPath& source)
    : ZOR_ParticlePathCtrl(source), pathSpeed(source.pathSpeed), mode(source.mode) {}

void ZOR_SigleObjectPath::Load(TQ_IOF_Archive& archive, uint32_t) {
  pathSpeed.LoadNotifying(archive);
  mode.LoadRaw(archive);
  LoadPathLevels(archive);
}

bool ZOR_SigleObjectPath::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(pathSpeed.value);
  archive.Write(mode.value);
  return ZOR_ParticlePathCtrl::Save(archive);
}

void ZOR_SigleObjectPath::Attach(ZOR_ParticleSystemMech& mech) {
  ZOR_ParticlePathCtrl::Attach(mech);
  mech.SetBufferCount(1);
  mech.PrepareBuffer(0, 1);
}

std::unique_ptr<ZOR_ParticleSystemCtrl> ZOR_SigleObjectPath::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new ZOR_SigleObjectPath(*this));
}

void ZOR_SigleObjectPath::Update(float t) {
  // Both clocks advance ahead of the early returns, so they run on while nothing is drawn.
  speed.Advance(t);
  settings.Advance(t);
  ZOR_ParticleSystemMech* mech = Mech();
  ParticleQuads* buffer = mech ? mech->Buffer(0) : nullptr;
  if (!buffer || settings.textures.empty()) return;
  const std::vector<Vec3>& line = path.controlPolyline;
  // Comparing with the first point is enough: if no point differs from it, all coincide. An empty
  // or one-point line never enters the loop.
  bool hasLength = false;
  for (size_t i = 1; i < line.size() && !hasLength; ++i) hasLength = line[i].x != line[0].x || line[i].y != line[0].y || line[i].z != line[0].z;
  // Nowhere to walk: an empty quad rather than a guess at a place.
  buffer->SetCount(hasLength ? 1 : 0);
  if (!hasLength) return;
  const std::span<SpriteVertex> vertices = buffer->Lock();
  if (vertices.empty()) return;
  // Placed after the early returns, so the walker stands still while there is no quad to write.
  path.walk.walkDistance += pathSpeed.result;
  Vec3 p;
  path.Walk(p);
  const Vec3 d = path.walk.walkDirection;
  // The axes for the quad's width and height, axis-aligned unless the mode changes them. Mirroring
  // flips one axis only, and a direction of exactly 0 on the tested coordinate leaves the picture
  // unmirrored.
  Vec3 a{1, 0, 0}, b{0, 1, 0};
  if (mode.value == kAlongMotion) {
    a = d;
    b = {d.y, -d.x, 0};
  } else if (mode.value == kMirrorLeft && d.x < 0) {
    a = {-1, 0, 0};
  } else if (mode.value == kMirrorDown && d.y > 0) {
    b = {0, -1, 0};
  }
  // Only the first texture sets the proportions. The axes are half extents, hence the division by
  // 2: at size 50, a picture 128 wide gives 32 to each side of the centre, 64 in all.
  const FrameTextureSet& first = settings.textures.front();
  const float size = float(settings.particleSize.value);
  WriteQuadCorners(vertices.data(), p, a * (size * float(first.width) * 0.01f / 2),
                   b * (size * float(first.height) * 0.01f / 2));
  WriteQuadColor(FirstColour(settings), vertices.data(), SettingsOpacity(settings));
  buffer->Unlock();
  mech->WriteTexCoords(0, first, settings);
}

}  // namespace zor
