#pragma once
// Where particles are born: emitter geometries that make a number of new
// particles at their birth positions. Their parameters are members of the
// owning system, which stores them.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/composite/media_quad.h"
#include "core/math/types.h"
#include "core/params/undo_ctrl.h"
#include "core/safe_ptr.h"
#include "particles/presets/engine/ctrl_particle.h"

namespace zor {

class ZOR_ImetterGeom {
 public:
  virtual ~ZOR_ImetterGeom() = default;
  // n new particles (none for n <= 0), each in its own holder, drawing the
  // shared generator in the order of the kind.
  virtual CtrlParticleList Emit(int32_t n) = 0;

 protected:
  // n particles made by `place`, called once per particle for its position,
  // each in one allocation with its holder: stepping and drawing reach every
  // record through its holder.
  template <class Place>
  static CtrlParticleList Make(int32_t n, Place&& place) {
    CtrlParticleList list;
    list.Reserve(size_t(std::max(n, 0)));
    for (int32_t i = 0; i < n; ++i) list.PushBack(TQ_SafePtr<CtrlParticle>::Make(place()));
    return list;
  }
};

class ZOR_PointImitter : public ZOR_ImetterGeom {
 public:
  CtrlParticleList Emit(int32_t n) override;

  MediaParamT<Vec3> point;
};

// Uniformly over the rectangle from corner 0 (top left) to corner 3 (bottom
// right): y drawn first, then x; z is 0.
class ZOR_RectImitter final : public ZOR_ImetterGeom {
 public:
  CtrlParticleList Emit(int32_t n) override;

  MediaQuad rect;
};

// Within the circle around the point: a radius drawn first, then an angle.
class ZOR_CircleImitter final : public ZOR_PointImitter {
 public:
  CtrlParticleList Emit(int32_t n) override;

  float diameter = 0.0f;
};

// Within the sector of `width` degrees around `direction` (counter-clockwise
// from +x on the screen), up to `radius` pixels from the point: a distance
// drawn first, then an angle.
class ZOR_SectorImitter final : public ZOR_PointImitter {
 public:
  CtrlParticleList Emit(int32_t n) override;

  MediaParamT<uint32_t> direction;
  MediaParamT<uint32_t> width;
  MediaParamT<uint32_t> radius;
};

class IPR_ArrayPtclDeath;

// The places of a position-array emitter, shared with the death routines of
// its particles so that a slot comes back whenever its particle goes, even
// after the emitter itself.
struct PositionSlots {
  struct Slot {
    Vec3 position;
    const IPR_ArrayPtclDeath* death = nullptr;
  };
  std::vector<Slot> positions;
  std::vector<int32_t> free;
};

// One particle per free place, places chosen at random; a place is free
// again when its particle is released, whatever ended its life.
class ZOR_PosArrImitter final : public ZOR_ImetterGeom {
 public:
  CtrlParticleList Emit(int32_t n) override;

  TQ_SafePtr<PositionSlots> slots{new PositionSlots};
};

// Marks its particle's place as taken; never ends the particle.
class IPR_ArrayPtclDeath final : public InnerParticleRoutine {
 public:
  IPR_ArrayPtclDeath(int32_t slot, const TQ_SafePtr<PositionSlots>& slots) : slot(slot), slots(slots) {}
  ~IPR_ArrayPtclDeath() override;
  bool Apply(float, CtrlParticle&) override { return true; }

  int32_t slot;
  TQ_SafePtr<PositionSlots> slots;
};

}  // namespace zor
