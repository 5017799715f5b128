#pragma once
// A control that draws exactly one textured quad at its placement instead of
// a cloud of particles. Kinds decide how the quad moves and fades.
#include <cstdint>
#include <string_view>

#include "core/composite/media_quad.h"
#include "particles/presets/engine/particle_system_ctrl.h"

namespace zor {

class ZOR_SingleParticle : public ZOR_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_SingleParticle";
  static constexpr uint32_t kVersion = 1;

  // The "ZOR_SingleParticle" level, then the control's.
  bool Save(TQ_IOF_Archive& archive) const override;
  // One quad buffer of one quad, written at once.
  void Attach(ZOR_ParticleSystemMech& mech) override;
  // The placement into quad buffer 0 (vertices 0 to 3 = corners 1, 0, 3, 2)
  // with the first frame set's texture coordinates. Kinds call it whenever
  // their placement or picture changes; nothing without a buffer.
  virtual void WriteQuad();

  // Corner 0 top left, 1 bottom left, 2 top right, 3 bottom right, in pixels.
  MediaQuad placement;

 protected:
  ZOR_SingleParticle() = default;
  ZOR_SingleParticle(const ZOR_SingleParticle& source);

  // The placement's level: the header is read and its version not looked
  // at, then the 12 floats; then the control's level.
  void LoadSingleLevels(TQ_IOF_Archive& archive);
};

}  // namespace zor
