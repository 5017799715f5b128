#pragma once
// Our effects for the sprite family, registered by RegisterSpriteClasses.
#include <memory>

#include "platform/effects/effect_description.h"

namespace zor {

// The glow of glow fields: "Blend_Max" keeps the brightest sprite value in
// the canvas; "Blend_Screen" and "Blend_Normal" lay the canvas ("Texture2"),
// tinted by "BlendColor" (glow colour, strength in alpha), over the picture
// drawn so far ("Texture1") and write the result whole; "Common" draws the
// sprites ("Texture1") over the scene. The canvas is read blurred, up to
// kSpriteGlowReach of its texels around a pixel; where none of them holds
// light (the outside variant's pixels) the picture is written as it stands.
std::shared_ptr<const EffectDescription> SpriteGlowEffect();
constexpr int kSpriteGlowReach = 7;

// The explosion's fireball: two looks at "NoiseTex" (at the two halves of
// "noise_shift") crossfaded by "time", shaped into a ball by "noise_params"
// (radius, edge, turbulence), mapped through "GradientTex" and tinted from
// "color2" (cool) to "color1" (hot); "phase_1st" grows the ball in and
// "phase_3rd" burns it away.
std::shared_ptr<const EffectDescription> ExplosionEffect();

}  // namespace zor
