#pragma once
// Helpers for the picture-renderer tests: the slide-renderer level every
// renderer's stored form ends with; reading and the cut-stream rule come from
// renderer_fixtures.h.
#include <string>

#include "player/render/slide_renderer.h"
#include "tests/fx/renderers/renderer_fixtures.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {

// The base level as a renderer over picture "pond.png" (id 7) writes it.
inline std::string SlideRendererLevel() {
  TQ_2D_Light base;
  base.pictureLink.SetKey({u"pond.png", 7});
  return Saved(base);
}

}  // namespace zor::test
