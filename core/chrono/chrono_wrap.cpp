/*
 * Builds a default control and sends it down the same path as any later replacement.
 */
#include "core/chrono/chrono_wrap.h"

namespace zor {

ZOR_SmartChronoCtrl::ZOR_SmartChronoCtrl() : MediaParamT(TQ_SafePtr<ZOR_ChronoCtrl>()) {
  SetAndRegister(TQ_SafePtr<ZOR_ChronoCtrl>(std::make_unique<ZOR_Chrono_Default>()));
}

void ZOR_SmartChronoCtrl::SetAndRegister(const TQ_SafePtr<ZOR_ChronoCtrl>& holder) {
  SetValue(holder);
  // With no clock installed, the control is held but not registered here.
  if (ChronoClock* clock = CurrentChronoClock()) clock->Register(holder);
}

}  // namespace zor
