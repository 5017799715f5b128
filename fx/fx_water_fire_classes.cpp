/*
 * Registers the water, fire and distortion effects in two steps, first the classes a stored scene
 * can name, then the shader description of each effect family. The two lists differ by one entry:
 * the underwater effect has a description but no scene class, so adding it to the class list for
 * symmetry would change what scenes can load.
 */
#include "fx/fx_water_fire_classes.h"

#include "fx/base/fx_registration.h"
#include "fx/water_fire/bump_fx.h"
#include "fx/water_fire/cloud_fx.h"
#include "fx/water_fire/fire_fx.h"
#include "fx/water_fire/heat_distortion.h"
#include "fx/water_fire/ostrel_fx.h"
#include "fx/water_fire/perspective_fx.h"
#include "fx/water_fire/water_fx.h"
#include "fx/water_fire/waterfall_fx.h"
#include "fx/water_fire/waves_fx.h"
#include "platform/effects/effect_registry.h"

namespace zor {
void RegisterFxWaterFireClasses() {
  // "TQ_UnderwaterFX" stays out: only the underwater picture renderer reads it.
  RegisterSceneClasses<TQ_WavesFX, TQ_WaterFX, TQ_WaterfallFX, TQ_PerspectiveFX, TQ_StretchFX, TQ_OstrelLinear,
                       TQ_OstrelRadial, TQ_OstrelVortical, TQ_FireFX, TQ_CloudFX, TQ_HeatDistortion, TQ_BumpFX>();

  RegisterEffectFamily(TQ_WavesFX::kEffectId, TQ_WavesFX::kEffectFamily, WavesEffect());
  // Needed although the class is not registered above, since its renderer still draws with this
  // effect.
  RegisterEffectFamily(TQ_UnderwaterFX::kEffectId, TQ_UnderwaterFX::kEffectFamily, UnderwaterEffect());
  RegisterEffectFamily(TQ_WaterFX::kEffectId, TQ_WaterFX::kEffectFamily, WaterEffect());
  // Families filed with kNoResource have no numeric id, so their name is the key that tells them
  // apart and must stay distinct.
  RegisterEffectFamily(kNoResource, TQ_WaterfallFX::kEffectFamily, WaterfallEffect());
  RegisterEffectFamily(kNoResource, TQ_PerspectiveFX::kEffectFamily, PerspectiveEffect());
  RegisterEffectFamily(kNoResource, TQ_StretchFX::kEffectFamily, StretchEffect());
  RegisterEffectFamily(kNoResource, TQ_OstrelLinear::kEffectFamily, OstrelLinearEffect());
  RegisterEffectFamily(kNoResource, TQ_OstrelRadial::kEffectFamily, OstrelRadialEffect());
  RegisterEffectFamily(kNoResource, TQ_OstrelVortical::kEffectFamily, OstrelVorticalEffect());
  RegisterEffectFamily(TQ_FireFX::kEffectId, TQ_FireFX::kEffectFamily, FireEffect());
  RegisterEffectFamily(kNoResource, TQ_CloudFX::kEffectFamily, CloudEffect());
  RegisterEffectFamily(kNoResource, TQ_HeatDistortion::kEffectFamily, HeatDistortionEffect());
  RegisterEffectFamily(kNoResource, TQ_BumpFX::kEffectFamily, BumpEffect());
}

}  // namespace zor
