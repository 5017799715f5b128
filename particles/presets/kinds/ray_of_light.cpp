/*
 * Keeps a set of rays as particles and redraws them as quads on every Update. Emit tops the set up
 * and gives each ray its life, width, drift and brightness routines; Update steps them, sizes the
 * buffer from their number and has WriteRays turn each into three quads. A ray stores only its
 * place along the edges, its width and its brightness, so a change to the quad, the fades or the
 * widening shows on living rays at once.
 */
#include "particles/presets/kinds/ray_of_light.h"

#include <algorithm>

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/presets/engine/motion_routines.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/engine/quad_colour.h"
#include "particles/presets/engine/value_routines.h"
#include "particles/presets/kinds/quad_writing.h"
#include "player/render/render_context.h"

namespace zor {
namespace {

void SetScale(UINTSclaleTo<float>& p, float scale) {
  p.scale = scale;
  p.Recompute();
}

// A zero-length edge gives no direction, and so no width.
Vec3 Unit(const Vec3& v) { return Vec3Normalize(v); }

// One quad's positions and texture coordinates.
void PutQuad(SpriteVertex* quad, const Vec3 (&at)[4], const float (&u)[4], const float (&v)[4]) {
  for (int j = 0; j < 4; ++j) {
    quad[j].x = at[j].x;
    quad[j].y = at[j].y;
    quad[j].z = at[j].z;
    quad[j].u = u[j];
    quad[j].v = v[j];
  }
}

// Zeroes the top byte, the alpha, and keeps the colour: 0x80FFFFFF becomes 0x00FFFFFF.
void ClearAlpha(SpriteVertex& vertex) { vertex.colour &= 0x00FFFFFFu; }

}  // namespace

// The scales turn stored numbers into working units: a life of 30 means 3 seconds, a drift of 100
// means 0.02 of the edge per second. They are set before Load runs, so loaded values use them.
TQ_RayOfLight::TQ_RayOfLight() {
  SetScale(rayLife, 0.1f);
  SetScale(drift, 0.0002f);
}

TQ_RayOfLight::TQ_RayOfLight(const TQ_RayOfLight& source)
    : ZOR_ParticleSystemCtrl(source),
      rayCount(source.rayCount),
      rayLife(source.rayLife),
      rayWidth(source.rayWidth),
      drift(source.drift),
      widening(source.widening),
      fadeIn(source.fadeIn),
      fadeOut(source.fadeOut),
      edgeFade(source.edgeFade),
      unused(source.unused) {
  rayQuad.CopyFrom(source.rayQuad);
}

void TQ_RayOfLight::Load(TQ_IOF_Archive& archive, uint32_t) {
  rayQuad.Load(archive);
  rayCount.LoadRaw(archive);
  rayLife.Load(archive);
  rayWidth.Load(archive);
  drift.Load(archive);
  widening.LoadNotifying(archive);
  fadeIn.LoadNotifying(archive);
  fadeOut.LoadNotifying(archive);
  edgeFade.LoadNotifying(archive);
  // Has to be read even though no ray depends on it: the base's level header comes next in the
  // archive.
  unused.LoadRaw(archive);
  ZOR_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool TQ_RayOfLight::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  rayQuad.Save(archive);
  archive.Write(rayCount.value);
  rayLife.Save(archive);
  rayWidth.Save(archive);
  drift.Save(archive);
  archive.Write(widening.value);
  archive.Write(fadeIn.value);
  archive.Write(fadeOut.value);
  archive.Write(edgeFade.value);
  archive.Write(unused.value);
  return ZOR_ParticleSystemCtrl::Save(archive);
}

void TQ_RayOfLight::Attach(ZOR_ParticleSystemMech& mech) {
  ZOR_ParticleSystemCtrl::Attach(mech);
  mech.SetBufferCount(1);
  // A control with keepGuid set keeps the quad it has; without a render context there is no view
  // size to place one by.
  if (keepGuid) return;
  const RenderContext* context = CurrentRenderContext();
  if (!context) return;
  const Vec2 v = context->viewSize;
  rayQuad.SetCentredRect(0.8f * v.x, 0.8f * v.y, v.x / 2, v.y / 2, 0);
  auto& c = rayQuad.corners;
  // Both numbers are taken before corner 0 changes. In a view 1000 wide the rect runs from 100 to
  // 900, so the middle is 500, half is 240 and the top edge runs from 260 to 740.
  const float middle = (c[0].value.x + c[3].value.x) / 2, half = (c[3].value.x - c[0].value.x) * 0.3f;
  c[0].value.x = middle - half;
  c[2].value.x = middle + half;
}

std::unique_ptr<ZOR_ParticleSystemCtrl> TQ_RayOfLight::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new TQ_RayOfLight(*this));
}

// Only adds rays: after rayCount is lowered, the surplus rays stay until their lives end.
CtrlParticleList TQ_RayOfLight::Emit(float) {
  const size_t wanted = std::min<size_t>(rayCount.value, liveLimit);
  while (particles.Count() < wanted) {
    auto holder = TQ_SafePtr<CtrlParticle>::Make(Vec3{RandUnit(), 0, 0});
    CtrlParticle& p = *holder;
    // The spread is the lower bound of a random factor up to 1: a life of 4 with a spread of 0.5
    // gives 2 to 4 seconds. Width and drift are drawn the same way.
    const float life = rayLife.result * RandUniform(rayLife.spread.result, 1);
    p.AddRoutine(TQ_SafePtr<InnerParticleRoutine>(new IPR_ConstantAge(life)), false);
    // For a life of 4 seconds the two rates are 0.5 and -0.5, and the second routine's lastAge is
    // set to 2, the middle of the life.
    p.AddRoutine(TQ_SafePtr<InnerParticleRoutine>(new IPR_Increment(CtrlParticle::kRandomB, 1.0f, 2 / life)), false);
    auto* dim = new IPR_Increment(CtrlParticle::kRandomB, 1.0f, -2 / life);
    dim->lastAge = life / 2;
    p.AddRoutine(TQ_SafePtr<InnerParticleRoutine>(dim), false);
    p.AddRoutine(IPR_Kinematic::Shared(), false);
    // Rays start dark, so a replacement does not pop into view.
    p.params[CtrlParticle::kRandomB] = 0;
    p.params[CtrlParticle::kRandomA] = rayWidth.result * RandUniform(rayWidth.spread.result, 1);
    const float speed = drift.result * RandUniform(drift.spread.result, 1);
    // The sign is drawn at random, so about half the rays drift each way.
    p.velocity = {Rand() % 2 ? -speed : speed, 0, 0};
    particles.PushBack(holder);
  }
  return {};
}

// With a fade of 0.1, a ray at 0.05 gets 0.5 and one at 0.97 gets 0.3. The first test also keeps a
// fade of 0 from being divided by.
float TQ_RayOfLight::EdgeFactor(float u) const {
  const float fade = edgeFade.result;
  if (!(fade > 0)) return u < 0 || u > 1 ? 0.0f : 1.0f;
  if (u < fade) return u / fade;
  if (u > 1 - fade) return (1 - u) / fade;
  return 1.0f;
}

void TQ_RayOfLight::Update(float t) {
  speed.Advance(t);
  const float step = speed.frameDelta;
  particles.StepAll(step);
  Simulate(step);
  ZOR_ParticleSystemMech* mech = Mech();
  // Leaves only after the simulation, so rays go on ageing while there is nothing to draw with.
  if (!mech || settings.textures.empty()) return;
  if (!mech->PrepareBuffer(0, uint32_t(particles.Count() * kQuadsPerRay))) return;
  WriteRays(*mech->Buffer(0));
}

void TQ_RayOfLight::WriteRays(ParticleQuads& buffer) {
  const std::span<SpriteVertex> vertices = buffer.Lock();
  if (vertices.empty()) return;
  const FrameTextureSet& first = settings.textures.front();
  const float u0 = first.uScale, v0 = first.vScale;
  const Vec3 c0 = rayQuad.corners[0].value, c1 = rayQuad.corners[1].value;
  const Vec3 c2 = rayQuad.corners[2].value, c3 = rayQuad.corners[3].value;
  const float k1 = fadeIn.result, k2 = fadeOut.result, g = widening.result;
  // Unit directions along the start and end edges; the ray's width is laid out along them.
  const Vec3 across0 = Unit(c2 - c0), across1 = Unit(c3 - c1);
  const uint32_t colour = FirstColour(settings);
  const float opacity = SettingsOpacity(settings);
  // The number comes from the buffer, which Update has just sized from the particle count, so
  // particles[k] exists for each k.
  const uint32_t rays = buffer.Count() / kQuadsPerRay;
  for (uint32_t k = 0; k < rays; ++k) {
    const CtrlParticle& ray = particles[k];
    SpriteVertex* quad = &vertices[size_t(k) * kQuadsPerRay * 4];
    const float u = ray.position.x;
    const float b = ray.params[CtrlParticle::kRandomB] * EdgeFactor(u);
    const float width = ray.params[CtrlParticle::kRandomA];
    // A place of 0 lies at corners 2 and 3, a place of 1 at corners 0 and 1. With the top edge
    // from 260 to 740, u = 0.25 starts at x = 620.
    const Vec3 s = c2 + (c0 - c2) * u, e = c3 + (c1 - c3) * u;
    // The ends of the two fades. On a ray 100 long with k1 = 0.2 and k2 = 0.3 they lie 20 and 70
    // from the start.
    const Vec3 p1 = s + (e - s) * k1, p2 = e + (s - e) * k2;
    const Vec3 a1 = across0 * (width / 2), a2 = across1 * (g * width / 2);
    // Half-widths at those points, taken from the straight line between the ends so that the sides
    // do not bend. A width of 40 and g = 1.5 give 20 and 30 at the ends, and 22 and 27 here.
    const Vec3 w1 = a1 + (a2 - a1) * k1, w2 = a2 + (a1 - a2) * k2;
    // The texture is cut at the same fractions (0.2 and 0.7 of v0 in that example), so it runs on
    // evenly across the three quads.
    const float vIn = v0 * k1, vOut = v0 * (1 - k2);
    // Middle, start and end quads; the start and end fade out to their ends.
    PutQuad(quad, {p2 - w2, p1 - w1, p2 + w2, p1 + w1}, {0, 0, u0, u0}, {vOut, vIn, vOut, vIn});
    PutQuad(quad + 4, {p1 - w1, s - a1, p1 + w1, s + a1}, {0, 0, u0, u0}, {vIn, 0, vIn, 0});
    PutQuad(quad + 8, {e - a2, p2 - w2, e + a2, p2 + w2}, {0, 0, u0, u0}, {v0, vOut, v0, vOut});
    for (int q = 0; q < 3; ++q) WriteQuadColor(colour, quad + 4 * q, opacity * b);
    // Vertices 5 and 7 are the ray's start, 8 and 10 its end. This must follow WriteQuadColor,
    // which would otherwise write their alpha again.
    ClearAlpha(quad[5]);
    ClearAlpha(quad[7]);
    ClearAlpha(quad[8]);
    ClearAlpha(quad[10]);
  }
  buffer.Unlock();
}

}  // namespace zor
