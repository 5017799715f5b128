/*
 * Gives the device code its numeric vocabulary and the plain records it passes around. Many state
 * numbers serve directly as array indices in Device, which is why the count constants sit one
 * above the highest number of their enum. Flag constants are single bits to be ORed together,
 * while enum values are mostly exclusive choices. The structures start from usable defaults, and
 * several compare field by field so that a repeated setting can be recognised.
 */
#pragma once
// Names and values of the Direct3D 9 device interface that the player uses:
// render, sampler and texture-stage states, formats, vertex formats (FVF),
// primitive types and the small structures passed to the device.
#include <cstdint>

namespace zor::gfx {

// ---- Render states (values as Direct3D 9 numbers them) ----
enum D3DRENDERSTATETYPE : uint32_t {
  D3DRS_ZENABLE = 7,
  D3DRS_FILLMODE = 8,
  D3DRS_SHADEMODE = 9,
  D3DRS_ZWRITEENABLE = 14,
  D3DRS_ALPHATESTENABLE = 15,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_ZFUNC = 23,
  D3DRS_ALPHAREF = 24,
  D3DRS_ALPHAFUNC = 25,
  D3DRS_DITHERENABLE = 26,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_FOGENABLE = 28,
  D3DRS_SPECULARENABLE = 29,
  D3DRS_STENCILENABLE = 52,
  D3DRS_TEXTUREFACTOR = 60,
  D3DRS_CLIPPING = 136,
  D3DRS_LIGHTING = 137,
  D3DRS_AMBIENT = 139,
  D3DRS_COLORVERTEX = 141,
  D3DRS_LOCALVIEWER = 142,
  D3DRS_NORMALIZENORMALS = 143,
  D3DRS_DIFFUSEMATERIALSOURCE = 145,
  D3DRS_SPECULARMATERIALSOURCE = 146,
  D3DRS_AMBIENTMATERIALSOURCE = 147,
  D3DRS_EMISSIVEMATERIALSOURCE = 148,
  D3DRS_CLIPPLANEENABLE = 152,
  D3DRS_COLORWRITEENABLE = 168,
  D3DRS_BLENDOP = 171,
  D3DRS_SCISSORTESTENABLE = 174,
  D3DRS_SEPARATEALPHABLENDENABLE = 206,
  D3DRS_SRCBLENDALPHA = 207,
  D3DRS_DESTBLENDALPHA = 208,
  D3DRS_BLENDOPALPHA = 209,
};
// One more than the highest state, D3DRS_BLENDOPALPHA = 209, so each state can index an array of
// this size. Device ignores any number from here up; a higher state added above needs a larger
// count. The gaps between the named states are merely slots without a name.
inline constexpr uint32_t kRenderStateCount = 210;

enum D3DZBUFFERTYPE : uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1 };
enum D3DFILLMODE : uint32_t { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum D3DSHADEMODE : uint32_t { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2 };

// Factors start at 1, so a zeroed state slot is not the same as D3DBLEND_ZERO.
enum D3DBLEND : uint32_t {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCCOLOR = 3,
  D3DBLEND_INVSRCCOLOR = 4,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
  D3DBLEND_DESTALPHA = 7,
  D3DBLEND_INVDESTALPHA = 8,
  D3DBLEND_DESTCOLOR = 9,
  D3DBLEND_INVDESTCOLOR = 10,
  D3DBLEND_SRCALPHASAT = 11,
  D3DBLEND_BLENDFACTOR = 14,
  D3DBLEND_INVBLENDFACTOR = 15,
};

enum D3DBLENDOP : uint32_t {
  D3DBLENDOP_ADD = 1,
  D3DBLENDOP_SUBTRACT = 2,
  D3DBLENDOP_REVSUBTRACT = 3,
  D3DBLENDOP_MIN = 4,
  D3DBLENDOP_MAX = 5,
};

// The name tells which winding is thrown away, not which is kept: D3DCULL_CCW drops triangles that
// appear counter-clockwise on screen.
enum D3DCULL : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };

// The incoming value stands on the left: D3DCMP_LESS passes a pixel whose depth is less than the
// stored one.
enum D3DCMPFUNC : uint32_t {
  D3DCMP_NEVER = 1,
  D3DCMP_LESS = 2,
  D3DCMP_EQUAL = 3,
  D3DCMP_LESSEQUAL = 4,
  D3DCMP_GREATER = 5,
  D3DCMP_NOTEQUAL = 6,
  D3DCMP_GREATEREQUAL = 7,
  D3DCMP_ALWAYS = 8,
};

// COLOR1 is the diffuse colour of the vertex and COLOR2 its specular colour.
enum D3DMATERIALCOLORSOURCE : uint32_t { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2 };

// One bit per channel, combined for D3DRS_COLORWRITEENABLE: 1 | 2 | 4 | 8 = 15 writes them all, 7
// leaves alpha untouched.
inline constexpr uint32_t D3DCOLORWRITEENABLE_RED = 1;
inline constexpr uint32_t D3DCOLORWRITEENABLE_GREEN = 2;
inline constexpr uint32_t D3DCOLORWRITEENABLE_BLUE = 4;
inline constexpr uint32_t D3DCOLORWRITEENABLE_ALPHA = 8;

// Bit i of D3DRS_CLIPPLANEENABLE switches plane i on, so planes 0 and 2 together are 1 | 4 = 5.
// SetClipPlane takes the plain index instead.
inline constexpr uint32_t D3DCLIPPLANE0 = 1;
inline constexpr int kMaxClipPlanes = 6;

// ---- Texture-stage states ----
enum D3DTEXTURESTAGESTATETYPE : uint32_t {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
  D3DTSS_BUMPENVMAT00 = 7,
  D3DTSS_BUMPENVMAT01 = 8,
  D3DTSS_BUMPENVMAT10 = 9,
  D3DTSS_BUMPENVMAT11 = 10,
  D3DTSS_TEXCOORDINDEX = 11,
  D3DTSS_BUMPENVLSCALE = 22,
  D3DTSS_BUMPENVLOFFSET = 23,
  D3DTSS_TEXTURETRANSFORMFLAGS = 24,
  D3DTSS_COLORARG0 = 26,
  D3DTSS_ALPHAARG0 = 27,
  D3DTSS_RESULTARG = 28,
  D3DTSS_CONSTANT = 32,
};
// One above D3DTSS_CONSTANT = 32, so that a state number can index a stage's array.
inline constexpr uint32_t kTextureStageStateCount = 33;
// Device bounds both stages and samplers with this, and it matches the eight transforms
// D3DTS_TEXTURE0 to D3DTS_TEXTURE7.
inline constexpr int kMaxTextureStages = 8;

enum D3DTEXTUREOP : uint32_t {
  // As a colour operation this ends the cascade: the stage and those after it take no part.
  D3DTOP_DISABLE = 1,
  D3DTOP_SELECTARG1 = 2,
  D3DTOP_SELECTARG2 = 3,
  D3DTOP_MODULATE = 4,
  D3DTOP_MODULATE2X = 5,
  D3DTOP_MODULATE4X = 6,
  D3DTOP_ADD = 7,
  D3DTOP_ADDSIGNED = 8,
  D3DTOP_ADDSIGNED2X = 9,
  D3DTOP_SUBTRACT = 10,
  D3DTOP_ADDSMOOTH = 11,
  // The blend operations compute arg1 * a + arg2 * (1 - a); the name tells where the alpha a comes
  // from.
  D3DTOP_BLENDDIFFUSEALPHA = 12,
  D3DTOP_BLENDTEXTUREALPHA = 13,
  D3DTOP_BLENDFACTORALPHA = 14,
  D3DTOP_BLENDCURRENTALPHA = 16,
  D3DTOP_BUMPENVMAP = 22,
  D3DTOP_BUMPENVMAPLUMINANCE = 23,
  D3DTOP_DOTPRODUCT3 = 24,
  // This operation and D3DTOP_LERP also read ARG0: here arg0 + arg1 * arg2, for LERP arg0 * arg1 +
  // (1 - arg0) * arg2.
  D3DTOP_MULTIPLYADD = 25,
  D3DTOP_LERP = 26,
};

// Texture arguments: a source in the low bits, modifiers above.
inline constexpr uint32_t D3DTA_SELECTMASK = 0x0000000f;
inline constexpr uint32_t D3DTA_DIFFUSE = 0;
// The result of the stage before; in stage 0 it is the diffuse colour.
inline constexpr uint32_t D3DTA_CURRENT = 1;
inline constexpr uint32_t D3DTA_TEXTURE = 2;
inline constexpr uint32_t D3DTA_TFACTOR = 3;
inline constexpr uint32_t D3DTA_SPECULAR = 4;
inline constexpr uint32_t D3DTA_TEMP = 5;
inline constexpr uint32_t D3DTA_CONSTANT = 6;
// Modifiers are ORed onto a source: D3DTA_TEXTURE | D3DTA_COMPLEMENT = 0x12 reads one minus the
// texture, and masking with 0x0f gives back the source, 2.
inline constexpr uint32_t D3DTA_COMPLEMENT = 0x10;
inline constexpr uint32_t D3DTA_ALPHAREPLICATE = 0x20;

// D3DTSS_TEXCOORDINDEX: coordinate set in the low 16 bits, generation mode above.
inline constexpr uint32_t D3DTSS_TCI_PASSTHRU = 0x00000;
// The mode must be split from the index before use: 0x10001 is this mode with 1 in the low half.
inline constexpr uint32_t D3DTSS_TCI_CAMERASPACENORMAL = 0x10000;
inline constexpr uint32_t D3DTSS_TCI_CAMERASPACEPOSITION = 0x20000;
inline constexpr uint32_t D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR = 0x30000;

enum D3DTEXTURETRANSFORMFLAGS : uint32_t {
  D3DTTFF_DISABLE = 0,
  D3DTTFF_COUNT1 = 1,
  D3DTTFF_COUNT2 = 2,
  D3DTTFF_COUNT3 = 3,
  D3DTTFF_COUNT4 = 4,
  // A flag added to a count: COUNT3 | PROJECTED = 259 divides the first two coordinates by the
  // third. Comparing the whole value with a COUNT constant would miss it.
  D3DTTFF_PROJECTED = 256,
};

// ---- Sampler states ----
enum D3DSAMPLERSTATETYPE : uint32_t {
  D3DSAMP_ADDRESSU = 1,
  D3DSAMP_ADDRESSV = 2,
  D3DSAMP_ADDRESSW = 3,
  D3DSAMP_BORDERCOLOR = 4,
  D3DSAMP_MAGFILTER = 5,
  D3DSAMP_MINFILTER = 6,
  D3DSAMP_MIPFILTER = 7,
};
// Sampler states start at 1, so 8 slots cover numbers up to 7 and slot 0 has no named state.
inline constexpr uint32_t kSamplerStateCount = 8;

enum D3DTEXTUREADDRESS : uint32_t {
  D3DTADDRESS_WRAP = 1,
  D3DTADDRESS_MIRROR = 2,
  D3DTADDRESS_CLAMP = 3,
  D3DTADDRESS_BORDER = 4,
  D3DTADDRESS_MIRRORONCE = 5,
};

enum D3DTEXTUREFILTERTYPE : uint32_t {
  // As the mip filter, this keeps sampling on the largest level in use.
  D3DTEXF_NONE = 0,
  D3DTEXF_POINT = 1,
  D3DTEXF_LINEAR = 2,
  D3DTEXF_ANISOTROPIC = 3,
};

// ---- Transforms ----
enum D3DTRANSFORMSTATETYPE : uint32_t {
  D3DTS_VIEW = 2,
  D3DTS_PROJECTION = 3,
  // The eight values must stay consecutive: Device subtracts D3DTS_TEXTURE0 to get the stage, for
  // example 19 - 16 = 3.
  D3DTS_TEXTURE0 = 16,
  D3DTS_TEXTURE1 = 17,
  D3DTS_TEXTURE2 = 18,
  D3DTS_TEXTURE3 = 19,
  D3DTS_TEXTURE4 = 20,
  D3DTS_TEXTURE5 = 21,
  D3DTS_TEXTURE6 = 22,
  D3DTS_TEXTURE7 = 23,
  D3DTS_WORLD = 256,
};

// ---- Flexible vertex format bits ----
inline constexpr uint32_t D3DFVF_XYZ = 0x002;
// Such a position is already in screen space with the reciprocal of w, so it skips transforming
// and lighting.
inline constexpr uint32_t D3DFVF_XYZRHW = 0x004;
// Position types share bits, so mask first and compare the whole result with D3DFVF_XYZ or
// D3DFVF_XYZRHW instead of testing one bit.
inline constexpr uint32_t D3DFVF_POSITION_MASK = 0x400E;
inline constexpr uint32_t D3DFVF_NORMAL = 0x010;
inline constexpr uint32_t D3DFVF_PSIZE = 0x020;
inline constexpr uint32_t D3DFVF_DIFFUSE = 0x040;
inline constexpr uint32_t D3DFVF_SPECULAR = 0x080;
// The number of coordinate sets is a field, not a set of flags: (0x300 & 0xf00) >> 8 = 3 sets.
inline constexpr uint32_t D3DFVF_TEXCOUNT_MASK = 0xf00;
inline constexpr uint32_t D3DFVF_TEXCOUNT_SHIFT = 8;
inline constexpr uint32_t D3DFVF_TEX0 = 0x000;
inline constexpr uint32_t D3DFVF_TEX1 = 0x100;
inline constexpr uint32_t D3DFVF_TEX2 = 0x200;
inline constexpr uint32_t D3DFVF_TEX3 = 0x300;
inline constexpr uint32_t D3DFVF_TEX4 = 0x400;
// Per-set coordinate size (bits 16 + 2 * set): 0 = two floats, 1 = three, 2 = four, 3 = one.
constexpr uint32_t D3DFVF_TEXCOORDSIZE1(int set) { return 3u << (set * 2 + 16); }
// Two floats are coded as 0, so the set does not matter and an FVF without size bits has two-float
// coordinates.
constexpr uint32_t D3DFVF_TEXCOORDSIZE2(int set) { return 0u; }
// Set 1 puts its code at bit 18, giving 0x40000.
constexpr uint32_t D3DFVF_TEXCOORDSIZE3(int set) { return 1u << (set * 2 + 16); }
constexpr uint32_t D3DFVF_TEXCOORDSIZE4(int set) { return 2u << (set * 2 + 16); }

enum D3DPRIMITIVETYPE : uint32_t {
  D3DPT_POINTLIST = 1,
  D3DPT_LINELIST = 2,
  D3DPT_LINESTRIP = 3,
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
  D3DPT_TRIANGLEFAN = 6,
};

// ---- Formats, usage, pools, locks ----
constexpr uint32_t MakeFourCC(char a, char b, char c, char d) {
  // The cast to uint8_t comes first because char may be signed, and a negative one would fill the
  // higher bytes. 'D', 'X', 'T', '1' gives 0x31545844.
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
         uint32_t(uint8_t(d)) << 24;
}

enum D3DFORMAT : uint32_t {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_A8 = 28,
  D3DFMT_V8U8 = 60,
  D3DFMT_V16U16 = 64,
  D3DFMT_D24S8 = 75,
  // The one index format that Device accepts, two bytes per index.
  D3DFMT_INDEX16 = 101,
  D3DFMT_DXT1 = MakeFourCC('D', 'X', 'T', '1'),
};

inline constexpr uint32_t D3DUSAGE_RENDERTARGET = 0x1;
inline constexpr uint32_t D3DUSAGE_DEPTHSTENCIL = 0x2;
inline constexpr uint32_t D3DUSAGE_WRITEONLY = 0x8;
inline constexpr uint32_t D3DUSAGE_DYNAMIC = 0x200;

enum D3DPOOL : uint32_t {
  D3DPOOL_DEFAULT = 0,
  D3DPOOL_MANAGED = 1,
  D3DPOOL_SYSTEMMEM = 2,
  D3DPOOL_SCRATCH = 3,
};

inline constexpr uint32_t D3DLOCK_READONLY = 0x10;
// A promise that data already used by earlier draws is left alone; D3DLOCK_DISCARD instead gives
// up the whole old contents.
inline constexpr uint32_t D3DLOCK_NOOVERWRITE = 0x1000;
inline constexpr uint32_t D3DLOCK_DISCARD = 0x2000;

inline constexpr uint32_t D3DCLEAR_TARGET = 0x1;
inline constexpr uint32_t D3DCLEAR_ZBUFFER = 0x2;
inline constexpr uint32_t D3DCLEAR_STENCIL = 0x4;

// Capability bit the bump-mapping check reads (D3DCAPS9::TextureOpCaps).
inline constexpr uint32_t D3DTEXOPCAPS_BUMPENVMAP = 0x00200000;

// ---- Structures ----
struct D3DCOLORVALUE {
  float r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const D3DCOLORVALUE&, const D3DCOLORVALUE&) = default;
};

// The right and bottom edges x2 and y2 are exclusive, so the width is x2 - x1.
struct D3DRECT {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct D3DVIEWPORT9 {
  uint32_t X = 0, Y = 0, Width = 0, Height = 0;
  float MinZ = 0, MaxZ = 1;
  friend bool operator==(const D3DVIEWPORT9&, const D3DVIEWPORT9&) = default;
};

struct D3DMATERIAL9 {
  D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
  float Power = 0;
  friend bool operator==(const D3DMATERIAL9&, const D3DMATERIAL9&) = default;
};

enum D3DLIGHTTYPE : uint32_t { D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3 };

struct D3DVECTOR {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const D3DVECTOR&, const D3DVECTOR&) = default;
};

// Defaults are those LightEnable gives a light that was never set.
struct D3DLIGHT9 {
  D3DLIGHTTYPE Type = D3DLIGHT_DIRECTIONAL;
  D3DCOLORVALUE Diffuse{1, 1, 1, 0};
  D3DCOLORVALUE Specular;
  D3DCOLORVALUE Ambient;
  D3DVECTOR Position;
  D3DVECTOR Direction{0, 0, 1};
  // A directional light ignores these and the cone angles below; a point or spot light needs a
  // range and attenuation of its own.
  float Range = 0, Falloff = 0, Attenuation0 = 0, Attenuation1 = 0, Attenuation2 = 0;
  float Theta = 0, Phi = 0;
  friend bool operator==(const D3DLIGHT9&, const D3DLIGHT9&) = default;
};

struct D3DLOCKED_RECT {
  // Bytes from one row to the next, which may exceed the visible width; for DXT1 a row is a row of
  // 4x4 blocks.
  int32_t Pitch = 0;
  void* pBits = nullptr;
};

struct D3DSURFACE_DESC {
  D3DFORMAT Format = D3DFMT_UNKNOWN;
  uint32_t Usage = 0;
  D3DPOOL Pool = D3DPOOL_DEFAULT;
  uint32_t Width = 0, Height = 0;
};

struct D3DCAPS9 {
  uint32_t MaxTextureWidth = 0, MaxTextureHeight = 0;
  uint32_t TextureOpCaps = 0;
  uint32_t MaxTextureBlendStages = 0, MaxSimultaneousTextures = 0;
  uint32_t MaxUserClipPlanes = 0, MaxActiveLights = 0;
  uint32_t MaxPrimitiveCount = 0, MaxVertexIndex = 0, MaxStreams = 0;
};

// An ARGB colour as Direct3D packs it (alpha in the top byte).
constexpr uint32_t D3DCOLOR_ARGB(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  // Each part is cut to 8 bits so it cannot spill into its neighbour: (255, 0x12, 0x34, 0x56)
  // gives 0xFF123456, while a red of 256 becomes 0.
  return (a & 0xff) << 24 | (r & 0xff) << 16 | (g & 0xff) << 8 | (b & 0xff);
}

}  // namespace zor::gfx
