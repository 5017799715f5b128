#pragma once
// Generators whose sprites fly out of their position as origins: each origin
// lives a while and changes by the motions its kind gives it.
#include <array>
#include <cstdint>
#include <vector>

#include "core/composite/media_direction.h"
#include "core/composite/media_speed_param.h"
#include "scene/generators/static_generator.h"

namespace zor {

struct ParticleOrigin;

// One motion of an origin: a function with its two parameters.
struct ParticleMotion {
  using Function = void (*)(ParticleOrigin& origin, float dt, const ParticleMotion& motion);

  // position += velocity dt + acceleration dt^2 / 2; velocity += acceleration dt.
  static void Integrate(ParticleOrigin& origin, float dt, const ParticleMotion& motion);
  // size += p0 dt.
  static void AccumulateRate(ParticleOrigin& origin, float dt, const ParticleMotion& motion);
  // alpha += p0 dt while life > p1.
  static void FadeInAboveLife(ParticleOrigin& origin, float dt, const ParticleMotion& motion);
  // alpha -= p0 dt while life < p1.
  static void FadeOutBelowLife(ParticleOrigin& origin, float dt, const ParticleMotion& motion);
  // Both axes turned about the view axis by p0 dt degrees.
  static void SpinAxes(ParticleOrigin& origin, float dt, const ParticleMotion& motion);

  Function function = nullptr;
  float p0 = 0.0f;
  float p1 = 0.0f;
};

struct ParticleOrigin {
  static constexpr size_t kMaxMotions = 5;

  void AddMotion(ParticleMotion::Function function, float p0 = 0.0f, float p1 = 0.0f);

  float life = 0.0f;  // seconds left; the origin dies below 0
  Vec3 position;
  Vec3 velocity;
  Vec3 acceleration;
  Vec3 axisU;  // the half axes of the origin's sprite
  Vec3 axisV;
  float size = 100.0f;
  float alpha = 1.0f;
  std::array<ParticleMotion, kMaxMotions> motions{};  // applied in order every step
  uint32_t motionCount = 0;
};

class TQ_ParticleOriginGenerator : public TQ_StaticGenerator {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_ParticleOriginGenerator";
  static constexpr uint32_t kVersion = 2;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 has no half width (origins fly exactly along the direction).
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // Its own clock, then StepOrigins.
  void Update(float t, TQ_ParticlesObj& object) override;
  // A new origin at the position, flying into the sector at 100 pixels per
  // second, without motions.
  virtual ParticleOrigin NewOrigin();

  // Ages and moves the origins, drops those whose life fell below 0, and
  // makes origin rate x visibility new ones per second. While the object is
  // hidden the time owed keeps growing, so its origins appear at once when
  // it shows again.
  void StepOrigins(float dt);
  float OriginClock(float t);

  UINTSclaleTo<float> originLifetime;  // seconds
  MediaParamT<uint32_t> originRate;    // per second at full visibility
  MediaParamT<uint32_t> originParameter;
  MediaSector direction;
  MediaSpeedParam originTimeScale;
  std::vector<ParticleOrigin> origins;
  float originAccumulator = 0.0f;  // seconds owed towards the next origin

 protected:
  TQ_ParticleOriginGenerator();
  TQ_ParticleOriginGenerator(const TQ_ParticleOriginGenerator& source);
};

}  // namespace zor
