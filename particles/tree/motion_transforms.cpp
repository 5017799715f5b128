/*
 * Each Apply carries one particle through one step. The circular, radial, loop and flow transforms
 * place the particle themselves, while the spiral and the velocity field only set its velocity and
 * leave the moving to a kinematic step. The blend r and the sign are held per particle, while the
 * settings are read through pointers at each step, so an edited setting acts on particles already
 * under way. Only the loop can answer false, when its walk runs off the shape.
 */
#include "particles/tree/motion_transforms.h"

#include <chrono>
#include <cmath>
#include <numbers>

#include "core/math/transform.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/tree/particle_prefetch.h"

namespace zor {
namespace {

constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;

Vec3 Centre(ZOR_VGeom2D* shape) {
  Vec3 c;
  if (shape) shape->GetCentre(c);
  return c;
}

// Wraps a coordinate that left 0..1 back in and marks the jump.
void Wrap(float& x, PtclSysParticle& particle) {
  // One unit is taken off or added: 1.25 becomes 0.25 and -0.25 becomes 0.75. Exactly 0 and 1 stay
  // as they are and set no flag.
  if (x > 1) {
    x -= 1;
    particle.flags |= PtclSysParticle::kJumped;
  } else if (x < 0) {
    x += 1;
    particle.flags |= PtclSysParticle::kJumped;
  }
}

}  // namespace

bool PtclTr_Kinematic::Apply(float dt, PtclSysParticle& particle) {
  Vec3& p = particle.position;
  Vec3& v = particle.velocity;
  const Vec3& a = particle.acceleration;
  const float half = dt * dt / 2;
  // The position uses the velocity from before the step, so the velocity has to be updated last.
  // With v 10, a 4 and dt 0.5, p gains 5 + 0.5 and v becomes 12.
  p.x += v.x * dt + a.x * half;
  p.y += v.y * dt + a.y * half;
  p.z += v.z * dt + a.z * half;
  v += a * dt;
  return true;
}

bool PtclTr_Circular::Apply(float dt, PtclSysParticle& particle) {
  const float s = DirectionSign(mode->value, sign);
  const float angle = speed.At(r) * s * dt * kRadians;
  const float c = std::cos(angle), n = std::sin(angle);
  Vec3& p = particle.position;
  const float dx = p.x - centre.x, dy = p.y - centre.y;
  p.x = centre.x + dx * c - dy * n;
  p.y = centre.y + dx * n + dy * c;
  // Taken at the new position and at right angles to the radius; its length follows the distance
  // from the centre, not the jittered speed.
  particle.velocity = {-(p.y - centre.y) * s, (p.x - centre.x) * s, 0};
  return true;
}

bool PtclTr_Radial::Apply(float dt, PtclSysParticle& particle) {
  Vec3& p = particle.position;
  p += Vec3Normalize(p - centre) * (speed.At(r) * ReversedBy(inward->value) * dt);
  return true;
}

bool PtclTr_Spiral::Apply(float, PtclSysParticle& particle) {
  const Vec3 c = Centre(shape.Get()) + group->vector.value + centreOffset->value;
  const float omega = JitterRef(group->first).At(r) * DirectionSign(group->firstInt.value, sign);
  const Vec3 d = particle.position - c;
  const float rho = Vec3Length(d);
  Vec3 u;
  // On the centre there is no direction to divide out, so a random one in the XY plane is drawn.
  // The tangential part is 0 there, and only the radial speed moves the particle off.
  if (rho > 0) {
    u = d / rho;
  } else {
    const float turn = RandUnit() * 360 * kRadians;
    u = {std::cos(turn), std::sin(turn), 0};
  }
  const float w = JitterRef(group->second).At(r) * ReversedBy(group->secondInt.value);
  // Degrees become a linear speed at this radius: rho 100 and omega 90 give about 157.
  const float tangential = rho * omega * kRadians;
  particle.velocity = {-u.y * tangential + u.x * w, u.x * tangential + u.y * w, u.z * w};
  return true;
}

bool PtclTr_Loop::Apply(float, PtclSysParticle& particle) {
  ZOR_VGeom2D* s = shape.Get();
  if (!s) return true;
  const float speed = JitterRef(group->jitter.jitter).At(r) * group->jitter.graph.EvaluateFresh(0);
  const Vec4& way = group->angle.direction;
  const float du = way.x * speed, dv = way.y * speed;
  u += du;
  v += dv;
  // In mode 1 the walk ends at the edge, before the position is touched. The negated test also
  // ends it for a NaN coordinate.
  if (group->mode.value == 1) {
    if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) return false;
  } else {
    if (!s->IsClosed()) Wrap(u, particle);
    if (!s->QueryFlag()) Wrap(v, particle);
  }
  // Most kinds give no direction and the sphere no point: the particle then
  // stays where it is and takes no first direction.
  Vec3 t1{};
  s->PointAt(u, v, particle.position, &t1);
  Vec3 tangent, t2;
  // When NormalAt answers false, the v step goes along t1 turned a quarter in the XY plane: t1 (1,
  // 0, 0), du 2 and dv 3 give (2, 3, 0).
  if (s->NormalAt(particle.position, Vec2{u, v}, tangent, t2))
    particle.velocity = t1 * du + t2 * dv;
  else
    particle.velocity = {du * t1.x - dv * t1.y, dv * t1.x + du * t1.y, du * t1.z};
  return true;
}

double ProcessMilliseconds() {
  // Set by the first call, so the count starts near 0 there; a steady clock does not jump when the
  // system time is changed.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool PtclTr_VelocityField::Apply(float, PtclSysParticle& particle) {
  const VelocityFieldParams& g = *group;
  // Time is the third noise coordinate: with third.result at 5, t grows by 0.5 a second and the
  // field changes slowly in place.
  const double t = clock() / 1000 * 0.1 * g.third.result;
  const double k = 0.01 * g.second.result;
  const Vec3& p = particle.position;
  const float n1 = float(PerlinNoise3D(g.tables[0], p.x * k, p.y * k, t));
  const float n2 = float(PerlinNoise3D(g.tables[1], p.x * k, p.y * k, t));
  const float amplitude = g.first.result;
  const float drift = JitterRef(g.jitter).At(r);
  const Vec4& d = g.angle.direction;
  particle.velocity = {n1 * amplitude + d.x * drift, n2 * amplitude + d.y * drift, d.z * drift};
  return true;
}

static_assert(TQ_SafePtr<ZOR_PtclTransform>::JoinedBytes<PtclTr_Flow>() <= kTransformBytes,
              "a step asks the memory for one block of each particle's flow");

bool PtclTr_Flow::Apply(float dt, PtclSysParticle& particle) {
  FlowCourse& c = *course;
  const FlowParams* group = c.group;
  // The direction is kept until the course reports another generation, which saves the
  // trigonometry and the transform on the other steps. The speed below is read afresh each step
  // and needs no such check.
  if (const uint32_t now = c.Generation(); made_ != now) {
    made_ = now;
    // Phase 0.5 is the middle of the fan and gives angle 0; phase 0.75 with spread 0.5 gives a
    // quarter of pi.
    const float a = (phase - 0.5f) * 2 * std::numbers::pi_v<float> * c.spread;
    direction_ = Vec3TransformCoord({std::cos(a), -std::sin(a), 0}, group->angle.rotation);
  }
  const Vec3 d = direction_;
  const float s = JitterRef(group->jitter).At(r);
  particle.velocity = d * s;
  particle.position += d * (s * dt);
  ZOR_VGeom2D* area = c.shape.Get();
  // A particle that left is first put on a random point of the area, then carried from there
  // against the flow to the border, so that returning particles spread along the upstream side. If
  // no border is found, it stays on the random point. The shape coordinates are those of the
  // random point, not of the border.
  if (area && !area->Contains(particle.position)) {
    Vec2 uv;
    if (area->RandomPoint(particle.position, uv)) particle.shapeCoords = {uv.x, uv.y, 0};
    Vec3 border;
    if (area->ClipToBorder(particle.position, -d, border)) particle.position = border;
  }
  return true;
}

}  // namespace zor
