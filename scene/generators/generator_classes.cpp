/*
 * Makes the generator classes creatable from stored scenes and gives their effect families the
 * shaders to draw with. The first group of calls files each concrete class with the scene-object
 * registry, and the second files one effect description per family name. A new generator needs an
 * entry in the first group, and one in the second if it brings a family of its own.
 */
#include "scene/generators/generator_classes.h"

#include "core/io/registry.h"
#include "platform/effects/effect_registry.h"
#include "scene/generators/aurora.h"
#include "scene/generators/bling.h"
#include "scene/generators/brown_animation.h"
#include "scene/generators/custom_airbrush.h"
#include "scene/generators/falling_stars.h"
#include "scene/generators/firework.h"
#include "scene/generators/generator_effects.h"
#include "scene/generators/lightning.h"
#include "scene/generators/path_animation.h"
#include "scene/generators/plant.h"
#include "scene/generators/radial_rays.h"
#include "scene/generators/smoke.h"
#include "scene/generators/static_animation.h"
#include "scene/generators/twinkling_stars.h"

namespace zor {

void RegisterGeneratorClasses() {
  RegisterStoredClass<TQ_TwinklingStars, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_CustomAirBrush, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_Bling, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_Aurora, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_FallingStars, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_FireworkSimple, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_LightningGN, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_Plant, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_RadialRays, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_Smoke, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_StaticAnimation, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_BrownAnimation, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_PathAnimtion, TQ_ABObj_Constructor>();

  // The family names have to match what the generators return from EffectFamily(); falling stars
  // and fireworks, for example, both return "GeneratorStars" and so share one description. A
  // misspelt name here would leave them without it.
  RegisterEffectFamily(0, "GeneratorMask", GeneratorMaskEffect());
  RegisterEffectFamily(0, "GeneratorStars", GeneratorStarsEffect());
  RegisterEffectFamily(0, "GeneratorPlant", GeneratorPlantEffect());
  RegisterEffectFamily(uint32_t(TQ_StaticAnimation::kDefaultEffect), "GeneratorAnimation", GeneratorAnimationEffect());
  RegisterEffectFamily(0, "GeneratorSprite", GeneratorSpriteEffect());
}

}  // namespace zor
