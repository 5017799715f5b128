/*
 * Holds one replaceable emission figure and keeps the listener connections matched to it. Loading
 * and sector construction both go through SetFigure, so they share its notification and
 * reconnection.
 */
#include "geom2d/figures/custom_figure.h"

#include "core/io/archive.h"
#include "geom2d/held_object.h"

namespace zor {

ZOR_CustomFigure::ZOR_CustomFigure() {
  AssignValue(TQ_SafePtr<ZOR_VFigure>(ZOR_VFigure::CreateByClassName("ZOR_VFigure_Rect").release()));
}

void ZOR_CustomFigure::SetFigure(const TQ_SafePtr<ZOR_VFigure>& holder, MediaControl* sender) {
  // Compares figure pointers, not contents: setting the same object again notifies nobody but
  // still rebuilds the connections.
  if (holder.Get() != Figure()) {
    value = holder;
    NotifyListeners(sender);
  }
  // Cleared before connecting, so repeated calls do not pile up connections.
  connections.Clear();
  if (Figure()) Figure()->ConnectParamCallbacks(connections);
}

void ZOR_CustomFigure::SetSector(int32_t, uint32_t direction, uint32_t opening, uint32_t outerRadius) {
  // The sector is filled in before SetFigure, so listeners see finished values.
  auto sector = std::make_unique<ZOR_VFigure_Sector>();
  sector->innerRadius.AssignValue(0);
  sector->outerRadius.AssignValue(outerRadius);
  sector->opening.AssignValue(opening);
  sector->direction.SetValue(direction);
  SetFigure(TQ_SafePtr<ZOR_VFigure>(sector.release()), nullptr);
}

void ZOR_CustomFigure::Load(TQ_IOF_Archive& archive) {
  SetFigure(TQ_SafePtr<ZOR_VFigure>(archive.ReadObject<ZOR_VFigure>().release()), nullptr);
}

void ZOR_CustomFigure::Save(TQ_IOF_Archive& archive) const {
  SaveHeldOr<ZOR_VFigure_Rect>(archive, Figure());
}

}  // namespace zor
