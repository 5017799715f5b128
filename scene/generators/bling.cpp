/*
 * Animates painted points as glints that swell and shrink over a life of their own, then begin
 * again. The processes that NewGlint attaches drive a point's life and size channels; Update
 * applies them, restarts finished glints and writes halo and glint quads from the same shape.
 * AddStroke and BuildGeometry start points partway through a glint, so that they do not pulse
 * together. Render blends both rows through the canvas.
 */
#include "scene/generators/bling.h"

#include <algorithm>

#include "core/io/archive.h"
#include "core/random.h"
#include "scene/generators/particles_obj.h"

namespace zor {
namespace {

// Rise and fall times shorter than this count as this: 1 / 0 would leave a
// glint that never shows.
constexpr float kShortestPhase = 0.001f;
constexpr float kTurn = 6.2831855f;

}  // namespace

TQ_Bling::TQ_Bling() {
  InitScaled(glintSpeed, 0, 0.02f);
  InitScaled(turnSpeed, 1, 0.02f);
  InitScaled(minimumSize, 0, 0.01f);
}

void TQ_Bling::Load(TQ_IOF_Archive& archive, uint32_t version) {
  glintSpeed.LoadNotifying(archive);
  fallTime.LoadNotifying(archive);
  riseTime.LoadNotifying(archive);
  if (version >= 2) {
    turnSpeed.LoadNotifying(archive);
    minimumSize.LoadNotifying(archive);
  }
  TQ_AirBrush::Load(archive, archive.ReadLevelHeader());
}

bool TQ_Bling::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  glintSpeed.Save(archive);
  fallTime.Save(archive);
  riseTime.Save(archive);
  turnSpeed.Save(archive);
  minimumSize.Save(archive);
  return TQ_AirBrush::Save(archive);
}

std::unique_ptr<TQ_ParticleGenerator> TQ_Bling::Clone() const {
  return std::unique_ptr<TQ_ParticleGenerator>(new TQ_Bling(*this));
}

float TQ_Bling::NewGlint(Particle& point) const {
  const float g = std::max(riseTime.result, kShortestPhase), f = std::max(fallTime.result, kShortestPhase);
  // With a rise of 0.5 s and a fall of 1.5 s, t is 2: life advances 0.5 per second, size climbs 2
  // per second until life 0.25, then drops about 0.67 per second until life 1.
  const float t = g + f;
  point.channels[kChannelLife] = 0.0f;
  point.channels[kChannelSize] = 0.0f;
  point.Add<PLifeConst>(1.0f / t);
  point.Add<PSteady>(kChannelSize, 0.0f, g / t, 1.0f / g);
  point.Add<PSteady>(kChannelSize, g / t, (g + f) / t, -1.0f / f);
  return t;
}

void TQ_Bling::NewGlintPreRun(Particle& point) const {
  const float life = NewGlint(point);
  const float run = RandUnit() * life;
  // The random run is applied in ten equal parts, so the size processes see life move through
  // their spans in stages and not in one jump.
  for (int i = 0; i < 10; ++i)
    for (const auto& process : point.processes) process->Apply(run * 0.1f, point);
}

void TQ_Bling::AddStroke(const Vec3& p, float a, float, float c, float) {
  Particle* point = AppendStroke(p);
  if (!point) return;
  point->channels[6] = a;
  // A quarter turn, c = 0.25, is kept as about 1.57 radians, the unit Update adds the turning
  // clock to.
  point->channels[9] = c * kTurn;
  NewGlintPreRun(*point);
}

void TQ_Bling::BuildGeometry(TQ_ParticlesObj& object) {
  TQ_AirBrush::BuildGeometry(object);
  object.SetRowCount(2);
  CreateCanvas();
  for (Particle& point : strokes) NewGlintPreRun(point);
}

void TQ_Bling::Update(float t, TQ_ParticlesObj& object) {
  glintSpeed.Advance(t);
  turnSpeed.Advance(t);
  const float step = glintSpeed.frameDelta;
  for (Particle& point : strokes) {
    // The archive holds a point's channels but not its processes, so a loaded point has none until
    // BuildGeometry starts a glint.
    if (point.processes.empty()) continue;
    bool alive = true;
    // Apply stands before the && so that every process still runs in this step after one has
    // reported the end.
    for (const auto& process : point.processes) alive = process->Apply(step, point) && alive;
    if (!alive) {
      // NewGlint only adds processes, so the finished ones must go first or they would act on the
      // new glint too.
      point.ClearProcesses();
      NewGlint(point);
    }
  }
  const uint32_t n = uint32_t(strokes.size());
  object.EnsureRowCapacity(0, n);
  object.EnsureRowCapacity(1, n);
  if (!object.AreRowsReady(0, 1)) return;
  const float width = float(brushSize.value), least = minimumSize.result, visibility = Visibility();
  for (uint32_t i = 0; i < n; ++i) {
    const Particle& point = strokes[i];
    const float angle = point.channels[9] + turnSpeed.totalTime;
    const Vec3 u = TurnAboutZ({1, 0, 0}, angle), v = TurnAboutZ({0, 1, 0}, angle);
    // With least 0.2 and the size channel at 0.5 the glint is at 0.6 of full size; a width of 40
    // and a size factor of 1.5 make that 36 pixels.
    const float size = ((1.0f - least) * point.channels[kChannelSize] + least) * width * point.channels[6];
    GeneratorQuad quad = BuildRotatedQuadUV(point.position, u, v, size);
    const float opacity = point.channels[kChannelAlpha] * visibility;
    // The halo takes colour 2 and the glint colour 1; the corners are shared, so the two always
    // coincide.
    SetQuadColour(quad, PackColour(colour2, AlphaOf(colour2) * opacity / 255.0f));
    object.WriteQuad(0, i, quad);
    SetQuadColour(quad, PackColour(colour1, AlphaOf(colour1) * opacity / 255.0f));
    object.WriteQuad(1, i, quad);
  }
  object.UnlockRow(0);
  object.UnlockRow(1);
}

void TQ_Bling::PrepareAhead() {
  TQ_AirBrush::PrepareAhead();
  RehearseDraws();
}

void TQ_Bling::Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) {
  if (!CanComposite()) return;
  // Rows are drawn in rising order, which puts the glints over their halos.
  DrawBlended(1, renderer, object);
  FinishBlend(renderer, CanvasRows::kJoined);
}

}  // namespace zor
