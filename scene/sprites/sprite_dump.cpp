/*
 * Writes a sprite animation as two growing texts, one of frame groups and one of sprite states.
 * DumpFrame turns the current sprites into text; DumpFrames is called once per frame and decides
 * whether that text is needed. The caller's SpriteDump carries everything between calls, so one
 * dump must serve one animation from its first frame to its final one.
 */
#include "scene/sprites/sprite_dump.h"

#include <cmath>
#include <sstream>

#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "core/math/vector.h"

namespace zor {
namespace {

// 1 with the sign of v; a zero half size counts as positive.
float SignOf(float v) { return v < 0.0f ? -1.0f : 1.0f; }

}  // namespace

std::string DumpFrame(const ParticleGeomArray& geometry, const Matrix& view) {
  const TQ_BaseSpriteProp& owner = geometry.Owner();
  std::ostringstream out;
  out << "[ ";
  for (const SpriteRecord& s : geometry.Sprites()) {
    const float w = s.halfWidth, h = s.halfHeight;
    const Vec3 corner = s.position - s.axisA * w - s.axisB * h;
    const Vec4 at = Vec4Transform({corner.x, corner.y, corner.z, 1.0f}, view);
    const Vec4 extent = Vec4Transform({2.0f * std::fabs(w), 2.0f * std::fabs(h), 0.0f, 1.0f}, view);
    // The size is written without its sign, so the sign moves to the axis: a half width of -3
    // gives an extent from 6 and a reversed axisA.
    const Vec3 a = s.axisA * SignOf(w), b = s.axisB * SignOf(h);
    Matrix turn;
    turn.m[0][0] = a.x, turn.m[0][1] = a.y, turn.m[0][2] = a.z, turn.m[0][3] = 0.0f;
    turn.m[1][0] = b.x, turn.m[1][1] = b.y, turn.m[1][2] = b.z, turn.m[1][3] = 0.0f;
    Matrix inverse;  // a turn with no inverse is written as none
    MatrixInverse(inverse, turn);
    out << "{x:" << at.x << ",y:" << at.y << ",cx:" << extent.x << ",cy:" << extent.y << ",tr:[";
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) out << inverse.m[r][c] << (r == 1 && c == 2 ? "" : ",");
    out << "],a:" << float(owner.ModulateColor(s.colour) >> 24) / 255.0f << "},";
  }
  out << " ],";
  return out.str();
}

void DumpFrames(const ParticleGeomArray& geometry, const Matrix& view, SpriteDump& dump, bool final) {
  const int32_t state = geometry.Owner().TimelineState();
  ++dump.frameCount;
  // Empty groups mark the first call. The group is left open here, as its frame count is known
  // only at the cut.
  if (dump.groups.empty()) {
    dump.groups = "[ [0,1,";
    dump.frames = "[ " + DumpFrame(geometry, view);
    dump.seenState = state;
  } else if (final) {
    dump.frames += DumpFrame(geometry, view) + " ]";
    dump.groups += std::to_string(dump.frameCount) + "] ]";
  } else if (geometry.Owner().NeedsNewDumpGroup(dump.frameCount) || state != dump.seenState) {
    // With the default limit the 11th call cuts first and adds "11],[1,2,"; a final 15th call then
    // gives "[ [0,1,11],[1,2,4] ]".
    dump.frames += DumpFrame(geometry, view);
    const uint32_t k = ++dump.groupCount;
    dump.groups += std::to_string(dump.frameCount) + "],[" + std::to_string(k) + "," + std::to_string(k + 1) + ",";
    dump.frameCount = 0;
  }
  // A remembered -1 is kept, so each later frame in another state is a cut until the final one.
  if (dump.seenState != -1) dump.seenState = state;
}

}  // namespace zor
