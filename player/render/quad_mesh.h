#pragma once
// A node with a vertex buffer drawn as one primitive run; the base of every
// quad, grid and mesh buffer handed to the draw services.
#include <cstdint>
#include <memory>

#include "core/math/types.h"
#include "platform/device/d3d_types.h"
#include "player/device/quad_rect.h"
#include "player/render/quad_vb.h"
#include "player/render/transform_node.h"

namespace zor {

struct QuadMesh {
  TransformNode node;
  QuadVB vertices;
  gfx::D3DPRIMITIVETYPE primitiveType = gfx::D3DPT_TRIANGLESTRIP;
  uint32_t primitiveCount = 0;

  QuadMesh() { node.Init(); }
  QuadMesh(const QuadMesh&) = delete;
  QuadMesh& operator=(const QuadMesh&) = delete;
  virtual ~QuadMesh() = default;

  // ---- world-coloured quads (XYZ | DIFFUSE) ----
  void CreateWorldColoredRect(const RectF& rect, uint32_t colour);
  void SetWorldRect(const RectF& rect);
  // Positions of c0 to c3; nothing without a buffer.
  void SetWorldQuad(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3);
  // Red, green and blue of every corner from rgb; alpha stays.
  void SetColor(uint32_t rgb);
  // Alpha of c0, c2, c1, c3 (lower left, lower right, upper left, upper right),
  // each clamped to 0..1.
  void SetCornerAlpha(float a1, float a2, float a3, float a4);
  void Release();

  // ---- screen-coloured quads (XYZRHW | DIFFUSE) ----
  void SetScreenColoredRect(const QuadRect& rect, uint32_t colour);
  void SetScreenCorners(const QuadRect& rect);
  void SetScreenCornerAlpha(float a1, float a2, float a3, float a4);

 protected:
  // Makes a 4-vertex strip of two triangles in the buffer of layout V.
  template <class V>
  bool CreateStrip() {
    primitiveType = gfx::D3DPT_TRIANGLESTRIP;
    primitiveCount = 2;
    return vertices.Create<V>(4);
  }
};

// A quad mesh drawn through 16-bit indices.
struct IndexedQuadMesh : QuadMesh {
  std::shared_ptr<gfx::IndexBuffer> indices;
  uint32_t triangleCount = 0;
};

// A corner alpha of 0..1 (clamped) as its byte.
uint8_t AlphaByte(float a);

}  // namespace zor
