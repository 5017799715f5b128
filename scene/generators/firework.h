#pragma once
// Bursts of bright stars flying out of one point, each trailing sparks that
// fade and grow; stars and sparks are drawn with a glow, through two layers
// laid onto the picture. Stars leave continuously on a continuous timeline,
// or all at once each time any other timeline makes the object appear.
#include <cstdint>

#include "scene/generators/origin_generator.h"

namespace zor {

class TQ_Firework : public TQ_ParticleOriginGenerator {
 public:
  void Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) override;
  // The origin clock; stars and sparks stepped, sparks emitted, stars
  // launched; the rows written.
  void Update(float t, TQ_ParticlesObj& object) override;
  void BuildGeometry(TQ_ParticlesObj& object) override;
  bool NeedsBackground() const override { return CanComposite(); }
  bool DrawsGlowLayers() const override { return true; }
  std::string_view EffectFamily() const override { return "GeneratorStars"; }
  // The processes of a star launched to fly `flightTime` seconds.
  virtual void SetupStar(Particle& star, float flightTime) = 0;

  void StepStars(float dt);
  // Rows 0 cores, 1 glows: stars, then sparks.
  void FillQuads(TQ_ParticlesObj& object);

  MediaParamT<uint32_t> starCount;   // per launch, or per half second when continuous
  MediaParamT<uint32_t> spriteSize;  // side of a core in pixels at size 1
  UINTSclaleTo<float> starSpeed;     // pixels per second
  UINTSclaleTo<float> glowScale;     // glows are this many times their core
  UINTSclaleTo<float> gravity;       // pixels per second squared downward; never stored
  uint8_t armed = 1;                 // the next appearance launches a batch
  float nextLaunch = 0.0f;           // clock time of the next continuous launch
  // Seconds a continuously launched star flies.
  static constexpr float kStarFlight = 0.5f;

 protected:
  TQ_Firework();
  TQ_Firework(const TQ_Firework& source) = default;

 private:
  void Launch(float flightTime);
};

class TQ_FireworkSimple final : public TQ_Firework {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_FireworkSimple";
  static constexpr uint32_t kVersion = 1;

  TQ_FireworkSimple() = default;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Star count, sprite size, star speed and glow scale, then the origin level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // A spark starts at the current visibility and fades out over the
  // lifetime while it grows by the size factor, flying at a random speed.
  void SetupParticle(Particle& born, const Particle& emitter) override;
  // The star dies after the flight time, flying at the star speed in a
  // random direction of a sphere seen from the side.
  void SetupStar(Particle& star, float flightTime) override;
  std::unique_ptr<TQ_ParticleGenerator> Clone() const override;

 private:
  TQ_FireworkSimple(const TQ_FireworkSimple& source) = default;
};

}  // namespace zor
