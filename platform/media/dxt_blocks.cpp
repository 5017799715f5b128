/*
 * Decodes DXT1, DXT3 and DXT5 blocks into 32-bit texels and encodes DXT1 blocks. A block is 4 x 4
 * texels that index a small palette derived from two stored end points. Decoding fills in the
 * colours with full alpha first, and for DXT3 and DXT5 then replaces the alpha from the block's
 * first half. The encoder rebuilds the decoder's palette with the same helpers, so it compares
 * texels with the colours that decoding will give.
 */
#include "platform/media/dxt_blocks.h"

#include <utility>

namespace zor {
namespace {

struct Rgb {
  uint32_t r, g, b;
};

// The top bits are repeated in the low ones so that the range ends at 255: red 31 becomes 248 | 7
// = 255, and red 16 becomes 128 | 4 = 132.
Rgb Expand565(uint16_t c) {
  const uint32_t r = c >> 11 & 31, g = c >> 5 & 63, b = c & 31;
  return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

uint32_t Pack(Rgb c, uint32_t a) { return a << 24 | c.r << 16 | c.g << 8 | c.b; }

// Weighted mean with the division rounding down: 255 and 0 at weights 1 and 1 give 127. The
// weights must not both be zero.
Rgb Mix(Rgb a, Rgb b, uint32_t wa, uint32_t wb) {
  const uint32_t d = wa + wb;
  return {(a.r * wa + b.r * wb) / d, (a.g * wa + b.g * wb) / d, (a.b * wa + b.b * wb) / d};
}

uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The colour half of a block. DXT1 blocks whose first colour is not larger
// than the second have three colours and transparent black.
void DecodeColours(const uint8_t* p, bool allow_transparent, uint32_t out[16]) {
  const uint16_t c0 = Read16(p), c1 = Read16(p + 2);
  const Rgb e0 = Expand565(c0), e1 = Expand565(c1);
  uint32_t palette[4];
  palette[0] = Pack(e0, 255);
  palette[1] = Pack(e1, 255);
  if (c0 > c1 || !allow_transparent) {
    palette[2] = Pack(Mix(e0, e1, 2, 1), 255);
    palette[3] = Pack(Mix(e0, e1, 1, 2), 255);
  } else {
    palette[2] = Pack(Mix(e0, e1, 1, 1), 255);
    palette[3] = 0;
  }
  const uint32_t indices = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 |
                           uint32_t(p[7]) << 24;
  // Two bits per texel, the first texel lowest: texel 5 uses bits 10 and 11.
  for (int i = 0; i < 16; ++i) out[i] = palette[indices >> (2 * i) & 3];
}

void SetAlpha(uint32_t& texel, uint32_t alpha) { texel = (texel & 0x00FFFFFFu) | alpha << 24; }

// Four bits per texel, low half of a byte first. Multiplying by 17 spreads 0..15 over 0..255, so 8
// becomes 136. Only the top byte changes, so the colours must be in `out` already.
void DecodeExplicitAlpha(const uint8_t* p, uint32_t out[16]) {
  for (int i = 0; i < 16; ++i) {
    const uint32_t a4 = p[i / 2] >> (4 * (i & 1)) & 15;
    SetAlpha(out[i], a4 * 17);
  }
}

// The order of the end points picks the palette. 140 and 0 give six steps between them: 120, 100,
// 80, 60, 40, 20. 0 and 100 give four, 20, 40, 60, 80, followed by fixed 0 and 255.
void DecodeInterpolatedAlpha(const uint8_t* p, uint32_t out[16]) {
  const uint32_t a0 = p[0], a1 = p[1];
  uint32_t palette[8] = {a0, a1};
  if (a0 > a1) {
    for (uint32_t k = 1; k < 7; ++k) palette[k + 1] = ((7 - k) * a0 + k * a1) / 7;
  } else {
    for (uint32_t k = 1; k < 5; ++k) palette[k + 1] = ((5 - k) * a0 + k * a1) / 5;
    palette[6] = 0;
    palette[7] = 255;
  }
  // The 3-bit indices cross byte borders (texel 2 uses bits 6 to 8), so all 48 bits are gathered
  // in one word first.
  uint64_t bits = 0;
  for (int i = 0; i < 6; ++i) bits |= uint64_t(p[2 + i]) << (8 * i);
  for (int i = 0; i < 16; ++i) SetAlpha(out[i], palette[bits >> (3 * i) & 7]);
}

// Rounds to nearest and undoes Expand565: red 132 gives (4092 + 127) / 255 = 16 again.
uint16_t To565(uint32_t argb) {
  const uint32_t r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
  return uint16_t((r * 31 + 127) / 255 << 11 | (g * 63 + 127) / 255 << 5 | (b * 31 + 127) / 255);
}

int Distance(Rgb a, Rgb b) {
  const int dr = int(a.r) - int(b.r), dg = int(a.g) - int(b.g), db = int(a.b) - int(b.b);
  return dr * dr + dg * dg + db * db;
}

Rgb Unpack(uint32_t argb) { return {argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF}; }

}  // namespace

void EncodeDxt1Block(const uint32_t texels[16], uint8_t out[8]) {
  bool transparent = false;
  uint32_t e0 = 0, e1 = 0;
  // Starts below zero, and the inner loop starts at j = i, so that a single opaque texel, at
  // distance 0 from itself, still sets both end points.
  int widest = -1;
  for (int i = 0; i < 16; ++i) {
    if ((texels[i] >> 24) < 128) {
      transparent = true;
      continue;
    }
    for (int j = i; j < 16; ++j) {
      if ((texels[j] >> 24) < 128) continue;
      const int d = Distance(Unpack(texels[i]), Unpack(texels[j]));
      if (d > widest) {
        widest = d;
        e0 = texels[i];
        e1 = texels[j];
      }
    }
  }
  // With no opaque texel both end points are still 0, which gives equal colours and thus the
  // three-colour mode that has a transparent index.
  uint16_t c0 = To565(e0), c1 = To565(e1);
  // Four colours need c0 > c1; three colours and transparent need c0 <= c1.
  if ((c0 < c1) != transparent && c0 != c1) std::swap(c0, c1);
  out[0] = uint8_t(c0);
  out[1] = uint8_t(c0 >> 8);
  out[2] = uint8_t(c1);
  out[3] = uint8_t(c1 >> 8);
  const Rgb p0 = Expand565(c0), p1 = Expand565(c1);
  // Equal end points also mean three colours, even in an opaque block, so index 3 must then stay
  // out of the search below.
  const bool four = c0 > c1;
  const Rgb entries[4] = {p0, p1, four ? Mix(p0, p1, 2, 1) : Mix(p0, p1, 1, 1), Mix(p0, p1, 1, 2)};
  uint32_t indices = 0;
  for (int i = 0; i < 16; ++i) {
    uint32_t best = 0;
    if ((texels[i] >> 24) < 128) {
      best = 3;
    } else {
      int best_d = -1;
      for (uint32_t k = 0; k < (four ? 4u : 3u); ++k) {
        const int d = Distance(Unpack(texels[i]), entries[k]);
        // On a tie the lower index wins, so a block of one colour gets index 0 throughout.
        if (best_d < 0 || d < best_d) {
          best_d = d;
          best = k;
        }
      }
    }
    indices |= best << (2 * i);
  }
  out[4] = uint8_t(indices);
  out[5] = uint8_t(indices >> 8);
  out[6] = uint8_t(indices >> 16);
  out[7] = uint8_t(indices >> 24);
}

uint32_t DxtBlockBytes(DxtKind kind) { return kind == DxtKind::Dxt1 ? 8 : 16; }

void DecodeDxtBlock(DxtKind kind, const uint8_t* block, uint32_t out[16]) {
  switch (kind) {
    case DxtKind::Dxt1:
      DecodeColours(block, true, out);
      break;
    case DxtKind::Dxt3:
      // Colours come from the second half and must be decoded first, because they overwrite whole
      // words, alpha included.
      DecodeColours(block + 8, false, out);
      DecodeExplicitAlpha(block, out);
      break;
    case DxtKind::Dxt5:
      DecodeColours(block + 8, false, out);
      DecodeInterpolatedAlpha(block, out);
      break;
  }
}

void DecodeDxtImage(DxtKind kind, const uint8_t* blocks, size_t block_row_pitch, Image& image) {
  const size_t block_bytes = DxtBlockBytes(kind);
  uint32_t texels[16];
  for (uint32_t by = 0; by < (image.height + 3) / 4; ++by) {
    for (uint32_t bx = 0; bx < (image.width + 3) / 4; ++bx) {
      DecodeDxtBlock(kind, blocks + by * block_row_pitch + bx * block_bytes, texels);
      for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
        // Blocks at the right and bottom edges can reach past the image: at width 6 the second
        // block covers x 4 to 7, and its columns 6 and 7 are dropped.
        if (x < image.width && y < image.height) image.SetArgb(x, y, texels[i]);
      }
    }
  }
}

}  // namespace zor
