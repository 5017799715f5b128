#pragma once
// The base of every sprite generator: a clock, emission settings, a list of
// emission points and a list of live particles. Its render object
// (TQ_ParticlesObj) owns a copy and calls Update and Render every frame.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/composite/media_speed_param.h"
#include "core/params/scaled_number.h"
#include "player/show/scene_object.h"
#include "scene/generators/particle.h"
#include "scene/generators/per_second_counter.h"

namespace zor {

class TQ_2D_Light;
class TQ_ParticlesObj;

class TQ_ParticleGenerator : public TQ_ABObj_Constructor {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_ParticleGenerator";
  static constexpr uint32_t kVersion = 3;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 2 adds the emission points, version 3 the emission settings
  // (older streams take lifetime 20, rate 30 and the rest 0). A point read
  // has its previous position at the origin.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // A TQ_ParticlesObj over a copy of this generator.
  std::unique_ptr<TQ_ABObj> CreateRenderObject() const override;

  virtual void Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) = 0;
  // The clock, then both lists stepped; it emits nothing.
  virtual void Update(float t, TQ_ParticlesObj& object);
  // Resolves what drawing needs and sizes the object's rows; runs once when
  // the render object is made.
  virtual void BuildGeometry(TQ_ParticlesObj& object) = 0;
  // True when the generator blends with the picture drawn so far: it then
  // draws the whole picture itself.
  virtual bool NeedsBackground() const { return false; }
  // Has the device take, before the first Render, the targets Render draws
  // into (SlideDrawItem::PrepareAhead); most generators draw into none.
  virtual void PrepareAhead() {}
  // Whether Render moves nothing on (SlideDrawItem::CanRehearse).
  virtual bool CanRehearse() const { return false; }
  // Gives a particle born at an emission point its processes: it fades out
  // over the lifetime, flying at a random speed up to `speed`.
  virtual void SetupParticle(Particle& born, const Particle& emitter);
  virtual std::unique_ptr<TQ_ParticleGenerator> Clone() const = 0;

  // The particles due at generator time T, spread evenly strictly between
  // each emission point's previous position and its position.
  void EmitBetween(float T);
  // One step of the generator clock to local time t: the step.
  float StepClock(float t);
  // The current timeline's visibility, 0 hidden to 1 shown.
  float Visibility() const;

  UINTSclaleTo<float> lifetime;  // seconds a particle of the default set lives
  PerSecondCounter emissionRate;  // per second and emission point
  UINTSclaleTo<float> sizeFactor;
  UINTSclaleTo<float> speed;  // largest initial speed, pixels per second
  MediaParamT<int32_t> emissionSwitch{0};
  MediaSpeedParam timeScale;
  ParticleList emissionPoints;
  ParticleList particles;

 protected:
  TQ_ParticleGenerator();
  TQ_ParticleGenerator(const TQ_ParticleGenerator& source);
};

// Scale, offset and value of a scaled number, its result recomputed.
void InitScaled(UINTSclaleTo<float>& number, uint32_t value, float scale, float offset = 0.0f);

}  // namespace zor
