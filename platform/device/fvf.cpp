/*
 * Walks the format's elements in their fixed order in memory, adding up byte offsets; position,
 * diffuse and one 2D coordinate set give 12 + 4 + 8 = 24.
 */
#include "platform/device/fvf.h"

#include "platform/device/d3d_types.h"

namespace zor::gfx {

FvfLayout LayoutOfFvf(uint32_t fvf) {
  FvfLayout l;
  int at = 0;
  const uint32_t position = fvf & D3DFVF_POSITION_MASK;
  if (position == D3DFVF_XYZ) {
    l.position = at;
    at += 12;
  } else if (position == D3DFVF_XYZRHW) {
    l.pretransformed = true;
    l.position = at;
    at += 16;
  } else {
    return l;
  }
  if (fvf & D3DFVF_NORMAL) l.normal = at, at += 12;
  // Point size gets no offset but still moves what follows it.
  if (fvf & D3DFVF_PSIZE) at += 4;
  if (fvf & D3DFVF_DIFFUSE) l.diffuse = at, at += 4;
  if (fvf & D3DFVF_SPECULAR) l.specular = at, at += 4;
  l.tex_count = int((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  if (l.tex_count > 8) return FvfLayout{};
  // Two bits per set, from bit 16 up; code 0 means two floats.
  static constexpr int kFloatsOfSizeCode[4] = {2, 3, 4, 1};
  for (int i = 0; i < l.tex_count; ++i) {
    l.tex[i] = at;
    l.tex_size[i] = kFloatsOfSizeCode[(fvf >> (16 + 2 * i)) & 3];
    at += 4 * l.tex_size[i];
  }
  l.stride = uint32_t(at);
  return l;
}

}  // namespace zor::gfx
