#include "particles/presets/kinds/spray_presets.h"

namespace zor {

TQ_PtclFog::TQ_PtclFog() {
  // Set before reading, so the stored values are read into them.
  settings.spinSpeed.scale = 0.0005f;
  settings.spinSpeed.Recompute();
  particleSpeed.scale = 0.01f;
  particleSpeed.Recompute();
  births.rate.scale = 0.01f;
  births.rate.Recompute();
}

}  // namespace zor
