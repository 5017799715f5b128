/*
 * Makes the three text classes known to the stored-class registry through one shared constructor
 * type, and registers the effect under the family name that ZOR_2DTex itself declares.
 */
#include "scene/texts/picture_text_classes.h"

#include "core/io/registry.h"
#include "platform/effects/effect_registry.h"
#include "scene/texts/animated_font.h"
#include "scene/texts/picture_text.h"
#include "scene/texts/picture_text_effect.h"
#include "scene/texts/text_3d.h"

namespace zor {

void RegisterPictureTextClasses() {
  RegisterStoredClass<ZOR_2DTex, TQ_ABObj_Constructor>();
  RegisterStoredClass<ZOR_3DTex, TQ_ABObj_Constructor>();
  RegisterStoredClass<TQ_AnimatedFont, TQ_ABObj_Constructor>();
  RegisterEffectFamily(0, ZOR_2DTex::kEffectFamily, PictureTextEffect());
}

}  // namespace zor
