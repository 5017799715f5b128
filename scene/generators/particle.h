#pragma once
// The record every generator moves and draws: a position, the position at the
// last emission pass, ten channels that processes change and quad writers
// read, and the processes that age, fade and move it. Generators keep their
// particles in ordered lists; StepParticleList runs every process and drops
// the particles whose processes say they die.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/types.h"
#include "scene/generators/processes.h"

namespace zor {

// Particles one generator keeps alive at most, emission points included; what
// a pass would emit beyond it is not emitted.
inline constexpr size_t kMaxLiveParticles = size_t{1} << 20;

// Channel indices. 5 to 9 are spare: carried and stored with the record (the
// airbrushes use 6 as a size factor and 9 as a start angle).
enum ParticleChannel : int32_t {
  kChannelLife = 0,      // fraction of the life lived
  kChannelSize = 1,      // factor on the quad size
  kChannelAlpha = 2,     // factor on the quad opacity
  kChannelAge = 3,       // seconds since birth
  kChannelRotation = 4,  // radians about the view axis
  kChannelCount = 10,
};

using ProcessList = std::vector<std::unique_ptr<PProcess>>;

struct Particle {
  static constexpr std::array<float, kChannelCount> kDefaultChannels = {0, 1, 1, 0, 0, 1, 1, 1, 1, 1};

  Particle() = default;
  // Both positions at p.
  explicit Particle(const Vec3& p) : position(p), previousPosition(p) {}
  // Positions and channels, and a clone of every process in order, each with
  // its state as it stands.
  Particle(const Particle& other);
  Particle& operator=(const Particle& other);
  Particle(Particle&&) noexcept = default;
  Particle& operator=(Particle&&) noexcept = default;
  ~Particle();

  // Defaults at p; the process list keeps its memory.
  void Reset(const Vec3& p);
  void ClearProcesses();
  void StorePreviousPosition() { previousPosition = position; }
  template <class P, class... Args>
  P& Add(Args&&... args);

  Vec3 position;
  Vec3 previousPosition;
  std::array<float, kChannelCount> channels = kDefaultChannels;
  ProcessList processes;
};

// An ordered list of particles held by value. A particle that dies leaves its
// slot (and its process list's memory) to the next one appended, so that a
// generator in its steady state allocates nothing.
class ParticleList {
 public:
  ParticleList() = default;
  // The live particles, processes cloned.
  ParticleList(const ParticleList& other) : slots_(other.begin(), other.end()), live_(other.live_) {}
  ParticleList& operator=(const ParticleList&) = delete;

  size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }
  Particle* begin() { return slots_.data(); }
  Particle* end() { return slots_.data() + live_; }
  const Particle* begin() const { return slots_.data(); }
  const Particle* end() const { return slots_.data() + live_; }
  Particle& operator[](size_t i) { return slots_[i]; }
  const Particle& operator[](size_t i) const { return slots_[i]; }
  Particle& back() { return slots_[live_ - 1]; }

  // A default particle at p, appended. References into this list do not
  // survive it.
  Particle& Append(const Vec3& p);
  // Removes the last particle with its processes.
  void PopBack();
  void Clear();

 private:
  friend void StepParticleList(ParticleList& list, float dt);

  std::vector<Particle> slots_;  // the first live_ are alive, in order
  size_t live_ = 0;
};

// Runs every process of every particle, front to back, with dt; a particle
// any of whose processes answered false dies after all of them have run.
// A particle without processes never dies.
void StepParticleList(ParticleList& list, float dt);

template <class P, class... Args>
P& Particle::Add(Args&&... args) {
  auto process = std::make_unique<P>(std::forward<Args>(args)...);
  P& added = *process;
  processes.push_back(std::move(process));
  return added;
}

}  // namespace zor
