#pragma once
// Per-particle behaviours: each process advances one particle by a frame
// step and answers whether the particle lives on. A particle's processes run
// in order every frame; they carry their own state, which a clone keeps.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/composite/media_quad.h"
#include "core/math/types.h"
#include "core/params/scaled_number.h"

namespace zor {

struct Particle;

class PProcess {
 public:
  virtual ~PProcess() = default;
  // Advances the particle by dt seconds; false: the particle must die.
  virtual bool Apply(float dt, Particle& particle) = 0;
  virtual std::unique_ptr<PProcess> Clone() const = 0;

  // Processes are born and die with the particles, thousands a second; their
  // memory is kept for the next ones instead of going back to the heap.
  static void* operator new(size_t size);
  static void operator delete(void* memory, size_t size);
};

template <class Derived>
class PProcessT : public PProcess {
 public:
  std::unique_ptr<PProcess> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

// Life rises at a constant rate; the particle dies when it reaches 1.
class PLifeConst final : public PProcessT<PLifeConst> {
 public:
  explicit PLifeConst(float rate_) : rate(rate_) {}
  bool Apply(float dt, Particle& particle) override;
  float rate;  // life per second
};

// Age in seconds; the particle dies once it is no longer below the limit.
class PAgeConst final : public PProcessT<PAgeConst> {
 public:
  explicit PAgeConst(float limit_) : limit(limit_) {}
  bool Apply(float dt, Particle& particle) override;
  float limit;
};

// Moves a channel linearly with age from its value at t0 to that value plus
// the change at t1, whatever the frame steps.
class PFade final : public PProcessT<PFade> {
 public:
  PFade(int32_t channel_, float t0_, float t1_, float remaining_)
      : channel(channel_), t0(t0_), t1(t1_), remaining(remaining_) {}
  bool Apply(float dt, Particle& particle) override;
  int32_t channel;
  float t0, t1;     // seconds of age; t0 advances as the change is applied
  float remaining;  // change still to apply
};

// Changes a channel at a rate per second while the life lies strictly inside
// a window.
class PSteady final : public PProcessT<PSteady> {
 public:
  PSteady(int32_t channel_, float w0_, float w1_, float rate_) : channel(channel_), w0(w0_), w1(w1_), rate(rate_) {}
  bool Apply(float dt, Particle& particle) override;
  int32_t channel;
  float w0, w1;  // life fractions
  float rate;
};

// Now and then lifts a channel above its base for a short while.
class PTwinkle final : public PProcessT<PTwinkle> {
 public:
  PTwinkle(int32_t channel_, float timer_, float base_, float interval_)
      : channel(channel_), timer(timer_), base(base_), interval(interval_) {}
  bool Apply(float dt, Particle& particle) override;
  int32_t channel;
  float timer;     // seconds since the last change
  float base;
  float interval;  // seconds until the next change
};

// Uniform acceleration.
class PKinetic final : public PProcessT<PKinetic> {
 public:
  PKinetic(const Vec3& velocity_, const Vec3& acceleration_) : velocity(velocity_), acceleration(acceleration_) {}
  bool Apply(float dt, Particle& particle) override;
  Vec3 velocity;      // pixels per second
  Vec3 acceleration;  // pixels per second squared
};

class PSpin final : public PProcessT<PSpin> {
 public:
  explicit PSpin(float rate_) : rate(rate_) {}
  bool Apply(float dt, Particle& particle) override;
  float rate;  // radians per second
};

// What the wandering copies of an animation read at every step: the allowed
// rectangle (first corner top left, fourth bottom right) and three values of
// their owner.
struct WanderSettings {
  const MediaQuad* region = nullptr;
  const UINTSclaleTo<float>* motionScale = nullptr;
  const UINTSclaleTo<float>* changePeriod = nullptr;  // seconds between changes of course
  const UINTSclaleTo<float>* steeringTime = nullptr;  // seconds to reach a new velocity
};

// Wanders at random inside a rectangle and steers back into it when outside.
class PBrownian final : public PProcessT<PBrownian> {
 public:
  PBrownian(const WanderSettings* settings_, const Vec3& velocity_, const Vec3& acceleration_,
            float accelerationTimer_, float changeTimer_, bool inside_)
      : settings(settings_),
        velocity(velocity_),
        acceleration(acceleration_),
        accelerationTimer(accelerationTimer_),
        changeTimer(changeTimer_),
        inside(inside_) {}
  bool Apply(float dt, Particle& particle) override;
  const WanderSettings* settings;  // its owner's
  Vec3 velocity;
  Vec3 acceleration;
  float accelerationTimer;
  float changeTimer;
  bool inside;
};

}  // namespace zor
