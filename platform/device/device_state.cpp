/*
 * Fills a new DeviceState with Direct3D 9's initial values. The arrays are zeroed by their
 * initialisers in the header, so the table and the constructor write only what must differ or is
 * worth spelling out.
 */
#include "platform/device/device_state.h"

#include <bit>

namespace zor::gfx {

namespace {

struct Initial {
  uint32_t state;
  uint32_t value;
};

// Render states whose initial value is not zero.
constexpr Initial kRenderDefaults[] = {
    {D3DRS_ZENABLE, D3DZB_TRUE},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_ZWRITEENABLE, 1},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
    {D3DRS_CLIPPING, 1},
    {D3DRS_LIGHTING, 1},
    {D3DRS_COLORVERTEX, 1},
    {D3DRS_LOCALVIEWER, 1},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
    {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
    {D3DRS_COLORWRITEENABLE, 0xF},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
    {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO},
    {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
};

}  // namespace

DeviceState::DeviceState() {
  for (const Initial& d : kRenderDefaults) render[d.state] = d.value;
  for (int i = 0; i < kMaxTextureStages; ++i) {
    auto& s = stage[i];
    // Only stage 0 starts enabled: it multiplies the texture colour by the current colour and
    // takes its alpha from the texture alone. Later stages pass nothing on until their operations
    // are set.
    s[D3DTSS_COLOROP] = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    s[D3DTSS_ALPHAOP] = i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    s[D3DTSS_TEXCOORDINDEX] = uint32_t(i);
    s[D3DTSS_COLORARG0] = D3DTA_CURRENT;
    s[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
    s[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    auto& p = sampler[i];
    p[D3DSAMP_ADDRESSU] = p[D3DSAMP_ADDRESSV] = p[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    p[D3DSAMP_MAGFILTER] = p[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    p[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
  }
}

// Float states share the uint32_t slots, so the bits are reinterpreted, not converted: 0x3F800000
// gives 1.0, where a cast would give 1065353216.0. The stage number is not checked.
float DeviceState::StageFloat(int s, D3DTEXTURESTAGESTATETYPE type) const {
  return std::bit_cast<float>(stage[s][type]);
}

}  // namespace zor::gfx
