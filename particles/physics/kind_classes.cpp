/*
 * Makes the concrete particle kinds known to the registry, after the classes that
 * RegisterParticlePhysicsClasses files. Effects go through RegisterEffectKind, while motion laws,
 * physics and nodes go through RegisterStoredClass with ZOR_IOF_Item as the second type. The calls
 * pass no arguments: the class named in the template is all that tells one from another, so its
 * full definition must come from the headers included here.
 */
#include "particles/physics/kind_classes.h"

#include "core/io/registry.h"
#include "particles/physics/centred_laws.h"
#include "particles/physics/exploding_picture.h"
#include "particles/physics/explode_node.h"
#include "particles/physics/lattice_physics.h"
#include "particles/physics/motion_laws.h"
#include "particles/physics/physics_classes.h"
#include "particles/physics/source_physics.h"
#include "particles/physics/text_node.h"
#include "particles/physics/text_physics.h"
#include "particles/tree/angle_effects.h"
#include "particles/tree/colour_effects.h"
#include "particles/tree/force_effects.h"
#include "particles/tree/multiplicator_effects.h"
#include "particles/tree/orientation_effects.h"
#include "particles/tree/time_func_effects.h"

namespace zor {

void RegisterParticleKindClasses() {
  RegisterParticlePhysicsClasses();
  RegisterEffectKind<ZOR_PtclSysEffect_Pulsation>();
  RegisterEffectKind<ZOR_PtclSysEffect_Vibration>();
  RegisterEffectKind<ZOR_PtclSysEffect_Deformation>();
  RegisterEffectKind<ZOR_PtclSysEffect_Swinging>();
  RegisterEffectKind<ZOR_OrientationInMotion>();
  RegisterEffectKind<ZOR_PtclSysEffect_AlignToSource>();
  RegisterEffectKind<ZOR_PtclSysEffect_ColorD>();
  RegisterEffectKind<ZOR_PtclSysEffect_ColorV>();
  RegisterEffectKind<ZOR_PtclSysEff_ColorGradient>();
  RegisterEffectKind<ZOR_PtclSysEffect_BgTex>();
  RegisterEffectKind<ZOR_PtclSysEffect_ScrollTex>();
  RegisterEffectKind<ZOR_PtclSysEffect_AngleBase>();
  RegisterEffectKind<ZOR_PtclSysEffect_AngleDyn>();
  RegisterEffectKind<ZOR_PtclSysEffect_Spin>();
  RegisterEffectKind<ZOR_PtclSysEff_VariatorMF>();
  RegisterEffectKind<ZOR_PtclSysEff_Graph>();
  RegisterEffectKind<ZOR_PtclSysEff_Gradient>();
  RegisterEffectKind<ZOR_PtclSysEffect_ForceGravitation>();
  RegisterEffectKind<ZOR_PtclSysEffect_ForceDrag>();
  // The effect that concerns motion laws is filed as an effect kind like its neighbours, but the
  // laws themselves are filed below as stored classes, so a new law belongs in that second group.
  RegisterEffectKind<ZOR_PtclSysEffect_MotionLaw>();
  // A base class does not stand in for the classes derived from it. Vector and VelocityField
  // derive from Kinematic, and Normal from Vector, yet each has its own call, because each can be
  // the outermost level of a stored object.
  RegisterStoredClass<ZOR_PtclSysMLaw_Kinematic, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysMLaw_Vector, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysMLaw_Normal, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysMLaw_VelocityField, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysMLaw_Loop, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysMLaw_Radial, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysMLaw_Spiral, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysMLCentred_Tunel, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysPhys_SourceFig, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysPhys_Lattice, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysPhys_Text, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysPhys_CrawlingText, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysPhys_ExplodingPic, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysNodePic_Explode, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysNodePic_2DText, ZOR_IOF_Item>();
}

}  // namespace zor
