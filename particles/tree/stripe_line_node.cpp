/*
 * Turns the point chains grown by a curve physics into coloured bands. Update steps the curves,
 * rebuilds stripePaths from them and then runs the picture node's update; WriteSprites later reads
 * nothing but those paths and the node's colour. For each stripe BuildStripeFrame settles how
 * chain points reach world space, and BuildStripePath cuts the chain to its visible window,
 * colours it and prepares the offsetter that the bands are made from. Chain points run along x,
 * with 0 to 1 as the full line, and y is the sideways swing. Saving and loading walk the same
 * levels in the same order.
 */
#include "particles/tree/stripe_line_node.h"

#include <algorithm>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/math/transform.h"
#include "particles/tree/band_mesh.h"
#include "particles/tree/line_mesh.h"
#include "particles/tree/render_buffer.h"

namespace zor {

// How one stripe's points are placed. In mode 0 `m` does all the work and `shape` stays null; in
// modes 1 and 2 `shape` is set, `m` belongs to the particle that places it, and one of `u` and `v`
// is held fixed while the line runs along the other.
struct ZOR_PtclSysNode_StripeLine::Frame {
  Matrix m;
  int32_t mode = 0;
  ZOR_VGeom2D* shape = nullptr;
  float u = 0, v = 0;
  // Where a point lies that the shape answers without writing it (the
  // sphere's): its centre, about which all its points lie.
  Vec3 unwritten;
};

// The paths copy positions and colours out of the chains, so they must be rebuilt after the curve
// step. A stripe attached after the rebuild gets its path at the next one.
uint32_t ZOR_PtclSysNode_StripeLine::Update(float dt, const ParticleList* parents) {
  if (ZOR_PtclSysPhys_Curves* curve = GetCurvePhysics()) curve->Step(parents, dt, Budget());
  RebuildStripePaths();
  return ZOR_PtclSysNode_Picture::Update(dt, parents);
}

void ZOR_PtclSysNode_StripeLine::AttachBorn(const TQ_SafePtr<PtclSysParticle>& particle) {
  AttachTransforms(*particle);
  ZOR_PtclSysPhys_Curves* curve = GetCurvePhysics();
  if (!curve) return;
  born_.assign(1, particle);
  // The owners answered are dropped: they get no node transforms and no children.
  curve->CreateParticles(&born_, Budget());
  // Otherwise the list would hold on to the newborn particle until the next birth.
  born_.clear();
}

// Needs a stripe with an owner and a curve physics; RebuildStripePaths checks both before calling.
ZOR_PtclSysNode_StripeLine::Frame ZOR_PtclSysNode_StripeLine::BuildStripeFrame(const StripeEntry& stripe) const {
  Frame f;
  const PtclSysParticle& owner = *stripe.owner;
  const PtclSysParticle* q = owner.Parent();
  ZOR_VGeom2D* shape = Parent() ? Parent()->GetOrigin() : nullptr;
  // A parent shape without uv mapping forces mode 0, whatever shapeMode says.
  const int32_t wanted = shape && shape->HasUVMapping() ? shapeMode.value : 0;
  // Laid along the shape only with the parent's parent to place it by; any
  // mode other than 1 and 2 places the line as mode 0 does.
  const PtclSysParticle* shaped = q ? q->Parent() : nullptr;
  const PtclSysParticle* placing = shaped ? shaped->Parent() : nullptr;
  if ((wanted == 1 || wanted == 2) && placing) {
    f.mode = wanted;
    f.shape = shape;
    f.m = placing->GetWorldMatrix();
    f.u = shaped->shapeCoords.x;
    f.v = shaped->shapeCoords.y;
    shape->GetCentre(f.unwritten);
    return f;
  }
  f.m = owner.GetWorldMatrix();
  const float l = DrawGraphed(GetCurvePhysics()->lineLength, 0);
  f.m = MatrixScaling(l, l, l) * f.m;
  // With growMode 0 the size factor stretches the whole line: at 0.5 it is drawn complete but half
  // as long. With growMode 1 the factor moves the window in BuildStripePath instead, so it must
  // not scale here as well.
  if (growMode.value == 0 && q) f.m = MatrixScaling(q->sizeFactors.x, 1, 1) * f.m;
  return f;
}

Vec3 ZOR_PtclSysNode_StripeLine::TransformPathPoint(const Frame& f, const Vec3& p) const {
  if (f.mode == 0) return Vec3TransformCoord(p, f.m);
  // The point's x replaces the coordinate that the line runs along: x = 0.25 in mode 1 gives
  // (0.25, v), in mode 2 (u, 0.25).
  const Vec2 uv = f.mode == 1 ? Vec2{p.x, f.v} : Vec2{f.u, p.x};
  Vec3 point = f.unwritten, direction, tangent;
  // `point` starts as the centre because the call may succeed without writing it. Where the shape
  // has no such point, the chain point goes through the matrix as in mode 0.
  if (!f.shape->PointAt(uv.x, uv.y, point, &direction)) return Vec3TransformCoord(p, f.m);
  if (!f.shape->TangentAt(point, uv, tangent)) tangent = {1, 0, 0};
  if (f.mode == 1) {
    // The tangent turned by a quarter in the xy plane: (1, 0, 0) becomes (0, 1, 0). In mode 1 the
    // swing goes across the tangent, in mode 2 along it, scaled by the shape's extent there.
    const Vec3 n{-tangent.y, tangent.x, 0};
    return Vec3TransformCoord(point + n * (p.y * f.shape->ExtentU(f.v)), f.m);
  }
  return Vec3TransformCoord(point + tangent * (p.y * f.shape->ExtentVAt(f.u)), f.m);
}

void ZOR_PtclSysNode_StripeLine::RebuildStripePaths() {
  stripePaths.clear();
  const ZOR_PtclSysPhys_Curves* curve = GetCurvePhysics();
  if (!curve) return;
  for (const StripeEntry& stripe : curve->stripes) {
    // The node particle the stripe belongs to is its owner's parent.
    const PtclSysParticle* q = stripe.owner ? stripe.owner->Parent() : nullptr;
    // A skipped stripe leaves no entry, so indices in stripePaths need not match those in the
    // curve's stripes.
    if (!q || !stripe.chain) continue;
    const Frame frame = BuildStripeFrame(stripe);
    const PtclSysParticle* qp = q->Parent();
    const float alpha = std::min(1.0f, qp ? q->alpha * qp->GetWorldAlpha() : q->alpha);
    stripePaths.emplace_back();
    BuildStripePath(stripePaths.back(), *stripe.chain, frame, q->colour, alpha, q->sizeFactors);
  }
}

// Expects the chain in rising x, since the walk stops at the first point past the window. `s`
// holds the node particle's size factors: x drives the window when growMode is 1, y scales the
// width.
void ZOR_PtclSysNode_StripeLine::BuildStripePath(StripePath& path, const ZOR_PtclSysPhys_Points& chain,
                                                 const Frame& frame, const Vec3& rgb, float alpha,
                                                 const Vec3& s) const {
  const ZOR_PtclSysPhys_Curves& curve = *GetCurvePhysics();
  // The window's length as a part of the line. On a shape a drawn length of 30 gives 0.3.
  const float visible = shapeMode.value == 0 ? 1.0f : DrawGraphed(curve.lineLength, 0) / 100;
  float start = 0, end = 1;
  // The window's end follows the size factor and its start trails by `visible`. With 0.3 visible,
  // a factor of 0.5 shows 0.2 to 0.5, and 1.1 shows 0.8 to 1 after clamping. At 1.3 or more the
  // window is empty and the line has run out.
  if (growMode.value == 1) {
    end = s.x;
    start = s.x - visible;
  }
  start = std::max(0.0f, start);
  end = std::min(1.0f, end);
  // An empty window (or one that is no number) shows nothing.
  if (!(end > start)) return;
  const float k = 1 / (end - start);
  float widest = 0;
  const auto push = [&](const Vec3& q) {
    // Position within the window, so the opacity and width graphs span the visible part and not
    // the whole line: in a window of 0.2 to 0.5, x = 0.35 reads them at 0.5.
    const float at = (q.x - start) * k;
    StripePathPoint point{TransformPathPoint(frame, q), rgb.x, rgb.y, rgb.z,
                          alpha * DrawGraphed(curve.lineOpacity, at), DrawGraphed(curve.lineWidth, at) * s.y};
    widest = std::max(widest, point.width);
    path.points.push_back(point);
  };
  const auto between = [](const Vec3& a, const Vec3& b, float x) {
    // Two points with the same x would divide by zero; the first of them is taken then.
    const float span = b.x - a.x;
    return a + (b - a) * (span != 0 ? (x - a.x) / span : 0.0f);
  };
  Vec3 previous;
  bool hasPrevious = false;
  for (const TQ_SafePtr<PtclSysParticle>& point : chain.particles) {
    const Vec3 q = point->GetWorldPosition();
    if (q.x < start) {
      previous = q;
      hasPrevious = true;
      continue;
    }
    // Cuts the line exactly at the window's start. A window of 0.2 to 0.25 between points at 0.1
    // and 0.3 still gives two points: this cut, then the one at the end below.
    if (path.points.empty() && hasPrevious) push(between(previous, q, start));
    if (q.x > end) {
      if (!path.points.empty()) push(between(hasPrevious ? previous : q, q, end));
      break;
    }
    push(q);
    previous = q;
    hasPrevious = true;
  }
  // A path this short keeps its null offsetter, which is how WriteSprites knows to pass over it.
  if (path.points.size() < 2) return;
  path.offsetter = TQ_SafePtr<ZOR_StraightSkeletonOffset>(new ZOR_StraightSkeletonOffset);
  path.offsetter->SetPoints(uint32_t(path.points.size()), [&path](uint32_t i) { return path.points[i].position; });
  // Gets the largest full width, which no half width handed out in WriteSprites exceeds.
  path.offsetter->Compute(widest);
}

void ZOR_PtclSysNode_StripeLine::WriteSprites(PtclSysRenderBuffer& buffer) {
  BandWriter bands(buffer, band_scratch_);
  const uint32_t rgb = colour.colour.value;
  // The node's colour keeps red in its low byte, while the vertex colour packed below has blue
  // there. 0x0080FF gives red 1, green about 0.5 and blue 0.
  const float cr = float(rgb & 0xFF) / 255, cg = float((rgb >> 8) & 0xFF) / 255, cb = float((rgb >> 16) & 0xFF) / 255;
  const float ct = float(colour.transparency.Alpha()) / 255;
  for (const StripePath& path : stripePaths) {
    if (!path.offsetter) continue;
    // `i` is the index the offsetter was given in SetPoints, so path.points must not change
    // between the rebuild and this call.
    bands.Append(*path.offsetter, [&](uint32_t i, float& halfWidth, uint32_t& argb) {
      const StripePathPoint& p = path.points[i];
      halfWidth = 0.5f * p.width;
      argb = UnitChannelByte(ct * p.alpha) << 24 | UnitChannelByte(cr * p.r) << 16 | UnitChannelByte(cg * p.g) << 8 |
             UnitChannelByte(cb * p.b);
    });
  }
}

bool ZOR_PtclSysNode_StripeLine::SaveStripeLevels(TQ_IOF_Archive& archive, std::u16string_view kind,
                                                  uint32_t version) const {
  archive.WriteLevelHeader(kind, version);
  // The physics lies between the kind's header and this level's, and LoadStripeLevels reads it in
  // that place.
  GetCurvePhysics()->Save(archive);
  archive.WriteLevelHeader(kStoredName, kVersion);
  growMode.Save(archive);
  shapeMode.Save(archive);
  return ZOR_PtclSysNodePic_TexDynamic::Save(archive);
}

// Starts after the kind's own header, which the caller has already read. Fields newer than the
// stored version are not in the archive and keep their present values.
void ZOR_PtclSysNode_StripeLine::LoadStripeLevels(TQ_IOF_Archive& archive) {
  LoadCurvePhysics(archive, archive.ReadLevelHeader());
  const uint32_t version = archive.ReadLevelHeader();
  if (version >= 2) growMode.LoadRaw(archive);
  if (version >= 3) shapeMode.LoadRaw(archive);
  ZOR_PtclSysNodePic_TexDynamic::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
