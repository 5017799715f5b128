#pragma once
// The emitter parameter that holds an emission figure, a 0 x 0 rectangle at first.
#include "core/params/undo_ctrl.h"
#include "core/safe_ptr.h"
#include "geom2d/figures/emission_figure.h"

namespace zor {

class ZOR_CustomFigure : public MediaParamT<TQ_SafePtr<ZOR_VFigure>> {
 public:
  ZOR_CustomFigure();
  ~ZOR_CustomFigure() override { connections.Clear(); }

  ZOR_VFigure* Figure() const { return value.Get(); }
  // Keeps the holder's figure when it differs from the current one and tells
  // the listeners with `sender`; then reconnects the figure's listeners.
  void SetFigure(const TQ_SafePtr<ZOR_VFigure>& holder, MediaControl* sender);
  // Installs a new sector figure: inner radius 0, the outer radius, the opening
  // and the direction, all in degrees. The first argument is not used.
  void SetSector(int32_t ignored, uint32_t direction, uint32_t opening, uint32_t outerRadius);
  void ConstructSector(uint32_t direction, uint32_t opening, uint32_t radius) {
    SetSector(0, direction, opening, radius);
  }

  // The figure as a complete object through the figure registry.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  OwningControlList connections;
};

}  // namespace zor
