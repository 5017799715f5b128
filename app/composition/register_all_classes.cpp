/*
 * Gathers the registration functions of the core, geometry, particle, effect, player and scene
 * families behind one call, which runs them one after another on the calling thread. Nothing is
 * passed from one to the next and no result is looked at, so what they fill lives outside this
 * function.
 */
#include "app/composition/register_all_classes.h"

#include "core/param_classes.h"
#include "fx/fx_base_classes.h"
#include "fx/fx_water_fire_classes.h"
#include "fx/renderers/bump_renderer_classes.h"
#include "fx/renderers/picture_renderer_classes.h"
#include "geom2d/register_classes.h"
#include "particles/physics/draw_classes.h"
#include "particles/physics/kind_classes.h"
#include "particles/physics/physics_classes.h"
#include "particles/physics/source_classes.h"
#include "particles/presets/control_classes.h"
#include "particles/presets/line_classes.h"
#include "particles/presets/plants/plant_classes.h"
#include "particles/presets/preset_classes.h"
#include "player/document/texture_source.h"
#include "player/show/slide_show.h"
#include "player/sound/sound_classes.h"
#include "scene/generators/generator_classes.h"
#include "scene/objects3d/object3d_classes.h"
#include "scene/sprites/sprite_classes.h"
#include "scene/texts/text_classes.h"

namespace zor {

void RegisterAllClasses() {
  // A new family needs its header included above and its call added to this list. Such a direct
  // call also makes the linker keep the object file that defines the function, which a
  // self-registering static object inside a static library would not ensure.
  RegisterParameterClasses();
  RegisterGeom2dClasses();
  RegisterTextureSources();
  RegisterShowClasses();
  RegisterSoundClasses();
  RegisterGeneratorClasses();
  RegisterBumpRendererClasses();
  RegisterSpriteClasses();
  RegisterFxBaseClasses();
  RegisterFxWaterFireClasses();
  RegisterParticlePhysicsClasses();
  RegisterParticleKindClasses();
  RegisterPictureRendererClasses();
  RegisterControlClasses();
  RegisterObject3dClasses();
  RegisterParticleDrawClasses();
  RegisterPresetClasses();
  RegisterLineClasses();
  RegisterParticleSourceClasses();
  RegisterPlantClasses();
  RegisterTextClasses();
}

}  // namespace zor
