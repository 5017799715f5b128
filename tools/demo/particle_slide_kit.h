// What the particle systems' demo slides share: a soft round sprite, sprite
// pictures filed as the editor files them, and the look of a system.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "particles/presets/engine/ptcl_sys_settings.h"
#include "tools/demo/demo_builder.h"

namespace zor::demo {

// A soft round sprite: white, its alpha falling off to nothing at the rim.
inline tools::Image SoftGlow(int size) {
  tools::Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x - (size - 1) * 0.5f, y - (size - 1) * 0.5f) / (size * 0.5f);
      const float a = 1 - tools::Smooth(0.0f, 1.0f, d);
      img.At(x, y) = tools::Argb(a * a, 1, 1, 1);
    }
  return img;
}

// A sprite picture filed as the editor files one, a list of frames under its
// link (a file name of its own); resolving it once makes the project carry
// the frames.
inline LinkKey FileSprite(DemoBuilder& demo, const char16_t* file, const std::vector<uint8_t>& png) {
  const LinkKey key{file, 1};
  ImageFrameList& frames = demo.Document().GetFrameList(key);
  frames.resize(1);
  frames[0].data.Allocate(uint32_t(png.size()));
  std::copy(png.begin(), png.end(), frames[0].data.Data());
  demo.Document().GetImageTextures(key, 1);
  return key;
}

// The look a demo system shows: the sprite (an atlas of columns × columns
// cells), the effect and a size.
inline void Look(PtclSysSettings& s, const LinkKey& sprite, uint32_t columns, const LinkKey& effect, uint32_t size) {
  s.spriteLinks.value.links.push_back(std::make_unique<TQ_ImageFileLink>(sprite));
  s.spriteLinks.value.columns = columns;
  s.spriteLinks.value.rows = columns;
  s.spriteLinks.value.mainPath = sprite.path;
  s.spriteLinks.value.mainId = sprite.id;
  s.effectLink.SetKey(effect);
  s.particleSize.value = size;
}

}  // namespace zor::demo
