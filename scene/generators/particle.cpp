/*
 * Manages particles and the processes they own. A list keeps its live particles in front and dead
 * slots behind them; appending revives the first dead slot, and stepping closes the gaps without
 * changing the order.
 */
#include "scene/generators/particle.h"


namespace zor {

Particle::Particle(const Particle& other)
    : position(other.position), previousPosition(other.previousPosition), channels(other.channels) {
  processes.reserve(other.processes.size());
  for (const auto& process : other.processes) processes.push_back(process->Clone());
}

Particle& Particle::operator=(const Particle& other) {
  // The clones are complete before the move releases the old processes.
  if (this != &other) *this = Particle(other);
  return *this;
}

Particle::~Particle() = default;

void Particle::Reset(const Vec3& p) {
  position = p;
  previousPosition = p;
  channels = kDefaultChannels;
  processes.clear();
}

void Particle::ClearProcesses() { processes.clear(); }

Particle& ParticleList::Append(const Vec3& p) {
  if (live_ == slots_.size()) {
    slots_.emplace_back(p);
  } else {
    slots_[live_].Reset(p);
  }
  return slots_[live_++];
}

void ParticleList::PopBack() {
  if (live_ == 0) return;
  slots_[--live_].ClearProcesses();
}

void ParticleList::Clear() {
  while (live_ > 0) PopBack();
}

void StepParticleList(ParticleList& list, float dt) {
  size_t kept = 0;
  for (size_t i = 0; i < list.live_; ++i) {
    Particle& p = list.slots_[i];
    bool alive = true;
    // Apply stands left of && so that it runs even after an earlier process has answered false.
    for (const auto& process : p.processes) alive = process->Apply(dt, p) && alive;
    if (!alive) {
      p.ClearProcesses();
      continue;
    }
    if (kept != i) {
      // The slot it moves to is a dead one: its emptied process list comes back here.
      Particle& slot = list.slots_[kept];
      slot.position = p.position;
      slot.previousPosition = p.previousPosition;
      slot.channels = p.channels;
      slot.processes.swap(p.processes);
    }
    ++kept;
  }
  // Slots from here on hold no processes. Particles appended by a process during the loop would be
  // lost here.
  list.live_ = kept;
}

}  // namespace zor
