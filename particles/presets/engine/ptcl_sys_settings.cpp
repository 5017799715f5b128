/*
 * Turns a stored settings block into newborn particles, vertex quads and draw calls. Load and Save
 * handle the fields alone, while LoadBlock and SaveBlock put the version and sprite name in front.
 * ResolveTextures and BindEffects must find a current document before anything can be drawn.
 * InitParticle gives a newborn its random values and routines, Advance moves the frame and spin
 * clocks, and BuildQuads combines both into four vertices per particle. RenderBlend then draws
 * those quads, with the glow underneath when its resources are ready.
 */
#include "particles/presets/engine/ptcl_sys_settings.h"

#include <algorithm>
#include <cmath>

#include "core/groups/group_io.h"
#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/presets/engine/colour_routine.h"
#include "particles/presets/engine/control_effect.h"
#include "particles/presets/engine/ctrl_particle.h"
#include "particles/presets/engine/envelope.h"
#include "particles/presets/engine/life_limit_lanes.h"
#include "particles/presets/engine/motion_routines.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/engine/quad_colour.h"
#include "particles/presets/engine/upright_quads.h"
#include "particles/presets/engine/value_routines.h"
#include "platform/media/texture_filter.h"
#include "player/document/doc_res_manager.h"
#include "player/render/device_effect.h"
#include "player/render/draw_bounds.h"
#include "player/render/slide_renderer.h"
#include "player/render/vector_helpers.h"

namespace zor {
namespace {

// Converts the stored angles, which are in degrees, for the rotation matrix.
constexpr float kSettingRadians = 3.1415927f / 180.0f;
constexpr const char* kBlendNormal = "BlendNormal";
// Extra blur iterations a glow may ask for: each costs two full passes over
// its target every frame, and a stored count in the billions would never
// finish a frame.
constexpr int32_t kMaxGlowPasses = 16;

// Half of the point (x, y, 0) transformed by m as a point (divided by its w).
// The particle matrices are rotations and translations, whose w is 1: the
// three divisions are skipped then, which shows at 10 000 quads a frame.
inline Vec3 HalfAxis(float x, float y, const Matrix& m) {
  // The translation row is included, so a matrix passed here should only rotate if the result is
  // to serve as an axis. With the identity, (10, 0) gives (5, 0, 0).
  const auto& a = m.m;
  Vec3 v{x * a[0][0] + y * a[1][0] + a[3][0], x * a[0][1] + y * a[1][1] + a[3][1], x * a[0][2] + y * a[1][2] + a[3][2]};
  const float w = x * a[0][3] + y * a[1][3] + a[3][3];
  if (w != 1) v = {v.x / w, v.y / w, v.z / w};
  return v * 0.5f;
}

// Loads each of `params` raw and recomputes its scaled result, telling no
// listener: the block stores these fields directly.
template <class... P>
void LoadRawScaled(TQ_IOF_Archive& archive, P&... params) {
  ((params.LoadRaw(archive), params.Recompute()), ...);
}

}  // namespace

// Each scale is set before Recompute so that the result matches it from the start, even if nothing
// is ever loaded.
PtclSysSettings::PtclSysSettings() {
  frameSpeed.scale = 0.01f;
  frameSpeed.Recompute();
  spinSpeed.scale = 0.05f;
  spinSpeed.value = 0;
  spinSpeed.Recompute();
}

// Copies the stored fields only. Textures, effect and glow start empty, so a copy has to be bound
// before it can draw, and the shared colour routine is left out because it was made with the
// address of the source's colours.
PtclSysSettings::PtclSysSettings(const PtclSysSettings& other)
    : spriteName(other.spriteName),
      spriteLinks(other.spriteLinks),
      effectLink(other.effectLink),
      frameSpeed(other.frameSpeed),
      framesBackward(other.framesBackward),
      mirrorVertically(other.mirrorVertically),
      mirrorHorizontally(other.mirrorHorizontally),
      colours(other.colours),
      particleSize(other.particleSize),
      sizeEnvelope(other.sizeEnvelope),
      sizeVariance(other.sizeVariance),
      opacityEnvelope(other.opacityEnvelope),
      opacityVariance(other.opacityVariance),
      spinDirection(other.spinDirection),
      spinSpeed(other.spinSpeed),
      spinJitter(other.spinJitter),
      blendMode(other.blendMode),
      orientation(other.orientation),
      baseAngle(other.baseAngle),
      angleSpread(other.angleSpread),
      glowMode(other.glowMode),
      glowBlurAmount(other.glowBlurAmount),
      glowColour(other.glowColour),
      glowBrightness(other.glowBrightness),
      glowPasses(other.glowPasses),
      opacityOscillation(other.opacityOscillation),
      sizeOscillation(other.sizeOscillation),
      flags(other.flags),
      launchMode(other.launchMode),
      launchSpeed(other.launchSpeed),
      airResistance(other.airResistance),
      forwardWobble(other.forwardWobble),
      sideWobble(other.sideWobble) {}

PtclSysSettings::~PtclSysSettings() = default;

// ---- stored form ----

void PtclSysSettings::Load(TQ_IOF_Archive& archive, int32_t version) {
  TQ_NamedFileLinkData& set = spriteLinks.value;
  // Older blocks hold just the list of images, so the main path and id are taken from its first
  // entry; an empty list leaves them unchanged.
  if (version >= 7) {
    spriteLinks.LoadRaw(archive);
  } else {
    ReadImageLinks(archive, set.links);
    if (!set.links.empty()) {
      set.mainPath = set.links.front()->path;
      set.mainId = set.links.front()->id;
    }
  }
  ReadFileLink(archive, effectLink);
  frameSpeed.LoadNotifying(archive);
  LoadRaw(archive, framesBackward, mirrorVertically, mirrorHorizontally, particleSize);
  if (version >= 11) {
    colours.Load(archive);
  } else {
    uint32_t first = 0;
    archive.Read(first);
    // Old blocks store a single colour. It replaces the first entry and leaves any further ones in
    // place.
    if (colours.colours.value.empty()) colours.colours.value.push_back(first);
    else colours.colours.value[0] = first;
    colours.transparency.LoadNotifying(archive);
  }
  if (version >= 2) {
    LoadChanged(archive, sizeEnvelope.p1, sizeEnvelope.p2, opacityEnvelope.p1, opacityEnvelope.p2, sizeVariance,
                opacityVariance);
    spinDirection.LoadRaw(archive);
    spinSpeed.LoadNotifying(archive);
    LoadRawScaled(archive, spinJitter);
    blendMode.LoadRaw(archive);
  }
  if (version >= 3) {
    // The start opacity is stored twice and the end opacity not at all.
    LoadChanged(archive, sizeEnvelope.p3, sizeEnvelope.p4, opacityEnvelope.p3, opacityEnvelope.p3);
  }
  if (version < 4) {
    // Blocks this old have no orientation field, so it follows from the spin: a non-zero speed
    // selects 2, the value BuildQuads treats as spinning, and zero selects 0.
    orientation.value = spinSpeed.value != 0 ? 2 : 0;
    baseAngle.value = 0;
    angleSpread.value = 0;
    // Leaving early skips nothing, since each later branch needs version 5 or higher.
    return;
  }
  LoadRaw(archive, orientation, baseAngle, angleSpread);
  if (version >= 5) {
    LoadRaw(archive, glowMode, glowBlurAmount, glowColour);
    glowBrightness.LoadNotifying(archive);
    glowPasses.LoadRaw(archive);
  }
  if (version >= 6) {
    TQ_HLSLEffectFile blur;  // always the module's blur; the block binds that itself
    // Read only to move the archive past the link; otherwise the oscillations after it would be
    // read from the wrong position.
    ReadFileLink(archive, blur);
  }
  if (version >= 8) {
    opacityOscillation.Load(archive);
    sizeOscillation.Load(archive);
  }
  if (version >= 9) {
    archive.Read(flags);
    launchMode.LoadRaw(archive);
    LoadChanged(archive, launchSpeed, airResistance);
  }
  if (version >= 10) {
    forwardWobble.Load(archive);
    sideWobble.Load(archive);
  }
}

// Writes without version checks, in the order Load reads when it takes the branch for the newest
// version at every step. A field added to one must be added at the same place in the other.
void PtclSysSettings::Save(TQ_IOF_Archive& archive) const {
  spriteLinks.Save(archive);
  WriteFileLink(archive, effectLink);
  SaveAll(archive, frameSpeed, framesBackward, mirrorVertically, mirrorHorizontally, particleSize);
  colours.Save(archive);
  SaveAll(archive, sizeEnvelope.p1, sizeEnvelope.p2, opacityEnvelope.p1, opacityEnvelope.p2, sizeVariance,
          opacityVariance, spinDirection, spinSpeed, spinJitter, blendMode);
  // The third opacity value fills two slots because Load reads it twice; dropping one would shift
  // everything behind it.
  SaveAll(archive, sizeEnvelope.p3, sizeEnvelope.p4, opacityEnvelope.p3, opacityEnvelope.p3);
  SaveAll(archive, orientation, baseAngle, angleSpread);
  SaveAll(archive, glowMode, glowBlurAmount, glowColour, glowBrightness, glowPasses);
  LinkKey{u"common_res.dll", kGlowBlurId}.Write(archive);  // nothing to carry: the module's own
  opacityOscillation.Save(archive);
  sizeOscillation.Save(archive);
  archive.Write(flags);
  SaveAll(archive, launchMode, launchSpeed, airResistance);
  forwardWobble.Save(archive);
  sideWobble.Save(archive);
}

// The version and sprite name belong to the block, not to Load, so a caller using Load directly
// has to supply the version and deal with the name itself.
void PtclSysSettings::LoadBlock(TQ_IOF_Archive& archive) {
  int32_t version = 0;
  archive.Read(version);
  spriteName.LoadRaw(archive);
  Load(archive, version);
}

void PtclSysSettings::SaveBlock(TQ_IOF_Archive& archive) const {
  archive.Write(kVersion);
  spriteName.Save(archive);
  Save(archive);
}

// ---- binding ----

void PtclSysSettings::ResolveTextures() {
  // Cleared first, so without a document the list stays empty, and BuildQuads and RenderBlend then
  // do nothing. One set is made per link, in link order, and drawing uses the first.
  textures.clear();
  TQ_DocResManager* document = CurrentDocument();
  if (!document) return;
  const uint32_t filter = (flags & kStretchPictures) ? tex_filter::kDefault : tex_filter::kNone;
  for (const auto& link : spriteLinks.value.links) textures.push_back(document->GetImageTextures(link->Key(), filter));
}

void PtclSysSettings::BindEffects() {
  // Both are dropped before the document is checked, so a failed binding never leaves the previous
  // effect or glow in use.
  effect.reset();
  glow.reset();
  TQ_DocResManager* document = CurrentDocument();
  if (!document) return;
  if (auto made = document->GetEffect(effectLink.Key(), kControlEffectFamily))
    effect = std::make_shared<DeviceEffect>(std::move(made));
  // Without a glow mode the pointer stays null, which CanDrawGlow answers with false.
  if (glowMode.value <= kNoGlow) return;
  glow = std::make_unique<ZOR_BlurSurface>();
  // The blur amount is copied at binding; this code does not carry a later change of the setting
  // over to the surface.
  glow->amount.value = glowBlurAmount.value;
  glow->ResizeToScreen();
  if (auto blur = document->GetEffect(LinkKey{u"common_res.dll", kGlowBlurId}, kControlEffectFamily))
    glow->effect = std::make_shared<DeviceEffect>(std::move(blur));
}

// ---- particles ----

TQ_SafePtr<InnerParticleRoutine> PtclSysSettings::ColourRoutine(float phase) const {
  // With random positions each particle gets a routine with its own phase. Otherwise one routine
  // is made on the first call and handed to all, keeping the phase of that call. Both kinds
  // receive the address of this block's colours.
  if (colours.randomPosition.value != 0) return TQ_SafePtr<InnerParticleRoutine>::Make<IPR_Color>(&colours, phase);
  if (!shared_colour_) shared_colour_ = TQ_SafePtr<InnerParticleRoutine>(new IPR_Color(&colours, phase));
  return shared_colour_;
}

void PtclSysSettings::PickAtlasCell(CtrlParticle& p) const {
  // A stored count of 0 is treated as 1, which avoids a remainder by zero and makes the whole
  // picture one cell.
  const uint32_t columns = std::max(spriteLinks.value.columns, 1u), rows = std::max(spriteLinks.value.rows, 1u);
  const uint32_t column = uint32_t(Rand()) % columns;
  const uint32_t row = uint32_t(Rand()) % rows;
  // Cell width and height, then its left and top offset. In a 4 by 2 atlas, column 3 of row 1
  // gives 0.25, 0.5, 0.75, 0.5.
  p.atlas = {1.0f / float(columns), 1.0f / float(rows), float(column) / float(columns), float(row) / float(rows)};
}

// Prepares one newborn. The random draws are made in a fixed order, so moving, adding or removing
// one changes every value drawn after it for the same random sequence.
void PtclSysSettings::InitParticle(CtrlParticle& p, const TQ_SafePtr<IPR_ConstantAge>& lifeRoutine) const {
  PickAtlasCell(p);
  // A null routine leaves the particle's life routine as it is.
  if (lifeRoutine) p.SetLifeRoutine(lifeRoutine);
  p.AddRoutine(ColourRoutine(RandUnit()), true);
  const float h = spinJitter.result;
  // Squeezes the draw into the range from h to 1: with h = 0.25 a draw of 0.5 gives 0.625, and
  // with h = 1 every particle spins equally fast.
  const float s = RandUnit() * (1 - h) + h;
  // Drawn once and kept by the particle, so its size (A) and opacity (B) deviate by the same share
  // in every frame instead of flickering.
  p.params[CtrlParticle::kRandomA] = RandUnit();
  p.params[CtrlParticle::kRandomB] = RandUnit();
  // The sign carries the direction, and 2 picks it at random for each particle. Any other value
  // leaves the spin parameter untouched.
  switch (spinDirection.value) {
    case 0: p.params[CtrlParticle::kSpin] = s; break;
    case 1: p.params[CtrlParticle::kSpin] = -s; break;
    case 2: p.params[CtrlParticle::kSpin] = (Rand() & 1) ? -s : s; break;
    default: break;
  }
  const float spread = float(angleSpread.value);
  // Spreads evenly to both sides of the base angle. With a spread of 10 a draw of 0.75 gives 5, so
  // a base angle of 90 becomes a rotation of -95 degrees.
  const float u = RandUnit() * 2 * spread - spread;
  p.matrix = MatrixRotationZ(-(float(baseAngle.value) + u) * kSettingRadians);
  CreateHarmonicRoutine(opacityOscillation, CtrlParticle::kOpacityFactor, p);
  CreateHarmonicRoutine(sizeOscillation, CtrlParticle::kSizeFactor, p);
  if (flags & kWobble) {
    CreateHarmonicRoutineAlt(forwardWobble, CtrlParticle::kForwardOffset, p);
    CreateHarmonicRoutineAlt(sideWobble, CtrlParticle::kSideOffset, p);
  }
  if (flags & kVerticalLaunch) {
    // The launch speed is applied as a constant acceleration along y, upwards or downwards in sign
    // by mode. Other modes add none, yet air resistance still applies to them.
    const float v = launchSpeed.result;
    if (launchMode.value == 1) p.constantAcceleration = {0, v, 0};
    if (launchMode.value == 2) p.constantAcceleration = {0, -v, 0};
    if (airResistance.result > 0)
      p.AddRoutine(TQ_SafePtr<InnerParticleRoutine>::Make<IPR_AirResist>(airResistance.result), false);
  }
}

inline float PtclSysSettings::AlphaWithin(const CtrlParticle& p, float limit) const {
  // Raw opacity bypasses the variance, the oscillation and the envelope alike.
  if (flags & kRawOpacity) return p.params[CtrlParticle::kRandomB];
  const float base =
      (1 - opacityVariance.result * p.params[CtrlParticle::kRandomB]) * p.factors[CtrlParticle::kOpacityFactor];
  // Without a positive life limit there is no share of life to compute, so the envelope is
  // skipped, which also avoids dividing by zero.
  if (limit <= 0) return base;
  return Envelope(p.Age() / limit, opacityEnvelope, base);
}

inline float PtclSysSettings::SizeWithin(const CtrlParticle& p, float limit) const {
  if (flags & kRawSize) return p.params[CtrlParticle::kRandomA];
  // The variance only ever takes away from the full size: with a variance of 0.5 and a random
  // value of 0.4 the base is 0.8 times the oscillation factor.
  const float base = (1 - sizeVariance.result * p.params[CtrlParticle::kRandomA]) * p.factors[CtrlParticle::kSizeFactor];
  if (limit <= 0) return base;
  return Envelope(p.Age() / limit, sizeEnvelope, base);
}

// The colour block's transparency is not part of this value; BuildQuads multiplies it in
// separately.
float PtclSysSettings::ParticleAlpha(const CtrlParticle& p) const { return AlphaWithin(p, p.LifeLimit()); }

float PtclSysSettings::SizeFactor(const CtrlParticle& p) const { return SizeWithin(p, p.LifeLimit()); }

// ---- frames ----

void PtclSysSettings::Advance(float t) {
  // The clocks move first because the frames below are chosen from frameSpeed.totalTime, and
  // BuildQuads later turns spinning quads by spinSpeed.totalTime.
  frameSpeed.Advance(t);
  spinSpeed.Advance(t);
  for (FrameTextureSet& set : textures) {
    if (framesBackward.value)
      set.AdvanceBackward(frameSpeed.totalTime);
    else
      set.AdvanceForward(frameSpeed.totalTime);
  }
}

// Writes position, texture coordinates and colour of one quad per particle into buffer i.
// Returning early leaves the vertices unwritten, whether no texture is bound, the buffer cannot
// hold the list or it cannot be locked.
void PtclSysSettings::BuildQuads(const CtrlParticleList& list, ZOR_ParticleSystemMech& mech, uint32_t size,
                                 size_t i) const {
  if (textures.empty()) return;
  const FrameTextureSet& first = textures.front();
  // The list's size is capped before the cast, as a larger count would wrap round to a small one.
  if (!mech.PrepareBuffer(i, uint32_t(std::min<size_t>(list.Count(), UINT32_MAX)))) return;
  ParticleQuads& buffer = *mech.Buffer(i);
  const std::span<SpriteVertex> vertices = buffer.Lock();
  if (vertices.empty()) return;
  const float width = float(size), height = float(size) * first.aspect;
  const QuadTexCoords base = QuadTexCoords::For(first, *this);
  const float opacity = float(colours.transparency.Alpha());
  // A zero spin speed counts as not spinning, so such systems can take the faster path below.
  const bool spinning = orientation.value == 2 && spinSpeed.value != 0;
  const bool alongVelocity = orientation.value == 1;
  LifeLimitRun lifeLimits;
  const uint32_t count = buffer.Count();
  uint32_t k = 0;
#if defined(__SSE2__)
  // Four particles at a time, only when no quad needs a turn of its own from spin or velocity. The
  // look gathers what is the same for all particles, so it is built once.
  if (!spinning && !alongVelocity) {
    const QuadLook look{width,
                        height,
                        opacity,
                        base,
                        (flags & kRawSize) != 0,
                        (flags & kRawOpacity) != 0,
                        sizeVariance.result,
                        opacityVariance.result,
                        {sizeEnvelope.p1.result, sizeEnvelope.p2.result, sizeEnvelope.p3.result, sizeEnvelope.p4.result},
                        {opacityEnvelope.p1.result, opacityEnvelope.p2.result, opacityEnvelope.p3.result,
                         opacityEnvelope.p4.result}};
    // k carries over to the loop below, which finishes the rest: of 10 particles, 8 are written
    // here and 2 there. Without this path that loop writes all of them.
    for (; k + 4 <= count; k += 4) {
      const CtrlParticle* four[4] = {&list[k], &list[k + 1], &list[k + 2], &list[k + 3]};
      const __m128 limits = LifeLimitLanes(lifeLimits, *four[0], *four[1], *four[2], *four[3]);
      WriteUprightQuads(four, limits, look, &vertices[4 * size_t(k)]);
    }
  }
#endif
  for (; k < count; ++k) {
    const CtrlParticle& p = list[k];
    const float limit = lifeLimits.Of(p);
    // Everything read from the particle before the first vertex is written:
    // a store to a vertex's floats could, for all the compiler knows, change
    // the particle's, which would make it read them all again.
    const float f = SizeWithin(p, limit);
    const float alpha = AlphaWithin(p, limit) * opacity;
    const Matrix* m = &p.matrix;
    Matrix turned;
    if (spinning) {
      // The angle grows with the system's spin clock, not the particle's age; its sign and pace
      // come from the particle's own spin value. At zero the stored matrix is used without a
      // multiplication.
      const float angle = p.params[CtrlParticle::kSpin] * spinSpeed.totalTime;
      if (angle != 0) m = &(turned = p.matrix * MatrixRotationZ(angle));
    } else if (alongVelocity) {
      m = &(turned = p.matrix * RotationBetweenVectors(Vec3Normalize(p.velocity), {1, 0, 0}));
    }
    // Half the width and half the height as turned vectors, so adding and subtracting them around
    // the centre gives the corners.
    const Vec3 a = HalfAxis(width * f, 0, *m);
    const Vec3 b = HalfAxis(0, height * f, *m);
    const Vec3 c = p.QuadCentre();
    // The order must match QuadTexCoords. For a 10 by 20 quad at the origin, unrotated, it gives
    // (-5, 10), (-5, -10), (5, 10), (5, -10).
    const Vec3 corners[4] = {c - a + b, c - a - b, c + a + b, c + a - b};
    const CtrlParticle::AtlasCell cell = p.atlas;
    const uint32_t colour = p.colour;
    SpriteVertex* quad = &vertices[4 * size_t(k)];
    for (int j = 0; j < 4; ++j) {
      SpriteVertex& v = quad[j];
      v.x = corners[j].x;
      v.y = corners[j].y;
      v.z = corners[j].z;
      // Shrinks the base coordinates into the particle's atlas cell: with a cell width of 0.25 and
      // an offset of 0.75, 0 becomes 0.75 and 1 becomes 1.
      v.u = base.u[j] * cell.width + cell.u;
      v.v = base.v[j] * cell.height + cell.v;
    }
    WriteQuadColor(colour, quad, alpha);
  }
  buffer.Unlock();
}

// ---- drawing ----

const char* PtclSysSettings::BlendTechnique() const { return blendMode.value == 1 ? "BlendSum" : kBlendNormal; }

// True only with everything RenderGlowPass uses without further checks: the effect, the blur and a
// current sprite frame. Although const, it may resize the glow surface, so one that was not ready
// at binding gets another try each time.
bool PtclSysSettings::CanDrawGlow() const {
  if (!effect || !glow || !glow->effect || textures.empty() || !textures.front().Current()) return false;
  if (glow->IsReady()) return true;
  return glow->ResizeToScreen() && glow->IsReady();
}

// Only the screen glow announces a pass; it is the one that samples the current target as its
// background.
int32_t PtclSysSettings::ScreenGlowPasses() const { return glowMode.value == kScreenGlow && CanDrawGlow() ? 1 : 0; }

void PtclSysSettings::PrepareAhead() const {
  // The targets must already exist here, and nothing is loaded ahead for a glow that could not be
  // drawn.
  if (glowMode.value > kNoGlow && glow && glow->targetA && glow->targetB && CanDrawGlow()) glow->PreLoad();
}

void PtclSysSettings::RenderBlend(ZOR_ParticleSystemMech& mech, size_t i, TQ_2D_Light& renderer) {
  // The glow goes first so that the sprites are drawn over it; if it cannot be drawn, the sprites
  // still are.
  if (glowMode.value > kNoGlow && CanDrawGlow()) RenderGlowPass(mech, i, renderer);
  if (!effect || textures.empty()) return;
  const TextureRef sprite = textures.front().Current();
  if (!sprite) return;
  // Has to be set after the glow pass, which leaves its blurred target bound as Texture0.
  effect->SetTexture("Texture0", sprite);
  mech.DrawQuads(renderer, *effect, BlendTechnique(), i);
}

// Draws the quads into the glow surface, blurs them there and composites the result, tinted, over
// the slide. The steps share one effect, so its texture and technique are switched between them.
void PtclSysSettings::RenderGlowPass(ZOR_ParticleSystemMech& mech, size_t i, TQ_2D_Light& renderer) {
  if (!CanDrawGlow()) return;
  effect->SetTexture("Texture0", textures.front().Current());
  glow->Begin(renderer);
  mech.DrawBuffer(renderer, *effect, kBlendNormal, i);
  // The drawn rectangle is an argument, so it is measured before the blur itself runs. The pass
  // count is held to 0 to 16: a stored -3 becomes 0 and 40 becomes 16.
  const std::optional<gfx::D3DRECT> blurred =
      glow->Apply(renderer, std::clamp(glowPasses.value, 0, kMaxGlowPasses), mech.DrawnRect(renderer, i));
  effect->SetTexture("Texture0", glow->targetA);
  const uint32_t c = glowColour.value;
  // The lowest byte is the first component: 0x0080FF gives 1.0, about 0.502 and 0.
  const float rgb[3] = {float(c & 0xFF) / 255, float(c >> 8 & 0xFF) / 255, float(c >> 16 & 0xFF) / 255};
  effect->SetFloatArray("GlowColor", rgb, 3);
  effect->SetFloat("GlowBrightness", glowBrightness.result);
  const bool screen = glowMode.value == kScreenGlow;
  // Fetched after the blur has been applied, so it is the target current at the time of
  // compositing.
  if (screen) effect->SetTexture("Background", renderer.GetCurrentTarget());
  effect->SetTechnique(screen ? "DrawGlowScreen" : "DrawGlowNormal");
  // The normal glow adds its alpha too: where the glow is clear it still writes.
  const gfx::ScopedDrawBounds bounds = GlowCompositeBounds(renderer, blurred, glow->blurWidth, glow->blurHeight, true);
  // The bounds object above must still be alive during this draw, so it cannot be reduced to a
  // temporary.
  renderer.DrawTexStrip(renderer.GetScreenQuad(), effect.get());
  // The screen glow wrote the whole target: what follows blends over it.
  if (screen) renderer.passState &= ~uint32_t(TQ_2D_Light::PassFreshTarget);
}

}  // namespace zor
