#pragma once
// Shafts of light through a quadrilateral: a fixed number of rays, each a
// band from the top edge to the bottom edge that widens towards its end,
// fades in and out along its length, drifts sideways, brightens and dims
// over its life and is replaced when it dies. A ray is a particle: its x
// the place along the edges (0 to 1), random factor A its width, B its
// brightness.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/composite/media_quad.h"
#include "core/jitter/jitter_values.h"
#include "core/params/scaled_number.h"
#include "particles/presets/engine/particle_system_ctrl.h"

namespace zor {

class ParticleQuads;

class TQ_RayOfLight final : public ZOR_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_RayOfLight";
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kQuadsPerRay = 3;

  TQ_RayOfLight();

  // The same fields whatever the version.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // One quad buffer; a newly placed ray quad is a trapezoid 60 % as wide at
  // the top as at the bottom.
  void Attach(ZOR_ParticleSystemMech& mech) override;
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;
  // Tops the rays up to the count (at most the live-particle bound).
  CtrlParticleList Emit(float step) override;
  // Rays stepped twice per frame; three quads written per ray.
  void Update(float t) override;
  // The fade towards either end of the edges: u / fade near 0, (1 - u) /
  // fade near 1. Without a fade a ray is full inside the edges, dark outside.
  float EdgeFactor(float u) const;

  MediaQuad rayQuad;  // rays run from edge 2-0 to edge 3-1
  MediaParamT<uint32_t> rayCount;
  ZOR_JitterParam rayLife;   // seconds
  ZOR_JitterParam rayWidth;  // pixels at the start
  ZOR_JitterParam drift;     // fraction of the edge per second
  UINTSclaleTo<float> widening{0, 0.05f, 1.0f};  // end width over start width
  UINTSclaleTo<float> fadeIn{0, 0.01f};
  UINTSclaleTo<float> fadeOut{0, 0.01f};
  UINTSclaleTo<float> edgeFade{0, 0.005f};
  MediaParamT<int32_t> unused;

 private:
  TQ_RayOfLight(const TQ_RayOfLight& source);
  void WriteRays(ParticleQuads& buffer);
};

}  // namespace zor
