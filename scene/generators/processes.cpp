/*
 * Advances particles by small process objects, each changing a channel or the position by one time
 * step. Only the life and age processes can answer that the particle must die. PFade and PSteady
 * read the age or life those two write, so the order of a particle's processes decides whether
 * they see the new value or the previous one. Process memory is recycled through free lists linked
 * inside the freed blocks themselves.
 */
#include "scene/generators/processes.h"

#include "core/math/vector.h"
#include "core/random.h"
#include "scene/generators/particle.h"

namespace zor {
namespace {

// Freed process blocks by size class (16, 32, 48 and 64 bytes), reused before
// the heap is asked again. Generators run on one thread at a time.
constexpr size_t kGrain = 16;
constexpr size_t kClasses = 4;
void* g_free_blocks[kClasses] = {};

// Sizes 1 to 16 give class 0, 17 gives 1, 64 gives 3, and 65 gives 4, which is past the last list
// and goes to the heap. Zero is handled apart because size - 1 would wrap.
size_t SizeClass(size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

}  // namespace

void* PProcess::operator new(size_t size) {
  const size_t c = SizeClass(size);
  if (c >= kClasses) return ::operator new(size);
  if (void* block = g_free_blocks[c]) {
    g_free_blocks[c] = *static_cast<void**>(block);
    return block;
  }
  // The whole class size is requested, 32 bytes for a 20-byte process, so the block can later
  // serve any size of its class.
  return ::operator new((c + 1) * kGrain);
}

// The size must match the one given to new; the virtual destructor supplies the derived size when
// deleting through a base pointer.
void PProcess::operator delete(void* memory, size_t size) {
  if (!memory) return;
  const size_t c = SizeClass(size);
  if (c >= kClasses) {
    ::operator delete(memory);
    return;
  }
  *static_cast<void**>(memory) = g_free_blocks[c];
  g_free_blocks[c] = memory;
}

bool PLifeConst::Apply(float dt, Particle& particle) {
  float& life = particle.channels[kChannelLife];
  life += rate * dt;
  return life < 1.0f;
}

bool PAgeConst::Apply(float dt, Particle& particle) {
  float& age = particle.channels[kChannelAge];
  age += dt;
  return age < limit;
}

bool PFade::Apply(float, Particle& particle) {
  const float age = particle.channels[kChannelAge];
  if (remaining == 0.0f || age < t0) return true;
  float& value = particle.channels[size_t(channel)];
  // The end test comes before the division, so t0 = t1 applies the change at once.
  if (age >= t1) {
    // Adding all that is left makes the total come out as asked, however the steps fell.
    value += remaining;
    remaining = 0.0f;
    return true;
  }
  // Shares are taken of what remains: for 10 over ages 0 to 2, age 0.5 adds 2.5, then age 1 adds
  // 0.5 / 1.5 x 7.5, again 2.5.
  const float d = (age - t0) / (t1 - t0) * remaining;
  value += d;
  remaining -= d;
  t0 = age;
  return true;
}

bool PSteady::Apply(float dt, Particle& particle) {
  const float life = particle.channels[kChannelLife];
  if (w0 < life && life < w1) particle.channels[size_t(channel)] += rate * dt;
  return true;
}

bool PTwinkle::Apply(float dt, Particle& particle) {
  timer += dt;
  if (timer > interval) {
    float& value = particle.channels[size_t(channel)];
    // Two results in three return to the base and wait longer; the third lifts the value for 0.2
    // seconds. A RandUnit of 0.5 means a wait of 1.35 seconds or a lift to 1.25 times the base.
    if (Rand() % 3 != 0) {
      value = base;
      interval = 0.2f + RandUnit() * 2.3f;
    } else {
      value = base * (1.0f + RandUnit() * 0.5f);
      interval = 0.2f;
    }
    timer = 0.0f;
  }
  return true;
}

bool PKinetic::Apply(float dt, Particle& particle) {
  Vec3& p = particle.position;
  p.x += velocity.x * dt + 0.5f * acceleration.x * dt * dt;
  p.y += velocity.y * dt + 0.5f * acceleration.y * dt * dt;
  p.z += velocity.z * dt + 0.5f * acceleration.z * dt * dt;
  // Velocity changes last because the position terms need its value at the start of the step.
  velocity += acceleration * dt;
  return true;
}

bool PSpin::Apply(float dt, Particle& particle) {
  particle.channels[kChannelRotation] += rate * dt;
  return true;
}

bool PBrownian::Apply(float dt, Particle& particle) {
  const Vec3 topLeft = settings->region->corners[0].value;
  const Vec3 bottomRight = settings->region->corners[3].value;
  const float scale = settings->motionScale->result;
  const float period = settings->changePeriod->result;
  const float steering = settings->steeringTime->result;
  Vec3& p = particle.position;
  if (topLeft.x <= p.x && p.x <= bottomRight.x && topLeft.y <= p.y && p.y <= bottomRight.y) {
    inside = true;
  } else {
    // A homeward course is set on leaving, or once the last one has run out, not at every step
    // outside.
    if (inside || acceleration == Vec3{}) {
      // At the very centre of an inverted rectangle home has no direction: the copy only slows down.
      const Vec3 home = Vec3Normalize({(topLeft.x + bottomRight.x) / 2 - p.x, (topLeft.y + bottomRight.y) / 2 - p.y,
                                       0.0f - p.z});
      // Held for the steering time, this turns the velocity into 100 towards home: from rest with
      // steering 2 it is 50.
      acceleration = (home * 100.0f - velocity) / steering;
      accelerationTimer = steering;
    }
    inside = false;
  }
  changeTimer -= dt;
  if (changeTimer < 0.0f) {
    // The wait lies around the period, and the timer restarts outside too, where no random course
    // is chosen.
    changeTimer = period * 0.5f + RandUnit() * period;
    if (inside) {
      const float ty = RandUnit() * 200.0f - 100.0f;
      const float tx = RandUnit() * 200.0f - 100.0f;
      acceleration = (Vec3{tx, ty, 0.0f} - velocity) / steering;
      accelerationTimer = steering;
    }
  }
  accelerationTimer -= dt;
  if (accelerationTimer < 0.0f) {
    accelerationTimer = 0.0f;
    // With steering over, the particle coasts at the velocity it reached.
    acceleration = {};
  }
  // The scale affects only the distance covered; velocity stays unscaled, so steering is
  // independent of it.
  p.x += (velocity.x * dt + 0.5f * acceleration.x * dt * dt) * scale;
  p.y += (velocity.y * dt + 0.5f * acceleration.y * dt * dt) * scale;
  p.z += (velocity.z * dt + 0.5f * acceleration.z * dt * dt) * scale;
  velocity += acceleration * dt;
  return true;
}

}  // namespace zor
