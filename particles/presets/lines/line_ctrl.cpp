/*
 * Draws a ribbon along a tessellated spline path, with an optional head sprite at the ribbon's
 * `to` end. Attach turns the path nodes into samples and prepares the ribbon's textures, surface,
 * two quad buffers and the head, so it has to come before BuildRibbon. BuildRibbon walks the
 * samples between two distances, writes the ribbon into buffer 0 and places the head in buffer 1;
 * Render then draws the ribbon first and the head over it. In this code `line` holds the ribbon's
 * look and `settings` the head's.
 */
#include "particles/presets/lines/line_ctrl.h"

#include <algorithm>
#include <utility>

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "geom2d/curve_walker.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/lines/line_section.h"
#include "particles/presets/lines/path_steps.h"
#include "particles/presets/lines/ribbon_sections.h"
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
  // The old layout has one more int at this place. It is read and dropped so that the level header
  // of the base is read from the right position.
  if (version <= 1) {
    int32_t unused = 0;
    archive.Read(unused);
  }
  ZOR_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
  // The swap waits until the base has loaded too, since both blocks must be filled before they can
  // trade contents.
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

// The sum has to agree with the SwitchPass calls made in Render: one for a ribbon glow, one for a
// multiply, one for the glow of a shown head. With all three the result is 3.
int32_t ZOR_LineCtrl::UsesScreenGlow() const { return line.Passes() + HeadPasses(settings, showHead.value); }

void ZOR_LineCtrl::PrepareAhead() { PrepareLineAhead(settings, showHead.value, line); }

void ZOR_LineCtrl::Attach(ZOR_ParticleSystemMech& mech) {
  ZOR_ParticleSystemCtrl::Attach(mech);
  SamplePath();
}

// BuildRibbon walks `samples`, not the nodes, so a change to the nodes or to `reverse` shows only
// after this has run again.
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
  // `sections_` is left out of the copy: it is working space that BuildRibbon fills anew, so the
  // copy starts with an empty one.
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
  // Set before anything is attached, so the flag is already in place when the ribbon's textures
  // are resolved below.
  line.flags |= PtclSysSettings::kStretchPictures;
  ZOR_LineCtrl::Attach(mech);
  line.ResolveTextures();
  line.PrepareDevice();
  mech.SetBufferCount(2);
  // The position is only a starting value; BuildRibbon moves the head to the end of the ribbon.
  headList.PushBack(TQ_SafePtr<CtrlParticle>(new CtrlParticle(Vec3{500, 500, 0})));
}

void ZOR_StaticLineCtrl::Update(float t) {
  speed.Advance(t);
  settings.Advance(t);
}

void ZOR_StaticLineCtrl::RestartHead(float limit) {
  CtrlParticle* head = Head();
  if (!head) return;
  // Cleared first, so that repeated restarts do not pile up routines on the same particle.
  head->ClearRoutines();
  settings.InitParticle(*head, TQ_SafePtr<IPR_ConstantAge>(new IPR_HeadAge(limit)));
  head->params[CtrlParticle::kAge] = 0;
}

void ZOR_StaticLineCtrl::BuildRibbon(float from, float to) {
  const float span = to - from;
  // The repeat uses the plain width, one figure for the whole ribbon, so the picture keeps its
  // spacing where an envelope narrows the strip.
  const float repeat = line.Repeat(float(widthParams.width.value));
  CurveWalker walker(samples);
  Vec3 p, t;
  walker.Advance(from, p, t);

  // First pass: every section's place and its distance back from the `to`
  // end, one section at the end of each segment the span touches: the walk
  // counts the ribbon's quads too. The shapes come next, all in one call,
  // then the miters of all sections, each against the one before it, four at
  // a time.
  const int32_t n = int32_t(samples.size());
  RibbonSections& s = sections_;
  uint32_t written = 0;
  if (n >= 2 && span > 0) {
    // One section for each segment left from the walker's position, plus one for a span that runs
    // past the path's end. With 4 samples and the walker on segment 0 that is 3 + 1 = 4, and
    // Reserve adds the starting section.
    const uint32_t most = uint32_t(std::max(n - 1 - walker.segment, 0)) + 1;
    s.Reserve(size_t(most) + 1);
    const auto place = [&s](uint32_t i, const Vec3& position, const Vec3& tangent, float along) {
      s.x[i] = position.x;
      s.y[i] = position.y;
      s.z[i] = position.z;
      s.tx[i] = tangent.x;
      s.ty[i] = tangent.y;
      s.tz[i] = tangent.z;
      s.along[i] = along;
    };
    place(0, p, Vec3Normalize(t), span);
    int32_t segment = walker.segment;
    float offset = walker.distanceInSegment;
    float remaining = span;
    // `remaining` is the distance still to cover after the last section. With segments of 10, from
    // 4 to 25, the span is 21 and d runs 25, 15, 5: the sections lie 21, 15, 5 and 0 back from the
    // `to` end, which makes three quads.
    while (remaining > 0 && written < most) {
      float leftover = 0;
      Vec3 position, tangent;
      // Past the last sample the ribbon is held at the path's end; `leftover` stays 0, which ends
      // the loop.
      if (segment >= n - 1) {
        position = samples.back().position;
        tangent = samples.back().tangent;
      } else {
        const CurveSample& here = samples[size_t(segment)];
        const CurveSample& next = samples[size_t(segment) + 1];
        const float d = offset + remaining;
        offset = 0;
        // A segment without length also takes this branch, as d is above 0, so the division in the
        // other branch has a real length to divide by.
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
      place(++written, position, tangent, leftover);
      remaining = leftover;
    }
  }
  ZOR_ParticleSystemMech* mech = Mech();
  // Leaving here skips the head as well: it is neither stepped nor placed when the ribbon has no
  // quad.
  if (!mech || !mech->PrepareBuffer(0, written) || written == 0) return;
  ParticleQuads& buffer = *mech->Buffer(0);
  const std::span<SpriteVertex> vertices = buffer.Lock();
  if (vertices.empty()) return;
  const size_t count = size_t(written) + 1;
  // Runs while `along` still holds distances in pixels; after the miter step the same array is
  // read as the texture coordinate v.
  ShapesAt({s.along.data(), count}, {s.shapes.data(), count});
  const Shape first = s.shapes[0];
  const float firstV = LineSettings::RepeatV(span, repeat);
  MiterOnPrevious(s, count, repeat);

  // Second pass: a quad from the edges of the last section with edges to
  // those of each section. A section on the last one (a segment without
  // length) repeats it; the section after it is mitered against that last
  // one here, not against its neighbour.
  LineSection look;
  line.Colour(look, first.alpha);
  // The colour is the ribbon's own; only the opacity changes along it, and
  // along most of a ribbon it sits on its envelope's plateau: the alpha byte
  // is worked out again only where the opacity changes.
  uint32_t colour = PackColour(look);
  const uint32_t rgb = colour & 0xFFFFFF;
  float opacity = first.alpha;
  const auto at = [&s](size_t i) { return Vec3{s.x[i], s.y[i], s.z[i]}; };
  size_t last = 0;
  float lastV = firstV;
  uint32_t lastColour = colour;
  Vec3 left, right;
  Edges(at(0), s.tx[0], s.ty[0], first.width * 0.5f, left, right);
  SpriteVertex* quad = vertices.data();
  for (size_t i = 1; i < count; ++i, quad += 4) {
    // `behind` refers to `left` and `right` and does not copy them. The new edges therefore go
    // into l and r, and replace the old ones only after the quad is written.
    const QuadEnd behind{left, right, lastV, lastColour};
    const float alpha = s.shapes[i].alpha;
    if (alpha != opacity) {
      opacity = alpha;
      colour = uint32_t(UnitToByte(LineSettings::UnitAlpha(opacity))) << 24 | rgb;
    }
    float half = s.half[i];
    // The prepared miter is valid only against the direct neighbour. If section 4 lies on section
    // 3, `last` stays 3, and section 5 is mitered here against section 3.
    const bool apart = last + 1 == i ? s.apart[i] != 0
                                     : MiterHalfWidth(at(i) - at(last), s.tx[i], s.ty[i], s.shapes[i].width * 0.5f, half);
    if (!apart) {
      // Both ends are the same, so the quad has no area, but it fills its slot: the buffer's count
      // includes every section after the first.
      WriteQuad(quad, behind, behind);
      continue;
    }
    Vec3 l, r;
    Edges(at(i), s.tx[i], s.ty[i], half, l, r);
    WriteQuad(quad, behind, {l, r, s.along[i], colour});
    left = l;
    right = r;
    lastV = s.along[i];
    lastColour = colour;
    last = i;
  }
  buffer.Unlock();
  buffer.SetCount(written);

  // Each call steps the head by the frame's time, so a second call in one frame would step it
  // twice. Its position is set after the step and so has the last word.
  headList.StepAll(speed.frameDelta);
  if (CtrlParticle* head = Head()) {
    const Vec3 along{s.tx[last], s.ty[last], s.tz[last]};
    // The path direction turned a quarter in the plane. For a direction of (1, 0), headAcross 10
    // and headAlong 5 move the head by (5, 10).
    const Vec3 across{-along.y, along.x, 0.0f};
    head->position = at(last) + across * headAcross.value + along * headAlong.value;
    head->velocity = along;
  }
  settings.BuildQuads(headList, *mech, settings.particleSize.value, 1);
}

void ZOR_StaticLineCtrl::ShapesAt(std::span<const float> xs, std::span<Shape> out) const {
  for (size_t i = 0; i < xs.size(); ++i) out[i] = ShapeAt(xs[i]);
}

bool IPR_HeadAge::Apply(float dt, CtrlParticle& particle) {
  // The limit is not compared with the age: with a limit of 2 the age still runs on to 3 and
  // beyond.
  particle.params[CtrlParticle::kAge] += dt;
  return true;
}

}  // namespace zor
