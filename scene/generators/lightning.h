#pragma once
// A lightning bolt between two points: a jagged stroke made by midpoint
// displacement, with branches, sub-branches and twigs, drawn as textured
// ribbons with a glow. Each time the timeline leaves its hidden state a new
// bolt strikes; it lights up from its start while appearing, flickers while
// visible and fades while disappearing.
#include <cstdint>
#include <vector>

#include "scene/generators/string_generator.h"

namespace zor {

class TQ_LightningGN final : public TQ_StringGenerator {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_LightningGN";
  static constexpr uint32_t kVersion = 2;
  // Midpoint passes of the main stroke at most (2^13 nodes).
  static constexpr uint32_t kMaxPasses = 12;

  // One node of a stroke; its children are the nodes of the branch leaving it.
  struct BoltNode {
    Vec3 position;
    float width = 1.0f;      // of the core and glow widths
    float intensity = 0.0f;  // 1 at the start of the main stroke, 0 at every stroke's end
    std::vector<BoltNode> children;
  };

  TQ_LightningGN();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 holds seven numbers of an older timing between the twigs and
  // the flicker: the object then gets a random timeline made from them.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  void Restart() override { flashTime = 0.0f; }
  // Rows 0 (cores and caps) and 1 (glows) through the two layers.
  void Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) override;
  // A new bolt when the timeline leaves hidden, then both rows.
  void Update(float t, TQ_ParticlesObj& object) override;
  void BuildGeometry(TQ_ParticlesObj& object) override;
  bool NeedsBackground() const override { return CanComposite(); }
  bool DrawsGlowLayers() const override { return true; }
  std::string_view EffectFamily() const override { return "GeneratorStars"; }
  std::unique_ptr<TQ_ParticleGenerator> Clone() const override;

  // A new bolt from the start to the end point; from the stored seed unless
  // every bolt is to have a new shape (the reseeding is program-wide).
  void GenerateBolt();
  // How bright a ribbon piece of intensity b shines in the timeline's state.
  float FlashBrightness(float b) const;
  // Ribbon pieces between nodes (core pieces in row 0, glows in row 1) and
  // the row sizes they take.
  uint32_t Segments() const { return segments_; }
  uint32_t Strokes() const { return strokes_; }

  MediaParamT<uint32_t> coreWidth;     // pixels at width 1
  MediaParamT<uint32_t> passes;        // of the main stroke; one fewer per branch level
  UINTSclaleTo<float> jaggedness;      // largest midpoint offset over the segment length
  MediaParamT<uint32_t> seed;
  UINTSclaleTo<float> branchLength;    // over the distance to the stroke's end point
  UINTSclaleTo<float> branchAngle;     // radians
  UINTSclaleTo<float> endWidth;        // width at a stroke's end over its start
  MediaParamT<uint32_t> branches;      // of the main stroke
  MediaParamT<uint32_t> subBranches;   // shared among the branches
  MediaParamT<uint32_t> twigs;         // shared among the sub-branches
  UINTSclaleTo<float> flicker;         // depth of the flicker while visible
  MediaParamT<uint32_t> glowWidth;     // pixels at width 1
  MediaParamT<int32_t> newShape{0};    // 0: every bolt from the seed

  std::vector<BoltNode> bolt;  // the main stroke
  float flashTime = 0.0f;      // local time of the last update
  bool struck = false;

 private:
  // Which branch records a stroke hands out: the branches of the main stroke
  // (level 0), sub-branches (1) or twigs (2).
  struct Records {
    int level = 3;
    uint32_t first = 0, count = 0;
  };
  struct Fill;

  TQ_LightningGN(const TQ_LightningGN& source) = default;

  Records ChildrenOf(const Records& records, uint32_t j) const;
  void GenerateBranch(const Vec3& a, const Vec3& b, std::vector<BoltNode>& list, int32_t e, float f,
                      const Records& records, float g);
  void FillBolt(const std::vector<BoltNode>& list, Fill& fill, float u) const;

  uint32_t segments_ = 0;
  uint32_t strokes_ = 0;
  size_t nodes_ = 0;
  // The branch records of the bolt being made.
  std::vector<uint32_t> twig_counts_;    // per sub-branch
  std::vector<uint32_t> sub_order_;      // sub-branches grouped by their branch, in order
  std::vector<uint32_t> branch_starts_;  // per branch, where its sub-branches start in sub_order_
};

}  // namespace zor
