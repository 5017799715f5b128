#pragma once
// Interaction routines: a condition tested every step and the action taken
// when it holds, with the conditions and actions the systems combine.
#include <vector>

#include "core/composite/media_quad.h"
#include "core/safe_ptr.h"
#include "particles/presets/engine/ctrl_particle.h"

namespace zor {

// When the condition holds, the action's answer; otherwise the particle lives.
class IPR_InteractionRoutine : public InnerParticleRoutine {
 public:
  IPR_InteractionRoutine(const TQ_SafePtr<RoutineCondition>& condition, const TQ_SafePtr<RoutineAction>& action)
      : condition(condition), action(action) {}
  bool Apply(float dt, CtrlParticle& particle) override;

  TQ_SafePtr<RoutineCondition> condition;
  TQ_SafePtr<RoutineAction> action;
};

// True as soon as one of its conditions, tried in order, holds; false empty.
class PRC_OR : public RoutineCondition {
 public:
  void Add(const TQ_SafePtr<RoutineCondition>& condition) { conditions.push_back(condition); }
  bool Test(float dt, const CtrlParticle& particle) override;

  std::vector<TQ_SafePtr<RoutineCondition>> conditions;
};

// The particle's quad centre lies on the negative side of the line
// a x + b y + c = 0.
class PRC_CrossLine final : public RoutineCondition {
 public:
  PRC_CrossLine(float a, float b, float c) : a(a), b(b), c(c) {}
  bool Test(float dt, const CtrlParticle& particle) override;

  float a, b, c;
};

// The quad centre has left the quad: its four edges 0-2, 2-3, 3-1 and 1-0 as
// lines, so that for a rectangle made by MediaQuad::SetCentredRect the test
// holds exactly outside it.
class PRC_CrossQuad final : public PRC_OR {
 public:
  explicit PRC_CrossQuad(const MediaQuad& quad);
};

// Ends the particle.
class PRA_Die final : public RoutineAction {
 public:
  bool Act(CtrlParticle&, TQ_SafePtr<CtrlParticle>&) override { return false; }
};

}  // namespace zor
