/*
 * Registers the emitter and source classes as ZOR_IOF_Item types, after the particle physics
 * classes, in one call that keeps no state of its own here.
 */
#include "particles/physics/source_classes.h"

#include "core/io/registry.h"
#include "particles/physics/circular_emitter.h"
#include "particles/physics/field_emitter.h"
#include "particles/physics/group_source.h"
#include "particles/physics/line_emitters.h"
#include "particles/physics/physics_classes.h"
#include "particles/physics/point_emitter.h"
#include "particles/physics/point_source.h"
#include "particles/physics/rect_emitter.h"
#include "particles/physics/sector_emitter.h"
#include "particles/physics/stream_emitter.h"
#include "particles/physics/swarm_source.h"
#include "particles/physics/trace_source.h"

namespace zor {

void RegisterParticleSourceClasses() {
  RegisterParticlePhysicsClasses();
  // The emitters' shared base, ZOR_PSGeometry_Emitter, has a stored name but no line in this list:
  // the sector and stream emitters read its level by calling its Load directly after their own
  // fields. A new concrete kind needs its include above and a line here.
  RegisterStoredClass<ZOR_PSGeomEmit_Point, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PSGeomEmit_Circular, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PSGeomEmit_Sector, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PSGeomEmit_Rect, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PSGeomEmit_Field, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PSGeomEmit_Stream, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PSGeomEmit_Line, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PSGeomEmit_Path, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PSGeometry_Point, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PSGeometry_Trace, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PSGeometry_Swarm, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PSSource_Group, ZOR_IOF_Item>();
}

}  // namespace zor
