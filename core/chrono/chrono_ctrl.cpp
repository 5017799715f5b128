/*
 * Turns clock time into a factor: the window walk tells active from idle time, and the amplitude
 * graph shapes the active part. Save and Load keep one field order, so a change to either needs
 * the same change in the other.
 */
#include "core/chrono/chrono_ctrl.h"

#include "core/io/archive.h"
#include "core/io/registry.h"

namespace zor {
bool RegisterChronoClasses() {
  return RegisterStoredClass<ZOR_Chrono_Default, ZOR_ChronoCtrl>();
}

ZOR_Chrono_Default::ZOR_Chrono_Default() {
  amplitude.jitter.base.scale = 0.01f;
  amplitude.jitter.base.SetValue(100);
}

void ZOR_Chrono_Default::Load(TQ_IOF_Archive& archive, uint32_t) {
  enabled.LoadRaw(archive);
  activeLength.LoadRaw(archive);
  idleLength.LoadRaw(archive);
  amplitude.Load(archive);
  // Consumes the base-class header that Save writes last; left unread, it would be taken for the
  // start of whatever follows.
  archive.ReadLevelHeader();
}

bool ZOR_Chrono_Default::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  enabled.Save(archive);
  activeLength.Save(archive);
  idleLength.Save(archive);
  amplitude.Save(archive);
  archive.WriteLevelHeader(ZOR_ChronoCtrl::kStoredName, ZOR_ChronoCtrl::kVersion);
  return true;
}

float ZOR_Chrono_Default::Amplitude() const { return amplitude.jitter.base.result * amplitude.jitter.spread.result; }

float ZOR_Chrono_Default::Evaluate(float t) {
  if (enabled.value == 0) {
    windows_.Park(t);
    return 1.0f;
  }
  const ChronoWindows::Position at = windows_.Walk(t, activeLength.value, idleLength.value);
  switch (at.kind) {
    case ChronoWindows::Position::kInActive:
      // A graph value of 0.5 with an amplitude of 0.8 gives 0.4.
      return amplitude.graph.EvaluateFresh(at.progress) * Amplitude();
    case ChronoWindows::Position::kInIdle:
      return 0.0f;
    // Falls out to the neutral factor 1, as for a disabled control.
    case ChronoWindows::Position::kUnshaped:
      break;
  }
  return 1.0f;
}

}  // namespace zor
