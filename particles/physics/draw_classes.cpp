/*
 * Fills the class registry and the effect registry with what particle drawing needs. The physics
 * registration runs first, then the line, trace and curve classes, the group classes, and last the
 * effects. Stored data can name these classes, so the call belongs before such data is read.
 */
#include "particles/physics/draw_classes.h"

#include "core/io/registry.h"
#include "particles/physics/object_group.h"
#include "particles/physics/physics_classes.h"
#include "particles/tree/glow_effects.h"
#include "particles/tree/line_node.h"
#include "particles/tree/stripe_line_node.h"
#include "particles/tree/trace_node.h"
#include "platform/effects/blur_effect.h"
#include "platform/effects/effect_registry.h"

namespace zor {

void RegisterParticleDrawClasses() {
  RegisterParticlePhysicsClasses();
  RegisterStoredClass<ZOR_PtclSysNode_FractalLine, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysNode_RandomLine, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysNode_PerlinLine, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysNode_Trace, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysNode_Line, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysPhys_TraceLine, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysPhys_LineCurv, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysPhys_FractalCurv, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysPhys_RandomCurv, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysPhys_PerlinCurv, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_GroupNode, ZOR_IOF_Item>();
  // Registered under the constructor base, unlike the item classes above, so a lookup has to ask
  // for that base.
  RegisterStoredClass<ZOR_Group_Constructor, TQ_ABObj_Constructor>();
  RegisterEffectFamily(kTreeSpriteEffectId, kTreeSpriteEffectFamily, TreeSpriteEffect());
  // The glow techniques join the existing blur family instead of forming a family of their own.
  AddEffectTechniques(kBlurEffectFamily, GlowTechniques());
}

}  // namespace zor
