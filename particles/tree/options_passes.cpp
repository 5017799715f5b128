// What the picture node's looks draw. The glow, the radial glow and the
// shadow draw nothing yet: the glow announces no pass (so the slide's pass
// count stays true), and the radial glow takes its buffer index in both walks
// so that every other buffer keeps its place.
#include "particles/tree/options.h"

namespace zor {

void PtclSysOptions::LoadResources() {}

int32_t PtclSysOptions::ExtraPasses() const { return 0; }

void PtclSysOptions::BuildRadialGlow(ZOR_PtclSys_Obj&, uint32_t& index, const ParticleList*, float) {
  index += ExtraBuffers();
}

void PtclSysOptions::RenderShadow(TQ_2D_Light&, const PtclSysRenderBuffer&, RenderEffect&) {}

void PtclSysOptions::RenderGlow(TQ_2D_Light&, int32_t&, const PtclSysRenderBuffer&, RenderEffect&, bool) {}

void PtclSysOptions::RenderRadialGlow(ZOR_PtclSys_Obj&, uint32_t& index, TQ_2D_Light&) { index += ExtraBuffers(); }

}  // namespace zor
