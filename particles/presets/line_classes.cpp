/*
 * Registers the stored classes for lines, paths, traces and fields, all through the same
 * constructor policy, and then extends the control effect with the technique from the multiply
 * header. Both happen in one call, so the kinds and the technique become available together.
 */
#include "particles/presets/line_classes.h"

#include "core/io/registry.h"
#include "particles/presets/engine/control_effect.h"
#include "particles/presets/lines/field_ptcl_sys.h"
#include "particles/presets/lines/growing_line.h"
#include "particles/presets/lines/multiply_effect.h"
#include "particles/presets/lines/particle_path.h"
#include "particles/presets/lines/particle_trace.h"
#include "particles/presets/lines/sliding_line.h"
#include "particles/presets/lines/tears.h"
#include "particles/presets/lines/waving_line.h"
#include "platform/effects/effect_registry.h"

namespace zor {

void RegisterLineClasses() {
  RegisterStoredClass<ZOR_GrovingLine, TQ_ABObj_Constructor>();
  RegisterStoredClass<ZOR_SlidingLine, TQ_ABObj_Constructor>();
  RegisterStoredClass<ZOR_ShootingLine, TQ_ABObj_Constructor>();
  RegisterStoredClass<ZOR_Tears, TQ_ABObj_Constructor>();
  RegisterStoredClass<ZOR_WavingLine, TQ_ABObj_Constructor>();
  RegisterStoredClass<ZOR_ParticlePath, TQ_ABObj_Constructor>();
  RegisterStoredClass<ZOR_ParticleTrace, TQ_ABObj_Constructor>();
  RegisterStoredClass<ZOR_FieldPtclSys, TQ_ABObj_Constructor>();
  // Adds to an existing effect family and creates none of its own, so the order of the set-up
  // calls matters here.
  AddEffectTechniques(kControlEffectFamily, MultiplyTechnique());
}

}  // namespace zor
