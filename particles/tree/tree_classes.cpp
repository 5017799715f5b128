/*
 * Pairs each stored class with the base it is registered under: scene objects with
 * TQ_ABObj_Constructor, nodes with ZOR_IOF_Item.
 */
#include "particles/tree/tree_classes.h"

#include "core/io/registry.h"
#include "particles/tree/blank_node.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/picture_node.h"
#include "particles/tree/sprite_effect.h"
#include "particles/tree/track_node.h"
#include "platform/effects/effect_registry.h"

namespace zor {

void RegisterParticleTreeClasses() {
  RegisterStoredClass<ZOR_PtclSys_Constructor, TQ_ABObj_Constructor>();
  RegisterStoredClass<ZOR_PtclSys_Builder, TQ_ABObj_Constructor>();
  RegisterStoredClass<ZOR_PtclSysNode_Root, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysNode_Emitter, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysNode_Picture, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysNode_Blank, ZOR_IOF_Item>();
  RegisterStoredClass<ZOR_PtclSysNode_Track, ZOR_IOF_Item>();
  // The id and family come from the picture node's own constants, so the effect is filed under the
  // same values the node declares.
  RegisterEffectFamily(ZOR_PtclSysNode_Picture::kEffectId, ZOR_PtclSysNode_Picture::kEffectFamily, SpriteEffect());
}

}  // namespace zor
