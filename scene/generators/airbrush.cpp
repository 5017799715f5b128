/*
 * Keeps the points of a painted picture, stores them in an archive and turns them into the quads
 * of row 0. Loaded and newly painted points both pass through AppendStroke, which holds the list
 * to the bound on live particles. A row is written between its readiness check and UnlockRow;
 * kinds that blend in the canvas then draw their rows with DrawBlended. RehearseDraws calls the
 * derived kind's own Render, so the geometry must exist by then.
 */
#include "scene/generators/airbrush.h"

#include <vector>

#include "core/io/archive.h"
#include "platform/device/device.h"
#include "player/device/render_targets.h"
#include "player/render/render_context.h"
#include "player/render/render_effect.h"
#include "player/render/slide_renderer.h"
#include "scene/generators/particles_obj.h"

namespace zor {
namespace {

// Channel pairs the writer stores per point: i and i + 5.
constexpr uint32_t kStoredPairs = 5;

}  // namespace

void TQ_AirBrush::Load(TQ_IOF_Archive& archive, uint32_t version) {
  brushSize.LoadRaw(archive);
  strokes.Clear();
  // The argument is the fewest bytes one point takes: 12 for the position and, from version 2, 4
  // more for its channel count.
  const uint32_t count = archive.ReadCount(version >= 2 ? 16 : 12);
  Particle dropped;  // points beyond the bound are read into it
  for (uint32_t i = 0; i < count; ++i) {
    Vec3 p;
    archive.Read(p);
    Particle* kept = AppendStroke(p);
    // A point past the bound is still read in full, because the next level's header follows the
    // last point directly.
    Particle& point = kept ? *kept : dropped;
    if (version < 2) continue;
    const uint32_t k = archive.ReadCount(version >= 3 ? 8 : 4);
    for (uint32_t c = 0; c < k; ++c) {
      float low = 0, high = 0;
      archive.Read(low);
      if (version >= 3) archive.Read(high);
      // The test comes after the reads, so a surplus channel is consumed from the archive before
      // it is dropped.
      if (c >= kStoredPairs) continue;
      point.channels[c] = low;
      if (version >= 3) point.channels[c + kStoredPairs] = high;
    }
    if (version == 2) point.channels[9] = 0.0f;
  }
  TQ_TexParticleGenerator::Load(archive, archive.ReadLevelHeader());
}

bool TQ_AirBrush::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  brushSize.Save(archive);
  archive.Write(uint32_t(strokes.size()));
  for (const Particle& point : strokes) {
    archive.Write(point.position);
    // Load reads this number back as k, so the pair count may differ between writer and reader.
    archive.Write(kStoredPairs);
    for (uint32_t c = 0; c < kStoredPairs; ++c) {
      archive.Write(point.channels[c]);
      archive.Write(point.channels[c + kStoredPairs]);
    }
  }
  return TQ_TexParticleGenerator::Save(archive);
}

void TQ_AirBrush::BuildGeometry(TQ_ParticlesObj& object) {
  TQ_TexParticleGenerator::BuildGeometry(object);
  object.SetRowCount(1);
}

Particle* TQ_AirBrush::AppendStroke(const Vec3& p) {
  return strokes.size() < kMaxLiveParticles ? &strokes.Append(p) : nullptr;
}

void TQ_AirBrush::AddStroke(const Vec3& p, float, float, float, float) {
  AppendStroke(p);
  RefillStrokeParticles();
}

void TQ_AirBrush::RefillStrokeParticles() {
  // Before the geometry exists the point is only kept in the list; a later refill draws it.
  if (!renderObject) return;
  TQ_ParticlesObj& object = *renderObject;
  object.EnsureRowCapacity(0, uint32_t(strokes.size()));
  if (!object.IsRowReady(0)) return;
  const float width = float(brushSize.value), visibility = Visibility();
  for (uint32_t i = 0; i < strokes.size(); ++i)
    object.WriteParticleQuadScaled(i, strokes[i], width, width * heightFactor, visibility, colour1);
  object.UnlockRow(0);
}

void TQ_AirBrush::DrawBlended(uint32_t lastRow, TQ_2D_Light& renderer, TQ_ParticlesObj& object) {
  effect->SetTechnique("JoinMask");
  canvas->Begin();
  renderer.PushView(canvas->width, canvas->height, FitTarget);
  ClearCanvas(renderer, 0x00FFFFFF);
  for (uint32_t row = 0; row <= lastRow; ++row) {
    const TextureRef texture = Frame(row);
    if (!texture) continue;
    effect->SetTexture("Texture1", texture);
    object.DrawRow(renderer, row, effect.get());
  }
  canvas->End(false);
  renderer.PopView();
}

void TQ_AirBrush::RehearseDraws() {
  TQ_2D_Light* renderer = PreparingRenderer();
  gfx::Device* device = renderer ? renderer->Device() : nullptr;
  if (!device || !renderObject) return;
  TQ_ParticlesObj& object = *renderObject;
  std::vector<uint32_t> held;
  for (uint32_t row = 0; row < object.RowCount(); ++row) {
    held.push_back(object.QuadCount(row));
    // Rows without quads would give the rehearsal nothing to draw, so each is sized for the
    // strokes and its former count is kept in held.
    object.EnsureRowCapacity(row, uint32_t(strokes.size()));
  }
  {
    // The inner scope ends this context before the rows get their former sizes back.
    const OffStageRenderContext offStage;
    device->Rehearse([&] {
      renderer->SetDrawStates();
      Render(*renderer, object);
    });
  }
  for (uint32_t row = 0; row < held.size(); ++row) object.EnsureRowCapacity(row, held[row]);
}

}  // namespace zor
