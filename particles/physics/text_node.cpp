#include "particles/physics/text_node.h"

#include <algorithm>

#include "core/io/archive.h"
#include "core/math/transform.h"
#include "core/math/vector.h"
#include "particles/physics/text_physics.h"
#include "particles/tree/parent_run.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/render_buffer.h"
#include "particles/tree/sprite_quad.h"

namespace zor {

void ZOR_PtclSysNodePic_2DText::LoadResources(TQ_ABObj_Constructor& owner) {
  ZOR_PtclSysNode_Picture::LoadResources(owner);
  if (auto* text = dynamic_cast<ZOR_PtclSysPhys_Text*>(physics.Get())) text->BindOwnerNode(owner.timing);
}

void ZOR_PtclSysNodePic_2DText::BuildGeometry(ZOR_PtclSys_Obj& object, uint32_t& index) {
  if (childrenOrder.value == 0) ZOR_PtclSys_Node::BuildGeometry(object, index);
  samplingFlag &= ~1u;  // text never shows the picture composed so far
  if (PtclSysRenderBuffer* buffer = object.Buffer(index)) WriteGlyphs(*buffer, GetParticles());
  ++index;
  options.BuildRadialGlow(object, index, GetParticles(), float(size.value));
  if (childrenOrder.value == 1) ZOR_PtclSys_Node::BuildGeometry(object, index);
}

void ZOR_PtclSysNodePic_2DText::WriteGlyphs(PtclSysRenderBuffer& buffer, const ParticleList* particles) const {
  const uint32_t n = particles ? uint32_t(particles->size()) : 0;
  DoubleTexturedVertexFvf* v = buffer.WriteQuads(n);
  const uint32_t rgb = colour.colour.value;
  // The picture node's byte rule: each byte scaled by its factor, truncated.
  const float red = float(rgb & 0xFF), green = float((rgb >> 8) & 0xFF), blue = float((rgb >> 16) & 0xFF);
  const float opacity = float(colour.transparency.Alpha());
  // Glyphs mostly share one parent: its world matrix and alpha are worked
  // out once for each run of glyphs under it, not once for each glyph.
  ParentRun run;
  for (uint32_t i = 0; i < n; ++i, v += 4) {
    const PtclSysParticle& p = *(*particles)[i];
    run.Take(p);
    const Matrix world = run.World(p);
    const float w = p.sizeFactors.x, h = p.sizeFactors.y;
    const float from = p.lineValues[2], to = p.lineValues[3];
    const Vec3 o = Vec3TransformCoord({from * w, 0, 0}, world);
    const Vec3 ex = Vec3TransformNormal({(to - from) * w, 0, 0}, world);
    const Vec3 ey = Vec3TransformNormal({0, h, 0}, world);
    const float u0 = p.texRect[0], u1 = p.texRect[1], v0 = p.texRect[2], v1 = p.texRect[3];
    const float ua = u0 + from * (u1 - u0), ub = u0 + to * (u1 - u0);
    // A world alpha below 0 (or none at all) draws transparent, never wraps.
    float alpha = p.alpha * run.ParentAlpha();
    alpha = std::min(alpha, 1.0f) * opacity;  // NaN stays NaN, and ChannelByte makes it 0
    using detail::ChannelByte;
    const uint32_t argb = ChannelByte(alpha) << 24 | ChannelByte(red * p.colour.x) << 16 |
                          ChannelByte(green * p.colour.y) << 8 | ChannelByte(blue * p.colour.z);
    const Vec3 corners[4] = {o + ey, o, o + ex + ey, o + ex};
    const float uv[4][2] = {{ua, v1}, {ua, v0}, {ub, v1}, {ub, v0}};
    for (int k = 0; k < 4; ++k)
      v[k] = {{corners[k].x, corners[k].y, corners[k].z, argb, uv[k][0], uv[k][1], uv[k][0], uv[k][1]}};
  }
}

bool ZOR_PtclSysNodePic_2DText::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return ZOR_PtclSysNode_Picture::Save(archive);
}

void ZOR_PtclSysNodePic_2DText::Load(TQ_IOF_Archive& archive, uint32_t) {
  ZOR_PtclSysNode_Picture::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
