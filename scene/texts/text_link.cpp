/*
 * Stores, copies and hit-tests a text link and hands its mouse events to the shared link
 * functions. Both mouse handlers ask Answers first, so hovering and clicking agree on when and
 * where the link reacts. Load and Save must keep the same field order.
 */
#include "scene/texts/text_link.h"

#include "core/io/archive.h"
#include "core/math/transform.h"
#include "core/render_view.h"
#include "scene/texts/link_action.h"

namespace zor {

void TQ_TextLink::Load(TQ_IOF_Archive& archive, uint32_t) {
  targetSlide.LoadRaw(archive);
  // The base level's header must be consumed here, because LoadBody starts at its fields; the
  // version it returns is not used.
  archive.ReadLevelHeader();
  LoadBody(archive);
}

bool TQ_TextLink::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  targetSlide.Save(archive);
  return TQ_StaticText::Save(archive);
}

std::unique_ptr<ZOR_ParticleSystemCtrl> TQ_TextLink::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new TQ_TextLink(*this));
}

bool TQ_TextLink::HitTest(float x, float y) const {
  const RenderView* view = CurrentRenderView();
  if (!view) return false;
  const Vec3 p = Vec3TransformCoord({x, y, 0.0f}, view->InverseView());
  // The test takes corner 0 as the lower bound and corner 3 as the upper one on both axes.
  const Vec3& c0 = placement.corners[0].value;
  const Vec3& c3 = placement.corners[3].value;
  return c0.x <= p.x && p.x <= c3.x && c0.y <= p.y && p.y <= c3.y;
}

bool TQ_TextLink::Answers(int32_t x, int32_t y) const {
  return texts::LinkShown(Timeline()) && HitTest(float(x), float(y));
}

int32_t TQ_TextLink::OnMouseMove(int32_t x, int32_t y) { return texts::HoverLink(Answers(x, y)); }

void TQ_TextLink::OnClick(int32_t x, int32_t y) { texts::ClickLink(Answers(x, y), targetSlide.value); }

}  // namespace zor
