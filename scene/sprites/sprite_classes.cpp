/*
 * Makes the sprite family known to the program's registries: first the constructor classes, each
 * under the common base TQ_ABObj_Constructor, then the two effects. The shared levels
 * TQ_BaseSpriteProp and TQ_ParticleSystemCtrl have no entry, since they are only bases; the latter
 * cannot even be created, its Clone being pure. A new concrete field needs its own line here.
 */
#include "scene/sprites/sprite_classes.h"

#include "core/io/registry.h"
#include "platform/effects/effect_registry.h"
#include "scene/sprites/bird.h"
#include "scene/sprites/discharge_bolt.h"
#include "scene/sprites/discharge_sprite.h"
#include "scene/sprites/explosion.h"
#include "scene/sprites/flower.h"
#include "scene/sprites/fog.h"
#include "scene/sprites/ghost.h"
#include "scene/sprites/god_rays.h"
#include "scene/sprites/grass.h"
#include "scene/sprites/lighting.h"
#include "scene/sprites/rain.h"
#include "scene/sprites/sparkles.h"
#include "scene/sprites/sprite_effects.h"

namespace zor {

void RegisterSpriteClasses() {
  RegisterStoredClass<TQ_GodRayConstructor, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_SparkleConstructor, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_FlowConstructor, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_FishConstructor, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_GhostConstructor, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_BirdConstructor, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_FogConstructor, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_LightingConstructor, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_RainConstructor, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_GrassConstructor, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_StatObjConstructor, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_FlowerConstructor, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_DischargeConstructor, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_ExplosionConstructor, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_DischargeFXConstructor, TQ_ABObj_Constructor>();
  // Effects are entered by family, with the id and family name taken from the classes that own
  // them, so a renamed family constant carries through to here.
  RegisterEffectFamily(TQ_GlowEffectCtrl::kEffectId, TQ_GlowEffectCtrl::kFamily, SpriteGlowEffect());
  // The explosion passes its family name with a plain 0 for the id, where the glow has an id
  // constant.
  RegisterEffectFamily(0, TQ_ExplosionConstructor::kFamily, ExplosionEffect());
}

}  // namespace zor
