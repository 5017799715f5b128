/*
 * Keeps a line and its perpendicular as equations in texture coordinates and hands them to the
 * shader. UpdateEquations derives both from the centre and lineDirection for one view size;
 * SetLineParams later sends whatever it last left. A change of centre, angle or view therefore
 * shows in "Ln" and "Lt" only after another update.
 */
#include "fx/base/line_based.h"

#include <cmath>

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "player/device/quad_rect.h"
#include "player/render/slide_renderer.h"

namespace zor {
namespace {

// The line through a and b as (a, b, c), its normal as long as b - a.
std::array<float, 3> RawLineThrough(Vec2 a, Vec2 b) {
  return {a.y - b.y, b.x - a.x, a.x * b.y - a.y * b.x};
}

// The same scaled to a unit normal.
std::array<float, 3> LineThrough(Vec2 a, Vec2 b) {
  const auto [la, lb, lc] = RawLineThrough(a, b);
  const float length = DivisorSize(std::sqrt(la * la + lb * lb));
  return {la / length, lb / length, lc / length};
}

}  // namespace

TQ_LineBased::TQ_LineBased(const TQ_LineBased& source)
    : TQ_CentralBased(source), line(source.line), perpendicular(source.perpendicular) {
  lineDirection.CopyFrom(source.lineDirection);
}

void TQ_LineBased::Load(TQ_IOF_Archive& archive, uint32_t version) {
  lineDirection.LoadRaw(archive);
  lineDirection.Recompute();
  // This level's own version is passed on, because Save puts no level header between the angle and
  // the centre.
  TQ_CentralBased::Load(archive, version);
}

bool TQ_LineBased::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  lineDirection.Save(archive);
  return SaveCentreAndBase(archive);
}

void TQ_LineBased::CreateDeviceObjects(const TextureRef& mask) {
  TQ_CentralBased::CreateDeviceObjects(mask);
  UpdateLine(DocumentViewSize());
}

void TQ_LineBased::UpdateLine(Vec2 view) { UpdateEquations(view, false); }

void TQ_LineBased::UpdateLineFromCenter(Vec2 view) { UpdateEquations(view, true); }

void TQ_LineBased::UpdateEquations(Vec2 view, bool rawPerpendicular) {
  const Vec3 p = mode.value == kOverPicture ? centre.value : OffsetCentre();
  const Vec4& d = lineDirection.direction;
  const Vec4& n = lineDirection.normal;
  // The angle counts with y upward: the y of both vectors is subtracted.
  const Vec2 a{p.x / view.x, p.y / view.y};
  // With a 200 x 100 view, centre (100, 50) and direction (1, 0), a is (0.5, 0.5) and b is (0.505,
  // 0.5), so line becomes (0, 1, -0.5), that is v - 0.5. Neither side of the view may be 0.
  const Vec2 b{(p.x + d.x) / view.x, (p.y - d.y) / view.y};
  const Vec2 c{(p.x + n.x) / view.x, (p.y - n.y) / view.y};
  line = LineThrough(a, b);
  perpendicular = rawPerpendicular ? RawLineThrough(a, c) : LineThrough(a, c);
}

void TQ_LineBased::SetLineParams(TQ_2D_Light& renderer) {
  SetCenterParam(renderer);
  effect->SetFloatArray("Ln", line.data(), 3);
  effect->SetFloatArray("Lt", perpendicular.data(), 3);
  const Vec2 view = ViewSize(renderer);
  const Vec4& d = lineDirection.direction;
  const Vec4& n = lineDirection.normal;
  // Dividing by the view before normalising keeps the direction right on a view that is not
  // square. "t" takes the normal and "n" the direction along the line.
  const Vec2 t = Vec2Normalize({n.x / view.x, -n.y / view.y});
  const Vec2 along = Vec2Normalize({d.x / view.x, -d.y / view.y});
  const float tv[2] = {t.x, t.y}, nv[2] = {along.x, along.y};
  effect->SetFloatArray("t", tv, 2);
  effect->SetFloatArray("n", nv, 2);
}

}  // namespace zor
