/*
 * Registers the physics kinds under their stored names, after the shapes, texture sources and tree
 * classes they are used with. A new kind that is to be read back by name needs its own entry here.
 */
#include "particles/physics/physics_classes.h"

#include "core/io/registry.h"
#include "geom2d/register_classes.h"
#include "particles/physics/fixed_spots.h"
#include "particles/physics/nest_physics.h"
#include "particles/physics/root_point.h"
#include "particles/physics/track_physics.h"
#include "particles/tree/tree_classes.h"
#include "player/document/texture_source.h"

namespace zor {

void RegisterParticlePhysicsClasses() {
  RegisterGeom2dClasses();
  RegisterTextureSources();
  RegisterParticleTreeClasses();
  RegisterStoredClass<ZOR_PtclSysPhys_RootPnt, ZOR_IOF_Item>();
  // Two names lead to this one class, so archives that use either of them can be read.
  RegisterStoredClass<ZOR_PtclSysPhys_ConstPntGroup, ZOR_IOF_Item>(
      {ZOR_PtclSysPhys_ConstPntGroup::kStoredName, ZOR_PtclSysPhys_ConstPntGroup::kOtherName});
  RegisterStoredClass<ZOR_PtclSysPhys_FixedSpots, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysPhys_Track, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysPhys_TrackPerspective, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysPhys_Swarm, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysPhys_Flow, ZOR_IOF_Item>();
}

}  // namespace zor
