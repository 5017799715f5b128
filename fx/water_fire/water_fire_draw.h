#pragma once
// Pieces the water, fire, cloud and bump effects share: colours for the
// shaders, the current texture of a picture link, the copy of the composed
// picture that effects drawing only their own layer put under it, and the
// shader of the ripples that move the picture along a sine.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/types.h"
#include "player/device/frame_texture_set.h"
#include "player/document/file_link.h"
#include "platform/effects/effect_description.h"

namespace zor {

class TQ_2D_Light;
class TQ_FX_Constructor;

// (red, green, blue) / 255 of a colour 0x00BBGGRR.
Vec3 ColourUnit(uint32_t colour);

// The texture at the current frame of a picture link from the current
// document (a module's pictures for a ".dll" link); null without one.
TextureRef CurrentLinkTexture(const TQ_FileLink3& link);

// An effect that draws only its own layer (its grid, or a picture of its own)
// loses the composed slide when it draws in a fresh pass: in modes 1 and 2 the
// renderer's current target is first copied into that pass, full screen,
// through technique "Copy", so that the layer lands over the slide.
void DrawComposedFirst(TQ_FX_Constructor& fx, TQ_2D_Light& renderer);
// For an effect whose Render sets the mask only after DrawComposedFirst: its
// first copy may be the shared effect's first draw, before any mask is set,
// so the copy's program for an unset mask is made ahead too.
void ExpectComposedFirst(const TQ_FX_Constructor& fx);

// Technique "Copy": the picture as it is, replacing the target.
EffectTechnique CopyTechnique();

// An effect with the shared parameters and `own` that draws the picture moved
// by v_crest x sin(v_phase), which `vertex` works out: the phase (affine in
// the texture coordinate, so interpolated exactly) and, flat, the move at a crest.
std::shared_ptr<const EffectDescription> SineShiftEffect(std::vector<EffectParameter> own,
                                                         std::shared_ptr<const std::string> vertex);

}  // namespace zor
