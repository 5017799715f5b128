/*
 * Turns stored glyph points into particles, fades them with a timeline and runs crawling text
 * along a shape. CreateParticles sets up a point, clips it to the origin shape, then adds its
 * fades. The two fades share the particle's life as fade value and kTextWaiting as the sign of
 * whose turn it is. The crawling kind skips clipping and fades: its Step works out one offset for
 * the whole text, which the glyph transforms read. BindOwnerNode must come before particles are
 * made, since fades are attached only when a timing is bound.
 */
#include "particles/physics/text_physics.h"

#include <algorithm>
#include <cmath>

#include "core/groups/group_io.h"
#include "core/io/archive.h"
#include "core/io/registry.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/tree/matrix_product.h"
#include "particles/tree/motion_law.h"
#include "particles/tree/value_transforms.h"

namespace zor {

namespace {
constexpr uint32_t kAlphaFloat = 2;
// A key map entry as Save writes it: key, int and four floats, 6 * 4 = 24 bytes.
constexpr uint32_t kMinKeyBytes = 24;

bool Showing(int32_t state) { return state == kStateAppearing || state == kStateVisible; }
bool Hiding(int32_t state) { return state == kStateDisappearing || state == kStateHidden; }

const ZOR_Timing* TimelineOf(const ZOR_SmartTiming* timing) { return timing ? timing->Current() : nullptr; }

// Cuts a quad [at, at + size] to [lo, hi] along one axis with its texture
// range [t0, t1]; false when nothing of it is left (or it has no size).
bool ClipAxis(float lo, float hi, float& at, float& size, float& t0, float& t1) {
  if (lo > at + size) return false;
  // A quad at 0 of size 10 with texture 0..1, cut to [4, 8]: the low cut leaves at = 4, size 6 and
  // t0 = 0.4. The high cut starts from that and leaves size 4 and t1 = 0.4 + 0.6 * 4 / 6 = 0.8.
  if (at < lo) {
    if (!(size > 0)) return false;
    const float kept = size - (lo - at);
    t0 = t1 - (t1 - t0) * kept / size;
    at = lo;
    size = kept;
  }
  if (at > hi) return false;
  if (hi < at + size) {
    if (!(size > 0)) return false;
    const float kept = hi - at;
    t1 = t0 + (t1 - t0) * kept / size;
    size = kept;
  }
  return true;
}
}  // namespace

// ---- fades ----

void TxtAppear::Step(float dt, PtclSysParticle& p) const {
  const ZOR_Timing* line = TimelineOf(timing);
  if (!line) return;
  const int32_t state = line->GetState();
  const float value = line->GetValue();
  if ((p.flags & PtclSysParticle::kTextWaiting) && Showing(state) && start <= value)
    p.flags &= ~PtclSysParticle::kTextWaiting;
  if (p.flags & PtclSysParticle::kTextWaiting) return;
  if (reference) {
    const float t = reference->result;
    // With t = 0.5 and dt = 0.1 the value gains 0.2 a step. A time of 0 shows the point at once
    // and keeps the division off zero.
    p.life = t <= 0 ? 1.0f : std::min(1.0f, p.life + dt / t);
  } else if (Showing(state)) {
    p.life = value;
  }
}

void TxtDisappear::Step(float dt, PtclSysParticle& p) const {
  const ZOR_Timing* line = TimelineOf(timing);
  if (!line) return;
  const int32_t state = line->GetState();
  const float value = line->GetValue();
  if (showsAgain && (p.flags & PtclSysParticle::kTextWaiting) && Showing(state)) {
    p.flags &= ~PtclSysParticle::kTextWaiting;
    p.life = 1;
  }
  // Here the set flag means the point is on its way out. It also holds TxtAppear back, so the two
  // fades don't pull life in opposite directions.
  if (!(p.flags & PtclSysParticle::kTextWaiting) && Hiding(state) && start >= value)
    p.flags |= PtclSysParticle::kTextWaiting;
  if (!(p.flags & PtclSysParticle::kTextWaiting)) return;
  if (reference) {
    const float t = reference->result;
    p.life = t <= 0 ? 0.0f : std::max(0.0f, p.life - dt / t);
  } else if (Hiding(state)) {
    p.life = value;
  }
}

// ---- text ----

ZOR_PtclSysPhys_Text::ZOR_PtclSysPhys_Text() : timeline(CreateByName<ZOR_Timing>(u"ZOR_RandomTimeLine")) {
  // What the editor shows for a new text; only the colour and opacity play.
  style.text.value = u"Sample text";
  style.font.face.value = u"Arial";
  style.font.size.value = 48;
  style.font.weight.value = 0;
  style.font.italic.value = 0;
  style.verticalAlign.value = 1;
  style.horizontalAlign.value = 1;
}

void ZOR_PtclSysPhys_Text::BindOwnerNode(ZOR_SmartTiming& timing) {
  // Kept as a bare pointer and copied into the fades, so the timing has to outlive the particles
  // that carry them.
  ownerTiming = &timing;
  if (timeline) timing.SetRandomTimeline(timeline);
}

ParticleList ZOR_PtclSysPhys_Text::CreateParticles(const ParticleList* parents, ParticleBudget& budget) {
  ParticleList made;
  if (!parents) return made;
  // Counted ahead of the main loop because the orders are fractions of these totals. With no
  // points the loop body doesn't run, so nothing is divided by a zero total.
  uint64_t total = 0, visible = 0;
  for (const GlyphPointRecord& glyph : glyphs)
    for (const GlyphPoint& point : glyph.points) ++total, visible += point.visible ? 1 : 0;
  Vec3 centre{};
  if (const ZOR_VGeom2D* shape = OriginShape()) shape->GetCentre(centre);
  for (const TQ_SafePtr<PtclSysParticle>& parent : *parents) {
    uint64_t k = 0, m = 0;
    for (const GlyphPointRecord& glyph : glyphs) {
      for (size_t i = 0; i < glyph.points.size(); ++i) {
        if (!budget.Take()) return made;
        TQ_SafePtr<PtclSysParticle> p = NewChildParticle(parent);
        InitParticleFromPoint(*p, glyph, i);
        p->position = p->position + Vec3{glyph.offsetX, glyph.offsetY, glyph.offsetZ};
        // The cut compares positions that don't yet hold the centre; adding it earlier would shift
        // the cut by that much.
        if (AcceptPoint(*p)) {
          p->position = p->position + centre;
          // With no visible point the visible order is 0 for all.
          AddFades(*p, float(double(k) / double(total)), visible ? float(double(m) / double(visible)) : 0.0f);
          particles.push_back(p);
          made.push_back(std::move(p));
        } else {
          --budget.live;  // the dropped point gives its place back
        }
        // Dropped points count too, so clipping leaves the orders of the others alone. For
        // visible, blank, visible the point orders are 0, 1/3, 2/3 and the visible orders 0, 1/2,
        // 1/2.
        if (glyph.points[i].visible) ++m;
        ++k;
      }
    }
  }
  return made;
}

void ZOR_PtclSysPhys_Text::InitParticleFromPoint(PtclSysParticle& p, const GlyphPointRecord& glyph, size_t index) {
  const GlyphPoint& point = glyph.points[index];
  p.flags |= PtclSysParticle::kDiesWithParent | PtclSysParticle::kKeepsSizeFactors;
  p.scale = 1;
  p.position = {point.x, point.y, 0};
  p.sizeFactors = {point.scaleX, point.scaleY, 0};
  const uint32_t colour = style.font.colour.colour.value;
  constexpr float kByte = 1.0f / 255;
  p.colour = {(colour & 0xFF) * kByte, ((colour >> 8) & 0xFF) * kByte, ((colour >> 16) & 0xFF) * kByte};
  const GlyphRect& rect = keyMap[point.key];
  p.texRect[0] = rect.left, p.texRect[1] = rect.right, p.texRect[2] = rect.top, p.texRect[3] = rect.bottom;
  AttachTransform<PtclTr_PrmMultiplicator>(p, kAlphaFloat, style.font.colour.transparency.Alpha() * kByte);
}

bool ZOR_PtclSysPhys_Text::AcceptPoint(PtclSysParticle& p) {
  const ZOR_VGeom2D* shape = OriginShape();
  Vec3 lo{}, hi{};
  if (!shape || !shape->GetBounds(lo, hi)) return true;
  return ClipAxis(lo.x, hi.x, p.position.x, p.sizeFactors.x, p.texRect[0], p.texRect[1]) &&
         ClipAxis(lo.y, hi.y, p.position.y, p.sizeFactors.y, p.texRect[2], p.texRect[3]);
}

void ZOR_PtclSysPhys_Text::AddFades(PtclSysParticle& p, float order, float visibleOrder) {
  if (!TimelineDriven()) return;
  const int32_t in = appearOrder.value, out = disappearOrder.value;
  const bool fadesIn = appearOff.value == 0;
  // A point waits for its fade-in only when it has one.
  if (fadesIn) {
    p.flags |= PtclSysParticle::kTextWaiting;
    // A null reference makes the fade follow the timeline's value. Otherwise the fade holds the
    // address of this object's time and reads it at each step, so the object must outlive the
    // particle.
    TxtAppear fade{ownerTiming, in == kAllTogether ? nullptr : &appearTime,
                   in == kByPoint ? order : in == kByVisiblePoint ? visibleOrder : 0.0f};
    AttachTransform<PtclTr_TxtFade<TxtAppear>>(p, fade);
  }
  if (disappearOff.value == 0) {
    // Without a fade-in the point stands fully shown (its fade value 1, which
    // the disappear fade multiplies the alpha by) and shows again each time
    // the timeline does. A point with no fade at all keeps its age at 0: its
    // children's age-driven effects read it.
    if (!fadesIn) p.life = 1;
    // The order is turned round because the value falls while disappearing: a point of order 0.25
    // comes in once the value reaches 0.25 and goes once it is down to 0.75, so first in is first
    // out.
    TxtDisappear fade{ownerTiming, out == kAllTogether ? nullptr : &disappearTime,
                      out == kByPoint ? 1 - order : out == kByVisiblePoint ? 1 - visibleOrder : 1.0f, !fadesIn};
    AttachTransform<PtclTr_TxtFade<TxtDisappear>>(p, fade);
  }
}

bool ZOR_PtclSysPhys_Text::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  style.Save(archive);
  SaveAll(archive, reserved, appearOff, disappearOff, appearOrder, disappearOrder, appearTime, disappearTime);
  WriteGlyphRecords(archive, glyphs);
  archive.Write(static_cast<uint32_t>(keyMap.size()));
  for (const auto& [key, rect] : keyMap) {
    archive.Write(key);
    archive.Write(rect.entry);
    archive.Write(rect.left);
    archive.Write(rect.right);
    archive.Write(rect.top);
    archive.Write(rect.bottom);
  }
  // Load reads an object at this place, so a text without a timeline writes a fresh one.
  if (timeline) {
    archive.WriteObject(*timeline);
  } else if (auto fresh = CreateByName<ZOR_Timing>(u"ZOR_RandomTimeLine")) {
    archive.WriteObject(*fresh);
  }
  return ZOR_PtclSysPhys_ConstPntGroup::Save(archive);
}

void ZOR_PtclSysPhys_Text::Load(TQ_IOF_Archive& archive, uint32_t version) {
  style.Load(archive);
  LoadRaw(archive, reserved, appearOff, disappearOff, appearOrder, disappearOrder);
  LoadChanged(archive, appearTime, disappearTime);
  ReadGlyphRecords(archive, glyphs);
  const uint32_t keys = archive.ReadCount(kMinKeyBytes);
  for (uint32_t i = 0; i < keys; ++i) {
    uint32_t key = 0;
    GlyphRect rect;
    archive.Read(key);
    SkipMarker(archive);  // the entry's int
    archive.Read(rect.left);
    archive.Read(rect.right);
    archive.Read(rect.top);
    archive.Read(rect.bottom);
    keyMap.emplace(key, rect);  // a key already there keeps its first rectangle
  }
  // BindOwnerNode hands over the timeline held at that moment, so it belongs after loading.
  timeline = TQ_SafePtr<ZOR_Timing>(archive.ReadObject<ZOR_Timing>());
  if (version < 2) {
    // The old "by visible point" order meant all together.
    if (appearOrder.value == kByVisiblePoint) appearOrder.value = kAllTogether;
    if (disappearOrder.value == kByVisiblePoint) disappearOrder.value = kAllTogether;
  }
  ZOR_PtclSysPhys_ConstPntGroup::Load(archive, archive.ReadLevelHeader());
}

// ---- crawling text ----

ZOR_PtclSysPhys_CrawlingText::ZOR_PtclSysPhys_CrawlingText() {
  style.verticalAlign.value = 0;
  style.horizontalAlign.value = 0;
  speed.jitter.base.scale = 2.0f;
  speed.jitter.base.SetValue(100);
  speed.jitter.base.Recompute();
}

ParticleList ZOR_PtclSysPhys_CrawlingText::Step(const ParticleList* parents, float dt, ParticleBudget& budget) {
  if (!glyphs.empty()) {
    const ZOR_VGeom2D* shape = OriginShape();
    const float a = glyphs.front().width;
    extentU = shape ? shape->ExtentU(0) : 0.0f;
    const float l = extentU;
    // The offset that centres the text. With l = 100 and a = 40 it is 30: in mode 1 the text
    // appears from -40 to 30 and disappears from 30 to 100, in other modes it comes from 100 to 30
    // and leaves towards -40.
    const float c = (l - a) / 2;
    freeCrawl = !TimelineDriven();
    if (!freeCrawl) {
      const ZOR_Timing* line = ownerTiming->Current();
      const int32_t state = line ? line->GetState() : kStateVisible;
      const float v = line ? line->GetValue() : 1.0f;
      const bool forward = wrapMode == 1;
      switch (state) {
        case kStateHidden:
          crawlOffset = -a;
          break;
        case kStateAppearing:
          crawlOffset = forward ? -a + v * (c + a) : l + v * (c - l);
          break;
        case kStateDisappearing:
          crawlOffset = forward ? l + v * (c - l) : -a + v * (c + a);
          break;
        default:
          crawlOffset = c;
          break;
      }
    } else {
      const float s = DrawGraphedSpeed(speed);
      // 0 runs backwards and 1 forwards; other stored modes scale the run alike.
      crawlOffset += (2.0f * float(wrapMode) - 1.0f) * s * dt;
    }
  }
  // Comes last because the glyph transforms read the offset, length and crawl kind set above.
  return ZOR_PtclSysPhys_Points::Step(parents, dt, budget);
}

void ZOR_PtclSysPhys_CrawlingText::InitParticleFromPoint(PtclSysParticle& p, const GlyphPointRecord& glyph,
                                                         size_t index) {
  ZOR_PtclSysPhys_Text::InitParticleFromPoint(p, glyph, index);
  const GlyphPoint& point = glyph.points[index];
  // The transform gets the raw point and rebuilds the position from it, so the glyph offsets that
  // CreateParticles adds are overwritten once the shape yields a place.
  AttachTransform<PtclTr_CrawlingText>(p, *this, point.x, point.y, glyph.extra, point.scaleX, glyph.width);
}

bool PtclTr_CrawlingText::Apply(float, PtclSysParticle& p) {
  ZOR_VGeom2D* shape = text->OriginShape();
  const float l = text->extentU;
  // A shape of no length along u (or none) gives the text nowhere to run.
  if (!shape || !(l > 0)) return true;
  float e = text->crawlOffset + x;
  if (text->freeCrawl) {
    const float gap = text->gap.result;
    // With l = 100, a text 40 long and a gap of 20 the period is 120: e = 130 becomes -10 in both
    // branches, while e = -30 becomes -50 in mode 1 and 70 in the others. Taking the longer of
    // shape and text keeps a long text from overlapping itself as it comes round.
    const float period = gap + std::max(l, length);
    if (!(period > 0)) return true;
    // Mode 1 crawls forward and wraps by the sign of e; every other stored mode
    // (0 and any value the editor does not write) folds like mode 0, which keeps
    // e inside the shape's period whichever way the text runs.
    if (text->wrapMode == 1) {
      e = std::fmod(e, period) - gap;
    } else {
      const float folded = std::fmod(std::fabs(e), period);
      e = e < 0 ? period - folded - gap : folded - gap;
    }
  }
  Vec3 at{}, t{};
  if (!shape->PointAt(e / l, 0, at, &t)) return true;
  // The tangent turned by a quarter, (1, 0) giving (0, -1). The point stands off the curve along
  // it by its height over the baseline.
  const Vec3 n{t.y, -t.x, 0};
  p.position = at + n * (y - baseline);
  const Vec3 axis{n.z, 0, -n.x};  // (0, 1, 0) x n
  // Rounding can push n.y just past 1 or -1, where acos gives NaN.
  const float dot = std::clamp(n.y, -1.0f, 1.0f);
  // The cross product shrinks to nothing when n lies along the y axis and then gives no axis to
  // turn about: +y needs no turn, -y a half turn.
  if (axis.x * axis.x + axis.y * axis.y + axis.z * axis.z < 1e-6f) {
    // The half turn for a normal opposite +y, made once, not per glyph and step.
    static const Matrix kHalfTurn = MatrixRotationAxis({0, 0, -1}, 3.1415927f);
    if (dot < 0) p.rotation = Product(p.rotation, kHalfTurn);
  } else {
    p.rotation = Product(p.rotation, MatrixRotationAxis(axis, std::acos(dot)));
  }
  if (width > 0) {
    // The part of the glyph left to draw, as fractions of its width. With width 10 and l = 100, e
    // = -4 gives 0.4..1, e = 95 gives 0..0.5, and e = -15 gives 1..1, an empty quad.
    p.lineValues[2] = std::min(1.0f, std::max(-e, 0.0f) / width);
    p.lineValues[3] = std::min(1.0f, std::max(l - e, 0.0f) / width);
  } else {
    const bool inside = e >= 0 && e <= l;
    p.lineValues[2] = inside ? 0.0f : 1.0f;
    p.lineValues[3] = 1.0f;
  }
  return true;
}

bool ZOR_PtclSysPhys_CrawlingText::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(int32_t{2});
  speed.Save(archive);
  archive.Write(wrapMode);
  gap.Save(archive);
  return ZOR_PtclSysPhys_Text::Save(archive);
}

void ZOR_PtclSysPhys_CrawlingText::Load(TQ_IOF_Archive& archive, uint32_t) {
  SkipMarker(archive);
  speed.Load(archive);
  archive.Read(wrapMode);
  gap.LoadNotifying(archive);
  ZOR_PtclSysPhys_Text::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
