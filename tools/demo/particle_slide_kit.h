// What the particle systems' demo slides share: a soft round sprite, sprite
// pictures filed as the editor files them, the look of a system, and the
// texture sources of particle-tree nodes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geom2d/shapes/figure_shapes.h"
#include "particles/physics/const_group.h"
#include "particles/presets/engine/ctrl_particle.h"  // completes the settings' routine pointers
#include "particles/presets/engine/ptcl_sys_settings.h"
#include "particles/tree/picture_node.h"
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
  demo.FileFrames(key, png);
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

// A sprite picture the document carries as frames, and the texture source
// that names it: a columns x rows atlas, `atlasMode` 0 animated or 1 a
// random fixed cell, `pivot` the anchor in the picture's pixels.
inline TQ_SafePtr<ZOR_TextureSRC> SpriteSource(DemoBuilder& demo, const char16_t* file, int64_t id,
                                               const tools::Image& picture,
                                               uint32_t columns = 1, uint32_t rows = 1, int32_t atlasMode = -1,
                                               Vec3 pivot = {}) {
  const std::string narrow(file, file + std::char_traits<char16_t>::length(file));
  const std::vector<uint8_t> png = demo.Png(picture, narrow);
  if (png.empty()) return TQ_SafePtr<ZOR_TextureSRC>::Null();
  const LinkKey key{file, id};
  ImageFrame frame;
  frame.data.Allocate(uint32_t(png.size()));
  std::copy(png.begin(), png.end(), frame.data.Data());
  demo.Document().GetFrameList(key).assign(1, frame);
  // Known as frames, the picture is written with the texture source's link.
  demo.Document().GetImageTextures(key, ZOR_PtclSysNode_Picture::kFrameUsage);
  auto source = std::make_unique<ZOR_ImgFileTex>();
  source->links.clear();
  source->links.push_back(std::make_unique<TQ_ImageFileLink>(key));
  source->mainPath = key.path;
  source->mainId = key.id;
  source->columns = columns;
  source->rows = rows;
  source->speedMode.AssignValue(atlasMode);
  source->pivot.AssignValue(pivot);
  return TQ_SafePtr<ZOR_TextureSRC>(source.release());
}

// A w x h rectangle centred on (x, y), the origin shape of a physics.
inline std::unique_ptr<ZOR_VGeom2D_Rect> Area(float x, float y, uint32_t w, uint32_t h) {
  auto area = std::make_unique<ZOR_VGeom2D_Rect>();
  area->position.SetValue({x, y, 0});
  area->width.SetValue(w);
  area->height.SetValue(h);
  return area;
}

// A picture node drawing `source` with `physics`, a child of `parent`.
inline ZOR_PtclSysNode_Picture& AddSprites(ZOR_PtclSys_Node& parent, std::unique_ptr<ZOR_PtclSys_Physics> physics,
                                           const TQ_SafePtr<ZOR_TextureSRC>& source, uint32_t size, uint32_t colour,
                                           int32_t blend, std::unique_ptr<ZOR_PtclSysNode_Picture> node = nullptr) {
  if (!node) node = std::make_unique<ZOR_PtclSysNode_Picture>();
  node->physics = TQ_SafePtr<ZOR_PtclSys_Physics>(std::move(physics));
  node->texture.AssignValue(source);
  node->size.value = size;
  node->colour.colour.value = colour;
  node->blendMode.value = blend;
  return parent.AddChildNode(std::move(node));
}

// `count` particles on each parent particle.
inline std::unique_ptr<ZOR_PtclSysPhys_ConstPntGroup> Group(uint32_t count) {
  auto group = std::make_unique<ZOR_PtclSysPhys_ConstPntGroup>();
  group->count.value = count;
  return group;
}

}  // namespace zor::demo
