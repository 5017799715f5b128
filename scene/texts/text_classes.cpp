/*
 * Makes the text classes known to the scene and ties effect families to their effects, under a
 * resource number where there is one.
 */
#include "scene/texts/text_classes.h"

#include "fx/base/fx_registration.h"
#include "platform/effects/effect_registry.h"
#include "scene/texts/picture_text_classes.h"
#include "scene/texts/scrolling_text.h"
#include "scene/texts/scrolling_text_constructor.h"
#include "scene/texts/text_effects.h"
#include "scene/texts/text_link.h"
#include "scene/texts/text_link_constructor.h"

namespace zor {

void RegisterTextClasses() {
  RegisterSceneClasses<TQ_StaticText, TQ_ScrollingTex, TQ_TextLink, TQ_StaticTextConstructor,
                       TQ_ScrollingTextConstructor, TQ_TextLinkConstructor>();
  RegisterEffectFamily(TQ_StaticText::kEffectId, TQ_StaticText::kFamily, StaticTextEffect());
  // This family has no resource number; TQ_StaticTextConstructor names it through EffectFamily
  // instead.
  RegisterEffectFamily(kNoResource, TQ_StaticTextConstructor::kFamily, TextConstructorEffect());
  // The texts that draw themselves: picture text, 3D text, animated font.
  RegisterPictureTextClasses();
}

}  // namespace zor
