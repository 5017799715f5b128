#include "particles/tree/sprite_staging.h"

#include <cstring>

namespace zor {
namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

void SpriteStaging::Begin(uint64_t frame, const SpriteLook& look, size_t count) {
  Discard();
  frame_ = frame;
  look_ = look;
  run_ = ParentRun{};
  if (vertices_.size() < count * 4) vertices_.resize(count * 4);
  if (holders_.size() < count) {
    holders_.resize(count);
    runOf_.resize(count);
  }
}

void SpriteStaging::Stepped(size_t place, const TQ_SafePtr<PtclSysParticle>& particle) {
  if (frame_ == 0) return;
  if (place != count_ || place >= holders_.size()) {  // not the walk it was begun for
    Discard();
    return;
  }
  ++count_;
  const PtclSysParticle& p = *particle;
  if (!p.Parent() || (p.flags & PtclSysParticle::kSamplesBackground)) {
    holders_[place] = nullptr;
    return;
  }
  run_.Take(p);
  if (runs_.empty() || runs_.back().parent != p.Parent())
    runs_.push_back(Run{p.Parent(), run_.ParentWorld(), run_.ParentAlpha(), 0});
  holders_[place] = particle.HolderAddress();
  runOf_[place] = uint32_t(runs_.size() - 1);
  // Missed stores would hold up the step, whose loads keep the memory busy
  // enough: the quad a few places on is asked for ahead, to be written.
  // (Streamed past the cache, the quads held the step up more.)
  constexpr size_t kAhead = 16;
  if (place + kAhead < holders_.size()) {
    const char* ahead = reinterpret_cast<const char*>(vertices_.data() + (place + kAhead) * 4);
    for (size_t at : {size_t(0), size_t(64), 4 * sizeof(DoubleTexturedVertexFvf) - 1})
      __builtin_prefetch(ahead + at, 1);
  }
  WriteSpriteQuad(look_, p, run_, vertices_.data() + place * 4, false);
}

void SpriteStaging::Discard() {
  frame_ = 0;
  count_ = 0;
  runs_.clear();
}

bool SpriteStaging::Serves(uint64_t frame, const SpriteLook& look) const {
  return frame != 0 && frame == frame_ && look.SameBits(look_);
}

DoubleTexturedVertexFvf* SpriteStaging::Vertices(size_t quads) {
  if (vertices_.size() < quads * 4) vertices_.resize(quads * 4);
  return vertices_.data();
}

bool SpriteStaging::Holds(size_t place, const TQ_SafePtr<PtclSysParticle>& particle) {
  if (place >= count_ || holders_[place] != particle.HolderAddress()) return false;  // unstaged places hold null
  // The particle is still in the list, so still holds its parent.
  Run& run = runs_[runOf_[place]];
  if (run.holds == 0) {
    const bool same = SameBits(run.parent->GetWorldMatrix(), run.world) &&
                      SameBits(run.parent->GetWorldAlpha(), run.alpha);
    run.holds = same ? 1 : -1;
  }
  return run.holds > 0;
}

void SpriteStaging::HandOver(PtclSysRenderBuffer& buffer, uint32_t quads) {
  buffer.TakeQuads(vertices_, quads);
  Discard();
}

}  // namespace zor
