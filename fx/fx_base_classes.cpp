/*
 * Makes the general effects known in two steps: their classes, so that stored scenes can name
 * them, and their shader descriptions, filed under a family name and, where there is one, a
 * numeric resource id. The effect functions are called right here as arguments, so the
 * descriptions are made during registration and not at the first draw. A new effect normally needs
 * an entry in both steps.
 */
#include "fx/fx_base_classes.h"

#include "fx/base/fx_registration.h"
#include "fx/effects/background_copy.h"
#include "fx/effects/bend_fx.h"
#include "fx/effects/blure_fx.h"
#include "fx/effects/color_shift_fx.h"
#include "fx/effects/day_to_night.h"
#include "fx/effects/erase_layer_fx.h"
#include "fx/effects/expand_fx.h"
#include "fx/effects/light_fx.h"
#include "fx/effects/light_fx_ii.h"
#include "fx/effects/light_wave_fx.h"
#include "fx/effects/move_fx.h"
#include "fx/effects/pattern_brush.h"
#include "fx/effects/radial_wave_fx.h"
#include "fx/effects/rotation_fx.h"
#include "fx/effects/saturation_fx.h"
#include "platform/effects/effect_registry.h"

namespace zor {
void RegisterFxBaseClasses() {
  RegisterSceneClasses<TQ_LightFX, TQ_LightFX_II, TQ_LightWaveFX, TQ_ColorShiftFX, TQ_SaturationWaveFX, TQ_SaturationFX,
                       TQ_DayToNight, TQ_BackgroundCopy, TQ_EraseLayerFX, TQ_BlureFX, TQ_PatternBrush, TQ_PatternBrushC,
                       TQ_MoveFX, TQ_ExpandFX, TQ_RadialWaveFX, TQ_RotationFX, TQ_BendFX>();

  RegisterEffectFamily(TQ_LightFX::kEffectId, TQ_LightFX::kEffectFamily, LightFxEffect());
  // A band light stored before its light level had a version 2 names effect
  // 190 too, so one effect serves both, its band unset for the plain light.
  RegisterEffectFamily(TQ_LightFX_II::kEffectId, TQ_LightFX_II::kEffectFamily, LightBlendEffect());
  // kNoResource stands in where an effect has no numeric id, leaving the family name as its key.
  // This family shares its description function with the one above, so a change to
  // LightBlendEffect reaches both.
  RegisterEffectFamily(kNoResource, TQ_LightWaveFX::kEffectFamily, LightBlendEffect());
  RegisterEffectFamily(kNoResource, TQ_ColorShiftFX::kEffectFamily, ColorShiftEffect());
  // Serves TQ_SaturationFX as well, which declares no family of its own and inherits this name
  // from TQ_SaturationWaveFX; the two differ only in the uniforms they set.
  RegisterEffectFamily(kNoResource, TQ_SaturationWaveFX::kEffectFamily, SaturationEffect());
  RegisterEffectFamily(kNoResource, TQ_DayToNight::kEffectFamily, DayToNightEffect());
  RegisterEffectFamily(TQ_BackgroundCopy::kEffectId, TQ_BackgroundCopy::kEffectFamily, BackgroundCopyEffect());
  RegisterEffectFamily(kNoResource, TQ_EraseLayerFX::kEffectFamily, EraseLayerEffect());
  RegisterEffectFamily(kNoResource, TQ_BlureFX::kEffectFamily, BlureFxEffect());
  // TQ_PatternBrushC is among the classes above but has no family line of its own here.
  RegisterEffectFamily(TQ_PatternBrush::kEffectId, TQ_PatternBrush::kEffectFamily, PatternEffect());
  RegisterEffectFamily(TQ_MoveFX::kEffectId, TQ_MoveFX::kEffectFamily, MoveEffect());
  RegisterEffectFamily(TQ_ExpandFX::kEffectId, TQ_ExpandFX::kEffectFamily, ExpandEffect());
  RegisterEffectFamily(TQ_RadialWaveFX::kEffectId, TQ_RadialWaveFX::kEffectFamily, RadialWaveEffect());
  RegisterEffectFamily(kNoResource, TQ_RotationFX::kEffectFamily, RotationEffect());
  RegisterEffectFamily(kNoResource, TQ_BendFX::kEffectFamily, BendEffect());
}

}  // namespace zor
