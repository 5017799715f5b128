/*
 * Boils the device state down to the facts that change the text of a generated program, so draws
 * that differ only in values such as colours or matrices share one. MakeFfpKey resolves lighting
 * and material sources against the vertex format, then walks the texture stages in order until one
 * ends the cascade. Each stage is copied first and normalised afterwards, with fields that have no
 * effect set to zero. The key is then flattened to a string of bytes, where such leftovers would
 * otherwise make equal programs look different.
 */
#include "platform/device/gl/ffp_key.h"

#include <algorithm>

#include "platform/device/fvf.h"

namespace zor::gfx {

namespace {

// SELECTARG2 falls under the default of 2, which does no harm because ReadsArg settles it before
// asking for the count.
uint8_t OperandCount(uint32_t op) {
  switch (op) {
    case D3DTOP_SELECTARG1: return 1;
    case D3DTOP_MULTIPLYADD:
    case D3DTOP_LERP: return 3;
    default: return 2;
  }
}

// Which of arg0..arg2 an operation reads.
bool ReadsArg(uint32_t op, int arg) {
  if (op == D3DTOP_DISABLE || op == D3DTOP_BUMPENVMAP || op == D3DTOP_BUMPENVMAPLUMINANCE)
    return false;
  if (op == D3DTOP_SELECTARG1) return arg == 1;
  if (op == D3DTOP_SELECTARG2) return arg == 2;
  // Argument 0 belongs to the three-operand operations alone: MODULATE reads 1 and 2, LERP reads
  // 0, 1 and 2.
  return arg != 0 || OperandCount(op) == 3;
}

bool ReadsTexture(uint32_t op, const uint32_t (&args)[3]) {
  // The select mask drops modifiers, so a complemented or alpha-replicated texture argument still
  // counts as a read.
  for (int a = 0; a < 3; ++a)
    if (ReadsArg(op, a) && (args[a] & D3DTA_SELECTMASK) == D3DTA_TEXTURE) return true;
  return false;
}

// Whether the generated code looks up a stage's texture: an argument that
// selects it, or an operation that blends by its alpha. Operations the code
// does not know keep their texture, so that no two states they tell apart share.
bool LooksUpTexture(uint32_t cop, const uint32_t (&cargs)[3], uint32_t aop, const uint32_t (&aargs)[3]) {
  auto known = [](uint32_t op) {
    switch (op) {
      case D3DTOP_DISABLE: case D3DTOP_SELECTARG1: case D3DTOP_SELECTARG2: case D3DTOP_MODULATE:
      case D3DTOP_MODULATE2X: case D3DTOP_MODULATE4X: case D3DTOP_ADD: case D3DTOP_ADDSIGNED:
      case D3DTOP_ADDSIGNED2X: case D3DTOP_SUBTRACT: case D3DTOP_ADDSMOOTH: case D3DTOP_BLENDDIFFUSEALPHA:
      case D3DTOP_BLENDTEXTUREALPHA: case D3DTOP_BLENDFACTORALPHA: case D3DTOP_BLENDCURRENTALPHA:
      case D3DTOP_DOTPRODUCT3: case D3DTOP_MULTIPLYADD: case D3DTOP_LERP: return true;
      default: return false;
    }
  };
  return !known(cop) || !known(aop) || cop == D3DTOP_BLENDTEXTUREALPHA || aop == D3DTOP_BLENDTEXTUREALPHA ||
         ReadsTexture(cop, cargs) || ReadsTexture(aop, aargs);
}

// Clears what the code written for a stage does not read, so that states that
// differ only there share one program: the arguments its operations leave
// unread, a bump stage's colour arguments and alpha, the texture and its
// coordinates when nothing looks the texture up. Up to the first stage that
// writes `current`, a CURRENT argument reads the diffuse colour: it is one.
void KeepOnlyWhatIsRead(StageKey& sk, bool currentIsDiffuse, bool looksUp) {
  auto keep = [currentIsDiffuse](uint8_t op, uint8_t (&args)[3]) {
    for (int a = 0; a < 3; ++a) {
      // For SELECTARG1 this clears arguments 0 and 2, whatever the application left in them.
      if (!ReadsArg(op, a)) args[a] = 0;
      else if (currentIsDiffuse && (args[a] & D3DTA_SELECTMASK) == D3DTA_CURRENT)
        args[a] = uint8_t((args[a] & ~D3DTA_SELECTMASK) | D3DTA_DIFFUSE);
    }
  };
  // Returns before the texture fields are touched, since a bump stage still looks up its map and
  // needs the coordinates.
  if (sk.color_op == D3DTOP_BUMPENVMAP || sk.color_op == D3DTOP_BUMPENVMAPLUMINANCE) {
    sk.color_arg[0] = sk.color_arg[1] = sk.color_arg[2] = 0;
    sk.alpha_op = D3DTOP_DISABLE;
    sk.alpha_arg[0] = sk.alpha_arg[1] = sk.alpha_arg[2] = 0;
    sk.result_to_temp = 0;
    return;
  }
  keep(sk.color_op, sk.color_arg);
  keep(sk.alpha_op, sk.alpha_arg);
  if (!looksUp) {
    sk.no_texture = 1;
    sk.coord_set = sk.coord_source = sk.transform = sk.projected = 0;
  }
}

uint8_t MaterialSource(const DeviceState& s, D3DRENDERSTATETYPE rs, const FvfLayout& l) {
  // A source the vertex format cannot supply resolves to the material: COLOR2 without a specular
  // colour in the vertex gives the same key as MATERIAL.
  if (!s.render[D3DRS_COLORVERTEX]) return D3DMCS_MATERIAL;
  const uint32_t src = s.render[rs];
  if (src == D3DMCS_COLOR1 && l.diffuse >= 0) return D3DMCS_COLOR1;
  if (src == D3DMCS_COLOR2 && l.specular >= 0) return D3DMCS_COLOR2;
  return D3DMCS_MATERIAL;
}

}  // namespace

FfpKey MakeFfpKey(const DeviceState& s) {
  FfpKey k;
  const FvfLayout layout = LayoutOfFvf(s.fvf);
  k.fvf = s.fvf;
  if (!layout.pretransformed) {
    k.lighting = s.render[D3DRS_LIGHTING] != 0;
    k.clip_planes = uint8_t(s.render[D3DRS_CLIPPLANEENABLE] & 0x3F);
  }
  // Unlit vertices without a specular colour add a specular of zero.
  k.specular = s.render[D3DRS_SPECULARENABLE] != 0 && (k.lighting || layout.specular >= 0);
  if (k.lighting) {
    // A light that is not directional counts as switched off.
    k.light_enabled = s.light_enabled && s.light.Type == D3DLIGHT_DIRECTIONAL;
    k.local_viewer = s.render[D3DRS_LOCALVIEWER] != 0;
    k.normalize_normals = s.render[D3DRS_NORMALIZENORMALS] != 0;
    k.material_source[0] = MaterialSource(s, D3DRS_DIFFUSEMATERIALSOURCE, layout);
    k.material_source[1] = MaterialSource(s, D3DRS_SPECULARMATERIALSOURCE, layout);
    k.material_source[2] = MaterialSource(s, D3DRS_AMBIENTMATERIALSOURCE, layout);
    k.material_source[3] = MaterialSource(s, D3DRS_EMISSIVEMATERIALSOURCE, layout);
  }
  if (s.render[D3DRS_ALPHATESTENABLE]) k.alpha_func = uint8_t(s.render[D3DRS_ALPHAFUNC]);

  // Stays true until a stage writes `current`, and never turns true again.
  bool currentIsDiffuse = true;
  for (int i = 0; i < kMaxTextureStages; ++i) {
    const auto& st = s.stage[i];
    const uint32_t cargs[3] = {st[D3DTSS_COLORARG0], st[D3DTSS_COLORARG1], st[D3DTSS_COLORARG2]};
    const uint32_t aargs[3] = {st[D3DTSS_ALPHAARG0], st[D3DTSS_ALPHAARG1], st[D3DTSS_ALPHAARG2]};
    const uint32_t cop = st[D3DTSS_COLOROP];
    uint32_t aop = st[D3DTSS_ALPHAOP];
    // The stages from here on keep their defaults and are not counted, even if they are set up.
    if (cop == D3DTOP_DISABLE || cop > D3DTOP_LERP) break;
    const bool bump = cop == D3DTOP_BUMPENVMAP || cop == D3DTOP_BUMPENVMAPLUMINANCE;
    if (!s.textures[i] && !bump && (ReadsTexture(cop, cargs) || ReadsTexture(aop, aargs))) break;
    // Settled before the key is filled, so an alpha operation that cannot run shares the program
    // of a disabled one.
    if (aop > D3DTOP_LERP || aop == D3DTOP_BUMPENVMAP || aop == D3DTOP_BUMPENVMAPLUMINANCE)
      aop = D3DTOP_DISABLE;
    StageKey& sk = k.stages[i];
    sk.color_op = uint8_t(cop);
    sk.no_texture = s.textures[i] == nullptr;
    sk.alpha_op = uint8_t(aop);
    for (int a = 0; a < 3; ++a) {
      sk.color_arg[a] = uint8_t(cargs[a] & 0x3F);
      sk.alpha_arg[a] = uint8_t(aargs[a] & 0x3F);
    }
    sk.result_to_temp = (st[D3DTSS_RESULTARG] & D3DTA_SELECTMASK) == D3DTA_TEMP;
    const uint32_t tci = st[D3DTSS_TEXCOORDINDEX];
    sk.coord_set = uint8_t(tci & 7);
    // The source sits in the high word: D3DTSS_TCI_CAMERASPACEPOSITION, 0x20000, gives 2.
    sk.coord_source = layout.pretransformed ? 0 : uint8_t((tci >> 16) & 3);
    const uint32_t ttff = st[D3DTSS_TEXTURETRANSFORMFLAGS];
    if (!layout.pretransformed && (ttff & 7) != 0) {
      // The count is in the low three bits and the projected flag above them, so COUNT4 with
      // PROJECTED gives transform 4 and projected 1.
      sk.transform = uint8_t(std::min(ttff & 7u, 4u));
      sk.projected = (ttff & D3DTTFF_PROJECTED) != 0;
    }
    // Comes after all fields are copied, because it overwrites some of them, and gets the value of
    // currentIsDiffuse from before this stage.
    KeepOnlyWhatIsRead(sk, currentIsDiffuse, bump || LooksUpTexture(cop, cargs, aop, aargs));
    // The bump test is needed on its own: a bump stage leaves `current` alone, but its
    // result_to_temp has just been cleared.
    currentIsDiffuse = currentIsDiffuse && (bump || sk.result_to_temp);
    k.stage_count = uint8_t(i + 1);
  }
  return k;
}

std::string FfpKey::Bytes() const {
  std::string out;
  WriteBytes(out);
  return out;
}

void FfpKey::WriteBytes(std::string& out) const {
  out.clear();
  auto put = [&out](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
  put(&fvf, sizeof fvf);
  // Listed one by one rather than copied as a struct, so padding in FfpKey never reaches the
  // bytes. A field added to the key must be added here too, or programs that differ in it would
  // share a cache entry.
  const uint8_t flags[] = {lighting, light_enabled, specular, local_viewer, normalize_normals,
                           material_source[0], material_source[1], material_source[2],
                           material_source[3], clip_planes, alpha_func, stage_count};
  put(flags, sizeof flags);
  // StageKey holds only single bytes and so has no padding. With two stages the string is 4 + 12 +
  // 2 * 14 = 44 bytes, and stage_count comes before them.
  for (int i = 0; i < stage_count; ++i) put(&stages[i], sizeof(StageKey));
}

}  // namespace zor::gfx
