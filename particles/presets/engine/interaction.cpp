/*
 * Tests a condition on each call and, when it holds, lets the action decide whether the particle
 * lives. PRC_CrossQuad only fills the list that PRC_OR walks, with one line per edge.
 */
#include "particles/presets/engine/interaction.h"

namespace zor {

bool IPR_InteractionRoutine::Apply(float dt, CtrlParticle& p) {
  if (!condition || !action || !condition->Test(dt, p)) return true;
  TQ_SafePtr<CtrlParticle> output;
  return action->Act(p, output);
}

bool PRC_OR::Test(float dt, const CtrlParticle& p) {
  for (const auto& condition : conditions)
    if (condition && condition->Test(dt, p)) return true;
  return false;
}

bool PRC_CrossLine::Test(float, const CtrlParticle& p) {
  const Vec3 centre = p.QuadCentre();
  return a * centre.x + b * centre.y + c < 0;
}

PRC_CrossQuad::PRC_CrossQuad(const MediaQuad& quad) {
  const int edges[4][2] = {{0, 2}, {2, 3}, {3, 1}, {1, 0}};
  for (const auto& e : edges) {
    const Vec3 p = quad.corners[size_t(e[0])].value, q = quad.corners[size_t(e[1])].value;
    // The order of the ends picks the negative side: (0, 10) to (0, 0) gives 10x < 0, and swapping
    // them would flip it.
    Add(TQ_SafePtr<RoutineCondition>(new PRC_CrossLine(p.y - q.y, q.x - p.x, p.x * q.y - q.x * p.y)));
  }
}

}  // namespace zor
