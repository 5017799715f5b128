/*
 * Stores, copies and hit-tests a text constructor that acts as a link, and hands its mouse events
 * to the shared link functions. Answers combines the timeline state with the hit test and serves
 * both mouse handlers. Load and Save must keep the same field order.
 */
#include "scene/texts/text_link_constructor.h"

#include "core/io/archive.h"
#include "player/document/view_settings.h"
#include "player/render/render_context.h"
#include "scene/texts/link_action.h"

namespace zor {

void TQ_TextLinkConstructor::Load(TQ_IOF_Archive& archive, uint32_t) {
  targetSlide.LoadRaw(archive);
  TQ_StaticTextConstructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_TextLinkConstructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  targetSlide.Save(archive);
  return TQ_StaticTextConstructor::Save(archive);
}

std::unique_ptr<TQ_ParticleSystemCtrl> TQ_TextLinkConstructor::Clone() const {
  return std::unique_ptr<TQ_ParticleSystemCtrl>(new TQ_TextLinkConstructor(*this));
}

bool TQ_TextLinkConstructor::HitTest(float x, float y) const {
  const DocViewSettings& view = CurrentViewSettings();
  const Vec3 p = ScreenToScenePoint(view, x * view.scaleX, y * view.scaleY, 0.0f);
  // The shift halves in whole numbers: a width of 101 gives 50, so at position x 200 the link
  // spans 150 to 250.
  const float w = float(WidthParam() >> 1), h = float(HeightParam() >> 1);
  const Vec3& c = position.value;
  return c.x - w <= p.x && p.x <= c.x + w && c.y - h <= p.y && p.y <= c.y + h;
}

bool TQ_TextLinkConstructor::Answers(int32_t x, int32_t y) const {
  // The state is tested first, so a hidden link never reaches the hit test.
  return TimelineState() != kStateHidden && HitTest(float(x), float(y));
}

int32_t TQ_TextLinkConstructor::OnMouseMove(int32_t x, int32_t y) { return texts::HoverLink(Answers(x, y)); }

void TQ_TextLinkConstructor::OnClick(int32_t x, int32_t y) { texts::ClickLink(Answers(x, y), targetSlide.value); }

}  // namespace zor
