#pragma once
// A picture node's quads written while its particles are stepped, each as
// its step ends and its record is still in the cache, so that the walk that
// writes the node's sprites reads no record again for them: a frame would
// otherwise pull every record from memory twice.
//
// A staged quad is the one the walk would write. Within a frame of the
// system (ZOR_PtclSys_Node::Frame: from the update of the nodes to the end
// of their geometry), once a particle's step has ended nothing writes what
// its quad is made of (the members WriteSpriteQuad reads, its place in the
// list, its parent link) but what is listed here, and each is caught:
//  - The particles after it in the list step: a transform writes only the
//    particle it runs on. (The curves' transforms also write the life of
//    their chain's first particle, which no quad reads; and their physics
//    step on their own, telling no sink.)
//  - Particles born in the same update are appended, then attached (their
//    transforms' Init and first Apply run on them alone): they lie past
//    the staged places and are written from their records.
//  - The physics kills every particle after the step (an exploding picture
//    bursts): KillAll discards what is staged. The dead of the step itself
//    are dropped as it goes, so places are the ones the walk meets.
//  - A parent link is only set when a particle is made, and only let go in
//    the particle's own step.
//  - The parent's world matrix or alpha changes after the step: the random
//    timeline sets the root particle's alpha after the update, and a parent
//    may be stepped later in the same list. A run of siblings is used only
//    while its parent's world matrix and alpha, taken again by the walk,
//    are the same to the bit as the step's.
//  - Children nodes step after the node, and write only their own particles.
//  - The node's settings: the walk takes the look again and compares it to
//    the bit.
//  - The render buffers are resized between the update and the geometry:
//    the quads wait in the staging's own memory and are traded into the
//    buffer whole.
// Particles that sample the background or hang on no parent read more of
// their records; they are not staged. Outside a frame (a node updated or
// drawn on its own, as tests and tools do, maybe changing particles in
// between) nothing is staged.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "particles/tree/parent_run.h"
#include "particles/tree/render_buffer.h"
#include "particles/tree/sprite_quad.h"
#include "particles/tree/step_sink.h"

namespace zor {

class SpriteStaging final : public ParticleStepSink {
 public:
  // Stages the quads of frame `frame` (not 0) with `look`, for up to
  // `count` particles, dropping what was staged before.
  void Begin(uint64_t frame, const SpriteLook& look, size_t count);
  void Stepped(size_t place, const TQ_SafePtr<PtclSysParticle>& particle) override;
  void Discard() override;

  // Whether the quads staged are of `frame` (not 0) and `look`.
  bool Serves(uint64_t frame, const SpriteLook& look) const;
  // Room for `quads` quads, the staged ones in their places.
  DoubleTexturedVertexFvf* Vertices(size_t quads);
  // Whether the quad at `place` is `particle`'s as the walk would write it.
  bool Holds(size_t place, const TQ_SafePtr<PtclSysParticle>& particle);
  // The first `quads` quads go to `buffer`; nothing stays staged.
  void HandOver(PtclSysRenderBuffer& buffer, uint32_t quads);

 private:
  // A run of staged siblings: their parent, and its world matrix and alpha
  // as the step took them.
  struct Run {
    const PtclSysParticle* parent;
    Matrix world;
    float alpha;
    int8_t holds;  // 0 not yet checked, 1 unchanged, -1 changed
  };

  uint64_t frame_ = 0;
  SpriteLook look_;
  size_t count_ = 0;  // places told of
  ParentRun run_;
  std::vector<DoubleTexturedVertexFvf> vertices_;
  std::vector<const void*> holders_;  // of the particle staged at each place, or null
  std::vector<uint32_t> runOf_;       // each staged place's run
  std::vector<Run> runs_;
};

}  // namespace zor
