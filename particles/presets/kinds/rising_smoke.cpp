/*
 * Lets the stream attach first, then swaps the upper and lower corners on each side to reverse the
 * flow.
 */
#include "particles/presets/kinds/rising_smoke.h"

#include <utility>

#include "player/render/render_context.h"

namespace zor {

void TQ_PtclSmoke2::Attach(ZOR_ParticleSystemMech& mech) {
  TQ_StreamPtclSys::Attach(mech);
  if (keepGuid || !CurrentRenderContext()) return;
  auto& c = flowQuad.corners;
  std::swap(c[0].value, c[1].value);
  std::swap(c[2].value, c[3].value);
}

}  // namespace zor
