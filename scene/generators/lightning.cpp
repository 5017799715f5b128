/*
 * Grows a jagged, branching bolt between two points and draws it as textured strips with a glow.
 * GenerateBolt deals the branch records out at random, then GenerateBranch builds the main stroke
 * and recurses, storing each side stroke in the children of the node it leaves. It also counts
 * segments and strokes, from which Update sizes the two rows before FillBolt walks the same tree
 * to write them. The shape stays fixed while the bolt shows and only its brightness changes; a new
 * one is generated at each appearance.
 */
#include "scene/generators/lightning.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "core/noise/noise.h"
#include "core/random.h"
#include "core/timing/random_timeline.h"
#include "scene/generators/particles_obj.h"

namespace zor {
namespace {

// Branch records each of branches, sub-branches and twigs takes at most; a
// bolt can use no more than it has nodes.
constexpr uint32_t kMaxRecords = uint32_t(kMaxLiveParticles);

TQ_LightningGN::BoltNode Node(const Vec3& position, float width) { return {position, width, 0.0f, {}}; }

// Where the corners of consecutive pieces meet: halfway between the ends.
void Join(GeneratorQuad& piece, GeneratorQuad& next) {
  // Corners 2 and 3 are the far end of a piece, 0 and 1 the near end of the one after it. Both
  // copies get the midpoint, so a bend shows neither a gap nor an overlap.
  for (auto [mine, theirs] : {std::pair{2, 0}, std::pair{3, 1}}) {
    SpriteVertex& a = piece[size_t(mine)];
    SpriteVertex& b = next[size_t(theirs)];
    a.x = b.x = (a.x + b.x) / 2;
    a.y = b.y = (a.y + b.y) / 2;
    a.z = b.z = (a.z + b.z) / 2;
  }
}

// Texture u from u0 at the first two corners to u1 at the last two; v as given.
void SetStripUv(GeneratorQuad& quad, float u0, float u1, float vFirst, float vSecond) {
  quad[0].u = quad[1].u = u0;
  quad[2].u = quad[3].u = u1;
  quad[0].v = quad[2].v = vFirst;
  quad[1].v = quad[3].v = vSecond;
}

}  // namespace

// What one fill of the rows carries along the strokes.
struct TQ_LightningGN::Fill {
  TQ_ParticlesObj& object;
  float ratio;  // picture height over width: texture u per pixel of core width
  // Shared by the whole recursion, so nested strokes append to the same rows instead of
  // overwriting each other.
  uint32_t cores = 0, glows = 0;  // next columns of rows 0 and 1
};

TQ_LightningGN::TQ_LightningGN() {
  InitScaled(jaggedness, 0, 0.004f);
  InitScaled(branchLength, 0, 0.01f);
  InitScaled(branchAngle, 0, 0.015707964f);
  // The negative factor makes a larger stored value a thinner tip: 80 gives 1 - 0.8 = 0.2 of the
  // starting width.
  InitScaled(endWidth, 0, -0.01f, 1.0f);
  InitScaled(flicker, 0, 0.01f);
}

void TQ_LightningGN::Load(TQ_IOF_Archive& archive, uint32_t version) {
  coreWidth.LoadRaw(archive);
  passes.LoadRaw(archive);
  jaggedness.LoadNotifying(archive);
  seed.LoadRaw(archive);
  branchLength.LoadNotifying(archive);
  branchAngle.LoadNotifying(archive);
  endWidth.LoadNotifying(archive);
  branches.LoadRaw(archive);
  subBranches.LoadRaw(archive);
  twigs.LoadRaw(archive);
  const bool legacy = version < 2;
  uint32_t old[7] = {};
  // Older data holds seven extra numbers at this point; all must be consumed or the fields after
  // them would be read from the wrong place.
  if (legacy)
    for (uint32_t& o : old) archive.Read(o);
  flicker.LoadNotifying(archive);
  glowWidth.LoadRaw(archive);
  newShape.LoadRaw(archive);
  TQ_StringGenerator::Load(archive, archive.ReadLevelHeader());
  if (!legacy) return;
  // The older timing becomes a random timeline (tenths of its values, in hundredths).
  std::unique_ptr<ZOR_Timing> made = ZOR_Timing::CreateByClassName(u"ZOR_RandomTimeLine");
  auto* random = dynamic_cast<ZOR_RandomTimeLine*>(made.get());
  if (!random) return;
  // These are integer divisions, so 25 becomes 2. The timeline is installed only after the base
  // level has loaded, so nothing read there replaces it.
  random->params.first.min.SetValue(old[3] / 10);
  random->params.first.max.SetValue(old[4] / 10);
  random->params.second.min.SetValue(old[2] / 10);
  random->params.second.max.SetValue(old[2] / 10);
  random->params.fadeIn.SetValue(old[0] / 10);
  random->params.fadeOut.SetValue(old[1] / 10);
  timing.value = ZOR_SmartTiming::kRandom;
  timing.SetTimeline(std::move(made));
}

bool TQ_LightningGN::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  coreWidth.Save(archive);
  passes.Save(archive);
  jaggedness.Save(archive);
  seed.Save(archive);
  branchLength.Save(archive);
  branchAngle.Save(archive);
  endWidth.Save(archive);
  branches.Save(archive);
  subBranches.Save(archive);
  twigs.Save(archive);
  flicker.Save(archive);
  glowWidth.Save(archive);
  newShape.Save(archive);
  return TQ_StringGenerator::Save(archive);
}

std::unique_ptr<TQ_ParticleGenerator> TQ_LightningGN::Clone() const {
  return std::unique_ptr<TQ_ParticleGenerator>(new TQ_LightningGN(*this));
}

void TQ_LightningGN::BuildGeometry(TQ_ParticlesObj& object) {
  TQ_StringGenerator::BuildGeometry(object);
  GenerateBolt();
  CreateCanvas();
  object.SetRowCount(2);
}

void TQ_LightningGN::GenerateBolt() {
  // Reseeding makes every draw below repeat, so the same seed gives the same bolt at each
  // appearance. The shape depends on the order of the Rand calls: adding, removing or moving one
  // changes the bolts of existing scenes.
  if (newShape.value == 0) SRand(seed.value);
  bolt.clear();
  segments_ = strokes_ = 0;
  nodes_ = 0;
  const uint32_t n1 = std::min(branches.value, kMaxRecords), n2 = std::min(subBranches.value, kMaxRecords),
                 n3 = std::min(twigs.value, kMaxRecords);
  twig_counts_.clear();
  sub_order_.clear();
  branch_starts_.clear();
  if (n1 != 0) {
    twig_counts_.assign(n2, 0);
    if (n2 != 0)
      for (uint32_t i = 0; i < n3; ++i) ++twig_counts_[uint32_t(Rand()) % n2];
    // Each sub-branch goes to a branch; a counting sort keeps them in order within it.
    std::vector<uint32_t> owner(n2);
    branch_starts_.assign(size_t{n1} + 1, 0);
    // Counts go one slot past their owner so that the running sum turns them into start positions.
    // With two branches and sub-branch owners 1, 0, 1 the starts become 0, 1, 3 and sub_order_
    // becomes 1, 0, 2: branch 0 has slot 0, branch 1 has slots 1 and 2.
    for (uint32_t i = 0; i < n2; ++i) ++branch_starts_[(owner[i] = uint32_t(Rand()) % n1) + 1];
    for (uint32_t b = 0; b < n1; ++b) branch_starts_[b + 1] += branch_starts_[b];
    sub_order_.resize(n2);
    std::vector<uint32_t> next(branch_starts_.begin(), branch_starts_.end() - 1);
    for (uint32_t i = 0; i < n2; ++i) sub_order_[next[owner[i]]++] = i;
  }
  GenerateBranch(startPoint.value, endPoint.value, bolt, int32_t(std::min(passes.value, kMaxPasses)), 1.0f,
                 {0, 0, n1}, 1.0f);
}

// A record is a position within its level. The children of a branch are a contiguous run of
// sub_order_; twigs need only a count, because they have no children, and the empty default ends
// the recursion.
TQ_LightningGN::Records TQ_LightningGN::ChildrenOf(const Records& records, uint32_t j) const {
  const uint32_t i = records.first + j;
  switch (records.level) {
    case 0:
      return {1, branch_starts_[i], branch_starts_[i + 1] - branch_starts_[i]};
    case 1:
      return {2, 0, twig_counts_[sub_order_[i]]};
    default:
      return {};
  }
}

// Builds one stroke from a to b in list: e rounds of midpoint displacement, a round of corner
// cutting, then width and intensity per node, with side strokes grown on the way. f and g are the
// width and intensity at its start.
void TQ_LightningGN::GenerateBranch(const Vec3& a, const Vec3& b, std::vector<BoltNode>& list, int32_t e, float f,
                                    const Records& records, float g) {
  // A stroke past the bound on live nodes is left out.
  const size_t count = size_t{2} << std::max(e, 0);
  if (nodes_ + count > kMaxLiveParticles) return;
  nodes_ += count;
  list.assign({Node(a, f), Node(b, f)});
  const float h = jaggedness.result;
  std::vector<BoltNode> finer;
  for (int32_t pass = 0; pass < e; ++pass) {
    finer.clear();
    finer.reserve(list.size() * 2 - 1);
    for (size_t i = 0; i + 1 < list.size(); ++i) {
      const Vec3 p = list[i].position, q = list[i + 1].position;
      const Vec3 d{q.x - p.x, q.y - p.y, 0.0f};
      const float m = RandUnit() * h;
      const float s = Rand() % 2 != 0 ? -1.0f : 1.0f;
      finer.push_back(std::move(list[i]));
      // The midpoint moves at right angles to the piece by a share of its length, so later,
      // shorter pieces get smaller kinks. From (0, 0) to (100, 0) with m = 0.1 and s = 1 it lands
      // at (50, -10).
      finer.push_back(Node({(p.x + q.x) / 2 + d.y * s * m, (p.y + q.y) / 2 - d.x * s * m, (p.z + q.z) / 2}, f));
    }
    finer.push_back(std::move(list.back()));
    list.swap(finer);
  }
  // Corner cutting: every inner corner becomes two nodes, the last node ends
  // short of its old place.
  finer.clear();
  finer.push_back(std::move(list[0]));
  Vec3 previous = finer[0].position;
  for (size_t o = 1; o < list.size(); ++o) {
    const Vec3 old = list[o].position;
    // For a corner at (100, 0) between (0, 0) and (100, 100), the two new nodes are (67, 0) and
    // (100, 33). The widths given here are replaced in the taper loop below.
    finer.push_back(Node(previous + (old - previous) * 0.67f, list[o].width));
    previous = old;
    if (o + 1 < list.size()) {
      const Vec3 next = list[o + 1].position;
      finer.push_back(Node(next + (old - next) * 0.67f, 1.0f));
    }
  }
  list.swap(finer);

  const uint32_t nodeCount = uint32_t(list.size());
  std::vector<int32_t> recordAt(nodeCount, -1);  // the first record attached at each node
  for (uint32_t j = 0; j < records.count; ++j) {
    int32_t& at = recordAt[uint32_t(Rand()) % nodeCount];
    // The first record to land on a node keeps it; later ones are dropped along with their
    // children, so a bolt may show fewer branches than asked for.
    if (at < 0) at = int32_t(j);
  }
  const Vec3 ab = a - b;
  const float abLength = Vec3Length(ab);
  const Vec3 side = abLength > 0.0f ? Vec3{ab.y, -ab.x, 0.0f} / abLength : Vec3{};
  const float taper = endWidth.result, cq = std::cos(branchAngle.result), sq = std::sin(branchAngle.result);
  float w = f * taper;
  // Walking back from the tip lets the width grow towards the start: with f = 1, a taper of 0.2
  // and 16 nodes it goes from 0.2 in steps of 0.05 to 0.95. Intensity runs from g at the start to
  // 0 at the tip.
  for (uint32_t i = nodeCount; i-- > 0;) {
    BoltNode& node = list[i];
    node.width = w;
    node.intensity = g * float(nodeCount - 1 - i) / float(nodeCount - 1);
    if (recordAt[i] >= 0) {
      const Vec3 d = b - node.position;
      const float length = Vec3Length(d);
      const float s = Rand() % 2 != 0 ? -1.0f : 1.0f;
      const float q = 0.5f + RandUnit() * 0.5f;
      // A side stroke heads for the far end of its parent, turned to either side by the branch
      // angle. It is scaled by the distance left, so strokes leaving near the tip are shorter.
      const Vec3 end = node.position + (d * cq + side * (s * sq * length)) * branchLength.result * q;
      // The child starts with this node's width and intensity and one pass fewer, so both must be
      // set before the call.
      GenerateBranch(node.position, end, node.children, e - 1, node.width, ChildrenOf(records, uint32_t(recordAt[i])),
                     node.intensity);
    }
    w = std::min(1.0f, w + (1.0f - taper) * f / float(nodeCount));
  }
  segments_ += nodeCount - 1;
  ++strokes_;
}

// Only the appearing state uses b, so the flash runs from the start of the bolt to its tips, while
// flicker and fade-out hit all nodes alike. With b = 0.5, a visibility of 0.2 gives about 0.10,
// 0.4 gives about 0.70, and above 0.5 the node is at full brightness.
float TQ_LightningGN::FlashBrightness(float b) const {
  const ZOR_Timing* timeline = Timeline();
  const float v = Visibility();
  switch (timeline ? timeline->GetState() : kStateHidden) {
    case kStateDisappearing:
      return v * v;
    case kStateVisible: {
      const float noise = float(ValueNoise1D(4, double(flashTime) * 1000.0, 75.0, 0.5));
      return 1.0f - (noise + 1.0f) * flicker.result * 0.5f;
    }
    case kStateAppearing:
      return v > 1.0f - b ? 1.0f : (v + b - 0.666f) * 3.0f;
    default:
      return v;
  }
}

void TQ_LightningGN::Update(float t, TQ_ParticlesObj& object) {
  flashTime = t;
  const ZOR_Timing* timeline = Timeline();
  if (!timeline || timeline->GetState() == kStateHidden) {
    struck = false;
  } else if (!struck) {
    GenerateBolt();
    struck = true;
  }
  // Each stroke has one core quad per segment plus a cap at both ends; glows have no caps. A
  // stroke of 16 nodes takes 17 cores and 15 glows, which must agree with what FillBolt writes.
  object.EnsureRowCapacity(0, segments_ + 2 * strokes_);
  object.EnsureRowCapacity(1, segments_);
  if (!object.AreRowsReady(0, 1)) return;
  const TextureList* set = TextureSet(0);
  Fill fill{object, set && set->width > 0 ? float(set->height) / float(set->width) : 1.0f};
  if (bolt.size() >= 2) FillBolt(bolt, fill, 0.0f);
  object.UnlockRow(0);
  object.UnlockRow(1);
}

void TQ_LightningGN::FillBolt(const std::vector<BoltNode>& list, Fill& fill, float u) const {
  if (list.size() < 2) return;
  const float w1 = float(coreWidth.value), w2 = float(glowWidth.value), r = fill.ratio;
  // The core and glow pieces from i to j, and how far along the picture they reach.
  struct Pieces {
    GeneratorQuad core, glow;
    float advance;
  };
  auto piecesOf = [&](const BoltNode& i, const BoltNode& j) {
    const Vec3 d = j.position - i.position;
    const float length = Vec3Length(d);
    // Without a core width the picture would be stretched without end: it stays put.
    const float advance = w1 > 0.0f ? length / w1 * j.width : 0.0f;
    return Pieces{BuildStripQuad(i.position, d, length, w1 * i.width, w1 * j.width),
                  BuildStripQuad(i.position, d, length, w2 * i.width, w2 * j.width), advance};
  };
  auto cap = [&](const BoltNode& at, const BoltNode& from, float lengthFactor) {
    const float width = w1 * at.width, length = width * lengthFactor;
    return BuildStripQuad(at.position, Vec3Normalize(at.position - from.position) * length, length, width, width);
  };
  const BoltNode& first = list[0];
  if (!first.children.empty()) FillBolt(first.children, fill, 0.0f);
  Pieces piece = piecesOf(first, list[1]);
  GeneratorQuad start = cap(first, list[1], 0.5f);
  // This cap points against the stroke, which swaps its two sides, so v runs the other way from
  // the pieces and the end cap.
  SetStripUv(start, u, u + r / 2, 0.0f, 1.0f);
  SetQuadColour(start, PackColour(colour1, AlphaOf(colour1) * FlashBrightness(first.intensity) / 255.0f));
  fill.object.WriteQuad(0, fill.cores++, start);
  for (size_t j = 1; j < list.size(); ++j) {
    const BoltNode& from = list[j - 1];
    const BoltNode& to = list[j];
    if (!to.children.empty()) FillBolt(to.children, fill, 0.0f);
    const float flash = FlashBrightness(from.intensity);
    SetStripUv(piece.core, u, u + r * piece.advance, 1.0f, 0.0f);
    SetStripUv(piece.glow, u, u + r * piece.advance, 1.0f, 0.0f);
    SetQuadColour(piece.core, PackColour(colour1, AlphaOf(colour1) * flash / 255.0f));
    SetQuadColour(piece.glow, PackColour(colour2, AlphaOf(colour2) * flash / 255.0f));
    Pieces next{};
    if (j + 1 < list.size()) {
      // The following piece is built before the current one is written, because Join moves corners
      // of both; it then carries its adjusted near end into the next round.
      next = piecesOf(to, list[j + 1]);
      Join(piece.core, next.core);
      Join(piece.glow, next.glow);
    }
    fill.object.WriteQuad(0, fill.cores++, piece.core);
    fill.object.WriteQuad(1, fill.glows++, piece.glow);
    u += r * piece.advance;
    piece = next;
  }
  const BoltNode& last = list.back();
  const BoltNode& beforeLast = list[list.size() - 2];
  GeneratorQuad end = cap(last, beforeLast, 0.7f);
  SetStripUv(end, u, u + 0.7f * r, 1.0f, 0.0f);
  // The last node's intensity is 0, so the cap takes its brightness from the node before it and
  // matches the final piece.
  SetQuadColour(end, PackColour(colour1, AlphaOf(colour1) * FlashBrightness(beforeLast.intensity) / 255.0f));
  fill.object.WriteQuad(0, fill.cores++, end);
}

void TQ_LightningGN::Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) {
  if (!CanComposite()) return;
  const TextureRef picture = Frame(0);
  DrawGlowLayers(renderer, object, {{0, picture}}, {{1, picture}});
}

}  // namespace zor
