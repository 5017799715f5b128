/*
 * Fills the four corners of strip quads, in world or screen space. The creating methods make the
 * buffer and write every field; the setters rewrite one part through ForEachVertex and leave the
 * rest as it is, so they do nothing until a quad exists. Callers must use the setters of the
 * layout the buffer was made with.
 */
#include "player/render/quad_mesh.h"

#include <algorithm>

namespace zor {
namespace {

template <class V, class F>
void ForEachVertex(QuadVB& vb, F&& fn) {
  V* v = vb.Lock<V>();
  if (!v) return;
  const uint32_t n = std::min<uint32_t>(4, vb.Capacity<V>());
  for (uint32_t i = 0; i < n; ++i) fn(i, v[i]);
  vb.Unlock();
}

void SetAlpha(uint32_t& colour, uint8_t a) { colour = (colour & 0x00FFFFFFu) | (uint32_t(a) << 24); }

// Corner alpha in vertex order c0, c1, c2, c3 from (a1 c0, a2 c2, a3 c1, a4 c3).
template <class V>
void WriteCornerAlpha(QuadVB& vb, float a1, float a2, float a3, float a4) {
  // a2 belongs to c2 and a3 to c1, hence the swap: alphas 1, 0.5, 0, 0 are stored as 255, 0, 127,
  // 0.
  const uint8_t bytes[4] = {AlphaByte(a1), AlphaByte(a3), AlphaByte(a2), AlphaByte(a4)};
  ForEachVertex<V>(vb, [&](uint32_t i, V& v) { SetAlpha(v.colour, bytes[i]); });
}

}  // namespace

// Truncates rather than rounds: 0.5 gives 127, and only 1 or more gives 255.
uint8_t AlphaByte(float a) { return uint8_t(int(std::clamp(a, 0.0f, 1.0f) * 255.0f)); }

void QuadMesh::CreateWorldColoredRect(const RectF& rect, uint32_t colour) {
  if (!CreateStrip<WorldColoredVertex>()) return;
  SetWorldRect(rect);
  ForEachVertex<WorldColoredVertex>(vertices, [&](uint32_t, WorldColoredVertex& v) { v.colour = colour; });
}

void QuadMesh::SetWorldRect(const RectF& r) {
  // A rect at 10, 20 of size 100 x 50 gives 10, 70, then 10, 20, then 110, 70, then 110, 20.
  SetWorldQuad({r.x, r.y + r.height, 0}, {r.x, r.y, 0}, {r.x + r.width, r.y + r.height, 0},
               {r.x + r.width, r.y, 0});
}

void QuadMesh::SetWorldQuad(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  const Vec3 p[4] = {p0, p1, p2, p3};
  ForEachVertex<WorldColoredVertex>(vertices, [&](uint32_t i, WorldColoredVertex& v) {
    v.x = p[i].x;
    v.y = p[i].y;
    v.z = p[i].z;
  });
}

void QuadMesh::SetColor(uint32_t rgb) {
  ForEachVertex<WorldColoredVertex>(vertices, [&](uint32_t, WorldColoredVertex& v) {
    v.colour = (v.colour & 0xFF000000u) | (rgb & 0x00FFFFFFu);
  });
}

void QuadMesh::SetCornerAlpha(float a1, float a2, float a3, float a4) {
  WriteCornerAlpha<WorldColoredVertex>(vertices, a1, a2, a3, a4);
}

void QuadMesh::Release() {
  vertices.Release();
  node.Destroy();
}

void QuadMesh::SetScreenColoredRect(const QuadRect& rect, uint32_t colour) {
  if (!CreateStrip<ScreenColoredVertex>()) return;
  ForEachVertex<ScreenColoredVertex>(vertices, [&](uint32_t i, ScreenColoredVertex& v) {
    v = {rect.c[i].x, rect.c[i].y, 0, rect.c[i].z, colour};
  });
}

void QuadMesh::SetScreenCorners(const QuadRect& rect) {
  ForEachVertex<ScreenColoredVertex>(vertices, [&](uint32_t i, ScreenColoredVertex& v) {
    // The old colour is read back so that moving the corners keeps it.
    v = {rect.c[i].x, rect.c[i].y, 0, rect.c[i].z, v.colour};
  });
}

void QuadMesh::SetScreenCornerAlpha(float a1, float a2, float a3, float a4) {
  WriteCornerAlpha<ScreenColoredVertex>(vertices, a1, a2, a3, a4);
}

}  // namespace zor
