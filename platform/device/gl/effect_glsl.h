#pragma once
// Programs for effect passes: the fixed-function vertex stage reduced to
// transforms and pass-through colour and coordinates, and the pass's own
// fragment stage behind a fixed header.
#include <string>

#include "platform/device/gl/ffp_key.h"
#include "platform/device/pixel_program.h"

namespace zor::gfx {

// The key whose vertex stage serves effect passes: no lighting, and one
// stage per texture-coordinate set of the vertex format, passing it on as is.
FfpKey EffectVertexKey(const FfpKey& drawn);

// The fragment source of `program` with its header, for the vertex stage of `key`.
std::string EffectFragmentGlsl(const FfpKey& key, const PixelProgram& program);

}  // namespace zor::gfx
