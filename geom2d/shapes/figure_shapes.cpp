/*
 * Computes points, normals, tangents and extents for four figures placed around a position, and
 * reads and writes their records. Sampling maps (u, v) or random draws to a radius and an angle,
 * or to offsets from the centre for the rectangle; the sphere draws in space and has no (u, v)
 * mapping. The order of random draws decides which sequence of points a seed yields. A record
 * nests its levels: the kind's own fields, then the figure level with the position, then the
 * closing shape level, and loading must follow the order of saving.
 */
#include "geom2d/shapes/figure_shapes.h"

#include <cmath>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "core/math/vector.h"
#include "core/random.h"

namespace zor {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// Extents are stored unsigned, so differences and negations are done in float: a second radius of
// 0 minus a first of 400 must give -400, not wrap around.
float ExtentOf(const MediaParamT<uint32_t>& p) { return static_cast<float>(p.value); }

// The point at angle a and distance `rad` from the centre, y pointing down.
Vec3 AtAngle(const Vec3& centre, float rad, float a) {
  // The minus sign makes angles grow upwards on the screen: a quarter turn at distance 10 gives y
  // - 10.
  return {centre.x + rad * std::cos(a), centre.y - rad * std::sin(a), centre.z};
}

// The unit vector from the centre through the point; (1, 0, 0) at the centre.
Vec3 Radial(const Vec3& centre, const Vec3& point) {
  const Vec3 q = point - centre;
  const float length = Vec3Length(q);
  return length > 0 ? q / length : Vec3{1, 0, 0};
}

}  // namespace

// ---- figure level ----

void ZOR_VGeom2D_Figure::SaveFields(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  position.Save(archive);
  ZOR_VGeom2D::SaveFields(archive);
}

void ZOR_VGeom2D_Figure::LoadFields(TQ_IOF_Archive& archive) {
  // Reading moves past the figure's own header, which has to happen before the position can be
  // read.
  archive.ReadLevelHeader();
  position.LoadRaw(archive);
  ZOR_VGeom2D::LoadFields(archive);
}

void ZOR_VGeom2D_Figure::ConnectThree(OwningControlList& list, const ShapeCallback& callback, MediaParam& first,
                                      MediaParam& second) {
  ConnectShapeParam(list, position, callback);
  ConnectShapeParam(list, first, callback);
  ConnectShapeParam(list, second, callback);
}

// ---- rectangle ----

bool ZOR_VGeom2D_Rect::GetBounds(Vec3& outMin, Vec3& outMax) const {
  const float w = ExtentOf(width), h = ExtentOf(height);
  outMin.x = -w / 2;
  outMin.y = -h / 2;
  outMax.x = w / 2;
  outMax.y = h / 2;
  return true;
}

bool ZOR_VGeom2D_Rect::PointAtUV(Vec2& uv, Vec3& outPoint, Vec3*) {
  const Vec3& pc = position.value;
  // u and v of 0.5 give the centre; with a width of 600, u = 0.25 lies 150 to the left of it.
  outPoint = {pc.x + ExtentOf(width) * (uv.x - 0.5f), pc.y + ExtentOf(height) * (uv.y - 0.5f), pc.z};
  return true;
}

bool ZOR_VGeom2D_Rect::Contains(const Vec3& p) const {
  const Vec3& pc = position.value;
  return ExtentOf(width) >= std::fabs(2 * (p.x - pc.x)) && ExtentOf(height) >= std::fabs(2 * (p.y - pc.y));
}

// Works in a frame whose origin is the corner with the smallest x and y, so the borders lie at 0
// and at w or h. The ray is cut with the vertical border it heads for, then with the horizontal
// one, and a cut counts only if it falls within that edge. From the centre of a 600 x 400
// rectangle along (1, 1), the vertical cut has y = 500 and is dropped; the horizontal one has x =
// 500 and stands, which is (200, 200) from the centre.
bool ZOR_VGeom2D_Rect::ClipToBorder(const Vec3& p, const Vec3& e, Vec3& outPoint) const {
  if (!Contains(p)) return false;
  const Vec3& pc = position.value;
  const float w = ExtentOf(width), h = ExtentOf(height);
  const float lx = p.x - pc.x + w / 2, ly = p.y - pc.y + h / 2;
  // Kept when the direction has neither x nor y, so the point comes back where it was with its own
  // z; a cut takes the z of the centre instead.
  Vec3 q{lx, ly, p.z - pc.z};
  if (e.x != 0) {
    const float x = e.x > 0 ? w : 0;
    const float y = (x - lx) * e.y / e.x + ly;
    if (0 <= y && y <= h) q = {x, y, 0};
  }
  if (e.y != 0) {
    const float y = e.y > 0 ? h : 0;
    const float x = (y - ly) * e.x / e.y + lx;
    // A ray through a corner can pass both tests, and both then give that corner.
    if (0 <= x && x <= w) q = {x, y, 0};
  }
  outPoint = {q.x + pc.x - w / 2, q.y + pc.y - h / 2, q.z + pc.z};
  return true;
}

Vec3& ZOR_VGeom2D_Rect::NormalNear(Vec3& out, const Vec3& p) const {
  const Vec3& pc = position.value;
  const float dx = p.x - pc.x, dy = p.y - pc.y;
  const float hw = ExtentOf(width) / 2, hh = ExtentOf(height) / 2;
  // The distance to the nearer horizontal edge, and below it to the nearer vertical one. In a 600
  // x 400 rectangle, a point at (250, 50) from the centre has 150 and 50, so the normal is (1, 0,
  // 0). A tie goes to the horizontal edge.
  const float toHorizontal = std::min(hh - dy, hh + dy);
  const float toVertical = std::min(hw - dx, hw + dx);
  if (toHorizontal > toVertical)
    out = {std::copysign(1.0f, dx), 0, 0};
  else
    out = {0, std::copysign(1.0f, dy), 0};
  return out;
}

bool ZOR_VGeom2D_Rect::TangentAt(const Vec3&, const Vec2&, Vec3& outTangent) const {
  outTangent = {1, 0, 0};
  return true;
}

float ZOR_VGeom2D_Rect::ExtentVAt(float) const { return ExtentOf(height); }
float ZOR_VGeom2D_Rect::ExtentU(float) const { return ExtentOf(width); }

void ZOR_VGeom2D_Rect::Load(TQ_IOF_Archive& archive, uint32_t) {
  width.LoadRaw(archive);
  height.LoadRaw(archive);
  LoadFields(archive);
}

bool ZOR_VGeom2D_Rect::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  width.Save(archive);
  height.Save(archive);
  SaveFields(archive);
  return true;
}

// ---- sector ----

bool ZOR_VGeom2D_Sector::PointAtUV(Vec2& uv, Vec3& outPoint, Vec3*) {
  const float r0 = ExtentOf(firstRadius), r1 = ExtentOf(secondRadius);
  const float rad = r0 + (r1 - r0) * uv.x;
  const float d = direction.radians, o = opening.result;
  // v = 0 lies half the opening beyond the direction and v = 1 half the opening before it, so a
  // rising v lowers the angle.
  const float a = (d + o / 2) - o * uv.y;
  outPoint = AtAngle(position.value, rad, a);
  return true;
}

bool ZOR_VGeom2D_Sector::RandomPointInArea(Vec3& outPoint) const {
  const float d = direction.radians, o = opening.result;
  const float first = d + o / 2;
  // The angle is drawn before the radius, and a first radius of 0 skips the second draw.
  const float a = first + ((d - o / 2) - first) * RandUnit();
  float rad = 0;
  if (firstRadius.value != 0) {
    const float l = ExtentOf(secondRadius) / ExtentOf(firstRadius);
    // Interpolating the squared radius makes equal areas equally likely. Radii of 400 and 200 give
    // l = 0.5, so the root runs from 0.5 to 1 and the radius from 200 to 400. Dividing by the
    // first radius is why 0 is handled apart.
    rad = ExtentOf(firstRadius) * std::sqrt(RandUnit() * (1 - l * l) + l * l);
  }
  outPoint = AtAngle(position.value, rad, a);
  return true;
}

Vec3& ZOR_VGeom2D_Sector::NormalNear(Vec3& out, const Vec3& p) const {
  const float r0 = ExtentOf(firstRadius), r1 = ExtentOf(secondRadius);
  const float length = Vec3Length(p - position.value);
  // Only a ring has an inner border: a second radius of 0 makes a disc, and equal radii leave no
  // width to halve. For radii of 400 and 200 the normal flips up to a distance of 300.
  const bool innerHalf = r1 != 0 && r1 != r0 && length <= (r0 + r1) / 2;
  out = Radial(position.value, p);
  if (innerHalf && length > 0) out = -out;
  return out;
}

bool ZOR_VGeom2D_Sector::TangentAt(const Vec3& point, const Vec2&, Vec3& outTangent) const {
  outTangent = -Radial(position.value, point);
  return true;
}

bool ZOR_VGeom2D_Sector::NormalAt(const Vec3& point, const Vec2& uv, Vec3& outTangent, Vec3& outNormal) const {
  TangentAt(point, uv, outTangent);
  // The opposite turn to the base class default; it points towards lower angles, which is the way
  // v rises for a positive opening.
  outNormal = {outTangent.y, -outTangent.x, -0.0f};
  return true;
}

float ZOR_VGeom2D_Sector::ExtentVAt(float u) const {
  const float r0 = ExtentOf(firstRadius), r1 = ExtentOf(secondRadius);
  // The arc length at u, that is the radius there times the opening in radians: a radius of 200
  // and an opening of half a turn give about 628.
  return (r0 + (r1 - r0) * u) * opening.result;
}

// Signed: negative when the second radius is the larger one.
float ZOR_VGeom2D_Sector::ExtentU(float) const { return ExtentOf(firstRadius) - ExtentOf(secondRadius); }

void ZOR_VGeom2D_Sector::Load(TQ_IOF_Archive& archive, uint32_t) {
  firstRadius.LoadRaw(archive);
  secondRadius.LoadRaw(archive);
  direction.LoadNotifying(archive);
  opening.LoadNotifying(archive);
  LoadFields(archive);
}

bool ZOR_VGeom2D_Sector::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  firstRadius.Save(archive);
  secondRadius.Save(archive);
  direction.Save(archive);
  opening.Save(archive);
  SaveFields(archive);
  return true;
}

// ---- spiral ----

bool ZOR_VGeom2D_Spiral::ArmPoint(Vec2 uv, Vec3& outPoint) const {
  if (spiral.armCount.value == 0) return false;  // no arm to place the point on
  const float rad = ExtentOf(radius) * uv.x;
  const float arms = ExtentOf(spiral.armCount);
  const float s = TurnSign();
  double k = 0;
  // The whole part of arms * v picks the arm and the fraction the place across its band. With 3
  // arms, v = 0.5 gives 1.5: arm 1, halfway across. v = 1 gives arm 3 at fraction 0, a full turn
  // on from the start of arm 0.
  const float f = static_cast<float>(std::modf(static_cast<double>(arms * uv.y), &k));
  // The last term turns the arm in proportion to the radius, which bends it into a spiral; the
  // turn sign picks the side.
  const float a = kTwoPi * static_cast<float>(k) / arms + spiral.startAngle.radians + f * spiral.bandAngle.result +
                  s * rad * kTwoPi * spiral.twist.result;
  outPoint = AtAngle(position.value, rad, a);
  return true;
}

bool ZOR_VGeom2D_Spiral::PointAtUV(Vec2& uv, Vec3& outPoint, Vec3*) { return ArmPoint(uv, outPoint); }

bool ZOR_VGeom2D_Spiral::RandomPoint(Vec3& outPoint, Vec2& outUV) {
  // The root offsets the growth of area with the radius: a draw of 0.25 gives u = 0.5, and the
  // inner half of the radius holds a quarter of the area.
  const float u = std::sqrt(RandUnit());
  outUV = {u, RandUnit()};
  return ArmPoint(outUV, outPoint);
}

// The derivative of the arm through the point with respect to the radius. At
// the centre the radial fallback is (1, 0, 0); without twist the arm is radial.
Vec3 ZOR_VGeom2D_Spiral::ArmDirection(const Vec3& p) const {
  const Vec3 q = p - position.value;
  const float length = Vec3Length(q);
  if (!(length > 0)) return {1, 0, 0};
  const float s = TurnSign();
  // The length cancels out, so m is -1 over the angle gained per unit of radius. It weighs the
  // radial part against the part across the radius.
  const float m = -(length / (s * length * kTwoPi * spiral.twist.result));
  // Without twist m is infinite and normalizing would not give a usable vector, so the radial
  // direction is returned and the sign of m picks its side.
  if (!std::isfinite(m)) return Radial(position.value, p) * (m > 0 ? 1.0f : -1.0f);
  return Vec3Normalize({-q.y + m * q.x / length, q.x + m * q.y / length, 0});
}

Vec3& ZOR_VGeom2D_Spiral::NormalNear(Vec3& out, const Vec3& point) const { return out = ArmDirection(point); }

bool ZOR_VGeom2D_Spiral::TangentAt(const Vec3& point, const Vec2&, Vec3& outTangent) const {
  outTangent = ArmDirection(point);
  return true;
}

bool ZOR_VGeom2D_Spiral::NormalAt(const Vec3& point, const Vec2& uv, Vec3& outTangent, Vec3& outNormal) const {
  TangentAt(point, uv, outTangent);
  // The normal is built from the radius and not from the tangent, so on a twisted arm the two need
  // not be perpendicular.
  const Vec3 n = Radial(position.value, point);
  outNormal = {n.y, -n.x, -0.0f};
  return true;
}

// 2 x turnDirection - 1, in float: a stored value beyond 0 and 1 must not overflow.
float ZOR_VGeom2D_Spiral::TurnSign() const { return 2.0f * static_cast<float>(spiral.turnDirection.value) - 1.0f; }

float ZOR_VGeom2D_Spiral::ExtentU(float) const { return ExtentOf(radius); }

void ZOR_VGeom2D_Spiral::ConnectParamCallbacks(OwningControlList& list, const ShapeCallback& callback) {
  ConnectShapeParam(list, position, callback);
  ConnectShapeParam(list, radius, callback);
}

void ZOR_VGeom2D_Spiral::Load(TQ_IOF_Archive& archive, uint32_t) {
  radius.LoadRaw(archive);
  spiral.Load(archive);
  LoadFields(archive);
}

bool ZOR_VGeom2D_Spiral::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  radius.Save(archive);
  spiral.Save(archive);
  SaveFields(archive);
  return true;
}

// ---- sphere ----

namespace {
// The plane direction at a drawn angle, turned about y by a drawn half turn.
Vec3 RandomSphereDirection() {
  const float a = RandUnit() * kTwoPi;
  // Half a turn is enough: the circle drawn in the plane already has both sides, so turning it by
  // up to pi sweeps the whole sphere.
  const Matrix turn = MatrixRotationY(RandUnit() * kPi);
  return Vec3TransformCoord({std::cos(a), -std::sin(a), 0}, turn);
}
}  // namespace

bool ZOR_VGeom2D_Sphere::RandomPoint(Vec3& outPoint, Vec2&) {
  // The radius is drawn evenly, not by volume, so points gather towards the centre. It has its own
  // statement so that it is drawn before the direction.
  const float rad = ExtentOf(radius) * RandUnit();
  outPoint = position.value + RandomSphereDirection() * rad;
  return true;
}

Vec3& ZOR_VGeom2D_Sphere::RandomDirection(Vec3& out) const { return out = RandomSphereDirection(); }

Vec3& ZOR_VGeom2D_Sphere::NormalNear(Vec3& out, const Vec3& point) const {
  return out = Vec3Normalize(point - position.value);
}

void ZOR_VGeom2D_Sphere::Load(TQ_IOF_Archive& archive, uint32_t) {
  radius.LoadRaw(archive);
  LoadFields(archive);
}

bool ZOR_VGeom2D_Sphere::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  radius.Save(archive);
  SaveFields(archive);
  return true;
}

}  // namespace zor
