#include "particles/presets/lines/line_ctrl.h"

#include <algorithm>
#include <utility>

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "geom2d/curve_walker.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/lines/line_section.h"
#include "particles/presets/lines/path_steps.h"
#include "player/render/slide_renderer.h"

namespace zor {

// ---- ZOR_LineCtrl ----

ZOR_LineCtrl::ZOR_LineCtrl(const ZOR_LineCtrl& source)
    : ZOR_ParticleSystemCtrl(source),
      path(source.path),
      showHead(source.showHead),
      line(source.line),
      headAcross(source.headAcross),
      headAlong(source.headAlong),
      reverse(source.reverse),
      samples(source.samples) {}

void ZOR_LineCtrl::Load(TQ_IOF_Archive& archive, uint32_t version) {
  ReadBSplineNodeVector(archive, path.nodes);
  showHead.LoadRaw(archive);
  line.LoadBlock(archive);
  headAcross.LoadRaw(archive);
  headAlong.LoadRaw(archive);
  if (version <= 1) {
    int32_t unused = 0;
    archive.Read(unused);
  }
  ZOR_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
  if (version <= 1) ExchangeSettings(line, settings);
}

bool ZOR_LineCtrl::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  WriteBSplineNodeVector(path.nodes, archive);
  showHead.Save(archive);
  line.SaveBlock(archive);
  headAcross.Save(archive);
  headAlong.Save(archive);
  return ZOR_ParticleSystemCtrl::Save(archive);
}

int32_t ZOR_LineCtrl::UsesScreenGlow() const { return line.Passes() + HeadPasses(settings, showHead.value); }

void ZOR_LineCtrl::Attach(ZOR_ParticleSystemMech& mech) {
  ZOR_ParticleSystemCtrl::Attach(mech);
  SamplePath();
}

void ZOR_LineCtrl::SamplePath() { samples = path.Tessellate(BoundedPathSteps(path.nodes.size(), kSteps), reverse); }

void ZOR_LineCtrl::Render(TQ_2D_Light& renderer, int32_t& passCounter) {
  ZOR_ParticleSystemMech* mech = Mech();
  if (!mech) return;
  line.RenderLines(*mech, 0, renderer, passCounter);
  if (showHead.value == 0) return;
  if (settings.ScreenGlowPasses() > 0) renderer.SwitchPass(passCounter, false);
  settings.RenderBlend(*mech, 1, renderer);
}

// ---- ZOR_StaticLineCtrl ----

ZOR_StaticLineCtrl::ZOR_StaticLineCtrl(const ZOR_StaticLineCtrl& source)
    : ZOR_LineCtrl(source), widthParams(source.widthParams), alphaEnvelope(source.alphaEnvelope) {
  headList.AppendShared(source.headList);
}

void ZOR_StaticLineCtrl::Load(TQ_IOF_Archive& archive, uint32_t) {
  widthParams.Load(archive);
  alphaEnvelope.Load(archive);
  ZOR_LineCtrl::Load(archive, archive.ReadLevelHeader());
}

bool ZOR_StaticLineCtrl::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  widthParams.Save(archive);
  alphaEnvelope.Save(archive);
  return ZOR_LineCtrl::Save(archive);
}

void ZOR_StaticLineCtrl::Attach(ZOR_ParticleSystemMech& mech) {
  line.flags |= PtclSysSettings::kStretchPictures;
  ZOR_LineCtrl::Attach(mech);
  line.ResolveTextures();
  line.PrepareDevice();
  mech.SetBufferCount(2);
  headList.PushBack(TQ_SafePtr<CtrlParticle>(new CtrlParticle(Vec3{500, 500, 0})));
}

void ZOR_StaticLineCtrl::Update(float t) {
  speed.Advance(t);
  settings.Advance(t);
}

void ZOR_StaticLineCtrl::RestartHead(float limit) {
  CtrlParticle* head = Head();
  if (!head) return;
  head->routines.clear();
  settings.InitParticle(*head, TQ_SafePtr<IPR_ConstantAge>(new IPR_HeadAge(limit)));
  head->params[CtrlParticle::kAge] = 0;
}

void ZOR_StaticLineCtrl::BuildRibbon(float from, float to) {
  const float span = to - from;
  const float repeat = line.Repeat(float(widthParams.width.value));
  CurveWalker walker(samples);
  Vec3 p, t;
  walker.Advance(from, p, t);

  // One quad per segment the span touches.
  const int32_t n = int32_t(samples.size());
  uint32_t q = 0;
  if (n >= 2 && span > 0) {
    int32_t s = walker.segment;
    float d = walker.distanceInSegment + span;
    while (s < n - 1 && d > samples[size_t(s)].segmentLength) {
      d -= samples[size_t(s)].segmentLength;
      s += 1;
    }
    q = uint32_t(s - walker.segment + 1);
  }
  ZOR_ParticleSystemMech* mech = Mech();
  if (!mech || !mech->PrepareBuffer(0, q) || q == 0) return;
  ParticleQuads& buffer = *mech->Buffer(0);
  const std::span<SpriteVertex> vertices = buffer.Lock();
  if (vertices.empty()) return;
  if (placed_.size() <= q) placed_.resize(size_t(q) + 1);
  PlacedSection* const placed = placed_.data();

  // First pass: every section's place, v, colour and straight half width.
  // The miters come after, in a loop of their own, where the root and
  // divisions of several quads can be under way at once.
  const Shape first = ShapeAt(span);
  LineSection look;
  line.Colour(look, first.alpha);
  // The colour is the ribbon's own; only the opacity changes along it, and
  // along most of a ribbon it sits on its envelope's plateau: the alpha byte
  // is worked out again only where the opacity changes.
  uint32_t colour = PackColour(look);
  const uint32_t rgb = colour & 0xFFFFFF;
  float opacity = first.alpha;
  placed[0] = {p, Vec3Normalize(t), LineSettings::RepeatV(span, repeat), first.width * 0.5f, colour};
  int32_t segment = walker.segment;
  float offset = walker.distanceInSegment;
  float remaining = span;
  uint32_t written = 0;
  while (remaining > 0 && written < q) {
    float leftover = 0;
    Vec3 position, tangent;
    if (segment >= n - 1) {
      position = samples.back().position;
      tangent = samples.back().tangent;
    } else {
      const CurveSample& here = samples[size_t(segment)];
      const CurveSample& next = samples[size_t(segment) + 1];
      const float d = offset + remaining;
      offset = 0;
      if (d > here.segmentLength) {
        position = next.position;
        tangent = next.tangent;
        segment += 1;
        leftover = d - here.segmentLength;
      } else {
        const Vec3 dir = (next.position - here.position) * (1.0f / here.segmentLength);
        position = here.position + dir * d;
        tangent = dir;
      }
    }
    const Shape shape = ShapeAt(leftover);
    if (shape.alpha != opacity) {
      opacity = shape.alpha;
      colour = uint32_t(UnitToByte(LineSettings::UnitAlpha(opacity))) << 24 | rgb;
    }
    placed[++written] = {position, tangent, LineSettings::RepeatV(leftover, repeat), shape.width * 0.5f, colour};
    remaining = leftover;
  }

  // Second pass: each section mitered against the last one with edges, a
  // quad from those edges to its own. A section on the last one (a segment
  // without length) repeats it.
  const PlacedSection* last = placed;
  Vec3 left, right;
  Edges(last->position, last->tangent.x, last->tangent.y, last->half, left, right);
  SpriteVertex* quad = vertices.data();
  for (uint32_t i = 1; i <= written; ++i, quad += 4) {
    const PlacedSection& section = placed[i];
    const QuadEnd behind{left, right, last->v, last->colour};
    float half = 0;
    if (!MiterHalfWidth(section.position - last->position, section.tangent.x, section.tangent.y, section.half, half)) {
      WriteQuad(quad, behind, behind);
      continue;
    }
    Vec3 l, r;
    Edges(section.position, section.tangent.x, section.tangent.y, half, l, r);
    WriteQuad(quad, behind, {l, r, section.v, section.colour});
    left = l;
    right = r;
    last = &section;
  }
  buffer.Unlock();
  buffer.SetCount(written);

  headList.StepAll(speed.frameDelta);
  if (CtrlParticle* head = Head()) {
    const Vec3 along = last->tangent;
    const Vec3 across{-along.y, along.x, 0.0f};
    head->position = last->position + across * headAcross.value + along * headAlong.value;
    head->velocity = along;
  }
  settings.BuildQuads(headList, *mech, settings.particleSize.value, 1);
}

bool IPR_HeadAge::Apply(float dt, CtrlParticle& particle) {
  particle.params[CtrlParticle::kAge] += dt;
  return true;
}

}  // namespace zor
