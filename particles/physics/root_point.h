#pragma once
// The physics of every tree's root node: one root particle for the life of
// the tree, at a stored offset plus the origin offset the system is handed,
// with a fixed angle, a spin, and a scale and transparency shaped over time.
#include "core/chrono/chrono_wrap.h"
#include "core/colour/smart_alpha.h"
#include "core/math/vector.h"
#include "particles/tree/physics_base.h"

namespace zor {

class ZOR_PtclSysPhys_RootPnt final : public RootPointPhysics {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_RootPnt";
  static constexpr uint32_t kVersion = 3;

  // The root particle with its turn, scale and alpha transforms.
  ZOR_PtclSysPhys_RootPnt();

  Vec3 RootPosition() const override { return offset.value + originOffset; }
  // Places the root particle, then steps it; makes nothing.
  ParticleList Step(const ParticleList* parents, float dt, ParticleBudget& budget) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Versions 1 to 3: version 1 has no scale and transparency, version 2 has
  // them as plain values; an old angle counts the other way.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaParamT<Vec3> offset;
  ZOR_SmartAngle angle{0};
  MediaParamT<int32_t> spinDirection{0};  // the spin is reversed by 1
  UINTSclaleTo<float> spinRate{0, 0.0069813174f};  // 0.4 degree a second per unit
  ChronoWrap<UINTSclaleTo<float>> scale{100u, 0.01f};
  ChronoWrap<ZOR_SmartAlpha> transparency;
};

}  // namespace zor
