/*
 * Lets many copies of one small embedded model fall across the picture while they drift, spin and
 * swing. The render object owns a private copy of its settings and one mesh part whose child nodes
 * are the falling copies. Update stores the local time in a shared clock and then computes the
 * node matrices, during which the copies' animators read that clock, move and write their world
 * matrices. The animators refer to the settings rather than copying them, so the settings must
 * outlive the nodes.
 */
#include "scene/objects3d/falling_objects.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "core/io/stream.h"
#include "core/random.h"
#include "player/document/resource_cache.h"
#include "player/render/slide_renderer.h"
#include "scene/objects3d/angles.h"
#include "scene/sprites/sprite_values.h"

namespace zor {

using namespace objects3d;

// With y downward the sine is negated: 0 degrees moves right, and 270 gives motion (0, 1),
// straight down, with drift (1, 0).
void LeafFallDirections::SetAngle(uint32_t degrees) {
  angle = degrees;
  const float a = Radians(float(degrees));
  motion = {std::cos(a), -std::sin(a)};
  drift = {-std::sin(a), -std::cos(a)};
}

void LeafFallParams::Load(TQ_IOF_Archive& archive) {
  size.LoadRaw(archive);
  fallSpeed.LoadRaw(archive);
  drift.LoadRaw(archive);
  driftChangeRate.LoadRaw(archive);
  spinSpeed.LoadRaw(archive);
  uint32_t degrees = 0;
  archive.Read(degrees);
  // Only the angle is stored, so SetAngle has to rebuild both vectors after reading.
  direction.SetAngle(degrees);
}

void LeafFallParams::Save(TQ_IOF_Archive& archive) const {
  size.Save(archive);
  fallSpeed.Save(archive);
  drift.Save(archive);
  driftChangeRate.Save(archive);
  spinSpeed.Save(archive);
  archive.Write(direction.angle);
}

// A single clock serves every array, so an array must write its own time immediately before its
// nodes are computed.
float& LeafAnimationClock() {
  static float clock = 0.0f;
  return clock;
}

TQ_SreamAnim::TQ_SreamAnim(const LeafFallParams& params) : params_(params) {
  const auto [width, height] = sprites::CurrentViewSize();
  position.x = RandUnit() * width;
  position.y = RandUnit() * height;
  driftFactor = RandUnit() * 2.0f - 1.0f;
  // A factor between 0.07 and 0.13 for each copy keeps the copies from falling in step.
  fallFactor = RandUnit() * (0.13f - 0.07f) + 0.07f;
}

void TQ_SreamAnim::Apply(TransformNode&) {
  const float clock = LeafAnimationClock();
  // The absolute value keeps the copies falling forward when the clock jumps back, and the cap
  // limits the jump after a pause: going from 10 to 0 counts as 0.2.
  step = std::min(std::fabs(clock - lastClock), 0.2f);
  lastClock = clock;
  const auto [width, height] = sprites::CurrentViewSize();
  const float r = float(params_.size.value) * 0.5f;
  // The distance for this step in pixels: fall speed 50, factor 0.1 and a step of 0.02 give 5.
  const float m = float(params_.fallSpeed.value) * fallFactor * step * 50.0f;
  // The sideways share of that distance: a drift of 50 at factor 1 gives 1, as far sideways as
  // forward.
  const float l = float(params_.drift.value) * 0.02f * driftFactor;
  const Vec2 d1 = params_.direction.motion, d2 = params_.direction.drift;
  const float dx = (d2.x * l + d1.x) * m, dy = (d2.y * l + d1.y) * m;
  // A copy wraps only when it is half its size outside the view, and so out of sight, and still
  // moving outward. Without the direction test, a copy whose drift has turned it back toward the
  // view would be thrown to the other side. Its place along the new edge is random, so the pattern
  // does not repeat.
  if (dy > 0.0f && position.y > height + r) {
    position = {RandUnit() * width, -r};
  } else if (dy < 0.0f && position.y < -r) {
    position = {RandUnit() * width, height + r};
  } else if (dx > 0.0f && position.x > width + r) {
    position.x = -r;
    position.y = RandUnit() * height;
  } else if (dx < 0.0f && position.x < -r) {
    position.x = width + r;
    position.y = RandUnit() * height;
  } else {
    position.x += dx;
    position.y += dy;
  }
  // A change rate of 0 never changes the drift.
  const uint32_t changeRate = params_.driftChangeRate.value;
  // The faster the fall, the sooner the drift may change: fall speed 50 and change rate 10 need 5
  // * elapsed > 10, so more than 2 seconds.
  if (changeRate != 0 &&
      float(params_.fallSpeed.value) * (clock - lastDriftChange) * 0.1f > 100.0f / float(changeRate)) {
    lastDriftChange = clock;
    // Half of the time the old drift stays, and the wait begins again either way.
    if (Rand() & 1) driftFactor = RandUnit() * 2.0f - 1.0f;
  }
}

TQ_LeafFallAnim::TQ_LeafFallAnim(const LeafFallParams& params) : TQ_SreamAnim(params) {
  for (int i = 0; i < 3; ++i) {
    const float sign = (Rand() & 1) ? -1.0f : 1.0f;
    turns[i].rate = (3.0f * RandUnit() + 7.0f) * sign;
    // Starting at its own rate, 7 to 10 degrees either way, gives each copy a different first
    // pose.
    turns[i].angle = turns[i].rate;
  }
  // Half of the swings stand still.
  for (int i = 3; i < 5; ++i) {
    // p becomes 0, 1 or -1. With 0 both rate and angle stay 0, so that swing never moves.
    float p = float(Rand() & 1);
    if (Rand() & 1) p = -p;
    turns[i].rate = (4.0f * RandUnit() + 3.0f) * p;
    turns[i].angle = turns[i].rate;
  }
}

void TQ_LeafFallAnim::Apply(TransformNode& node) {
  // The base step has to run first: it sets the step and position used below.
  TQ_SreamAnim::Apply(node);
  // A mesh without extent (degenerate or not loaded) gets scale 0 rather
  // than a division by zero.
  const float s = node.radius > 0.0f ? float(params_.size.value) * 0.5f / node.radius : 0.0f;
  // Spin speed 100 and a step of 0.02 give 0.8, so a turn with rate 8 advances 6.4 degrees. The
  // swings scale with the drift setting instead and stop when it is 0.
  const float spin = step * float(params_.spinSpeed.value) * 0.4f;
  const float swing = step * float(params_.drift.value) * 0.4f;
  for (int i = 0; i < 5; ++i) turns[i].angle += turns[i].rate * (i < 3 ? spin : swing);
  // The factors act from left to right: the model is scaled and spun about its own centre, moved
  // 50 out along z, swung round on that arm by the last two turns, and only then put at its
  // position.
  const Matrix m = Scaling(s) * RotationX(turns[0].angle) * RotationZ(turns[2].angle) * RotationY(turns[1].angle) *
                   (MatrixTranslation(0.0f, 0.0f, 50.0f) * RotationY(turns[3].angle)) * RotationX(turns[4].angle) *
                   MatrixTranslation(position.x, position.y, 0.0f);
  node.world = node.local * m;
}

TQ_3D_in_2D_array_Constructor::TQ_3D_in_2D_array_Constructor(const TQ_3D_in_2D_array_Constructor& source)
    : TQ_ABObj_Constructor(source), count(source.count), meshFile(source.meshFile), pictureFile(source.pictureFile) {
  // The cache keys module resources by module and id, which a record copy leaves out.
  meshFile.id = source.meshFile.id, meshFile.module = source.meshFile.module;
  pictureFile.id = source.pictureFile.id, pictureFile.module = source.pictureFile.module;
  params.size.value = source.params.size.value;
  params.fallSpeed.value = source.params.fallSpeed.value;
  params.drift.value = source.params.drift.value;
  params.driftChangeRate.value = source.params.driftChangeRate.value;
  params.spinSpeed.value = source.params.spinSpeed.value;
  params.direction = source.params.direction;
}

void TQ_3D_in_2D_array_Constructor::Load(TQ_IOF_Archive& archive, uint32_t) {
  archive.Read(name);
  count.LoadRaw(archive);
  archive.Stream().ReadIdNamedData(meshFile);
  archive.Stream().ReadIdNamedData(pictureFile);
  params.Load(archive);
  // The base level has its own header, whose version is passed on in place of this level's.
  TQ_ABObj_Constructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_3D_in_2D_array_Constructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(name);
  count.Save(archive);
  archive.Stream().WriteIdNamedData(meshFile);
  archive.Stream().WriteIdNamedData(pictureFile);
  params.Save(archive);
  return TQ_ABObj_Constructor::Save(archive);
}

std::unique_ptr<TQ_ABObj> TQ_3D_in_2D_array_Constructor::CreateRenderObject() const {
  // The render object gets its own copy, so settings changed here later do not reach it. The copy
  // constructor is private, which is why new is used directly.
  return std::make_unique<TQ_3D_in_2D_array>(
      std::unique_ptr<TQ_3D_in_2D_array_Constructor>(new TQ_3D_in_2D_array_Constructor(*this)));
}

TQ_3D_in_2D_array::TQ_3D_in_2D_array(std::unique_ptr<TQ_3D_in_2D_array_Constructor> control)
    : TQ_ABObj(std::move(control)), control_(static_cast<TQ_3D_in_2D_array_Constructor&>(Constructor())) {
  ResourceCache& cache = CurrentResourceCache();
  part_.texture = cache.GetTexture(control_.pictureFile).texture;
  SetBuffers(part_, LoadEmbeddedMesh(cache, control_.meshFile));
  // Has to come last, because new copies take their radius and centre from part_.node.
  ResizeInstances();
}

TQ_3D_in_2D_array::~TQ_3D_in_2D_array() {
  for (TransformNode* copy : part_.node.children) TransformNode::DeleteTree(copy);
  // Emptying the list leaves no pointers to deleted nodes when part_ itself is destroyed.
  part_.node.children.clear();
}

void TQ_3D_in_2D_array::ResizeInstances() {
  std::vector<TransformNode*>& copies = part_.node.children;
  // A count of 25000 is held to 10000. A later change of the count takes effect when this method
  // runs again.
  const size_t wanted = std::min(control_.count.value, TQ_3D_in_2D_array_Constructor::kMaxCopies);
  while (copies.size() < wanted) {
    auto* copy = new TransformNode;
    copy->radius = part_.node.radius;
    copy->center = part_.node.center;
    // The model turns about its own centre.
    copy->local = MatrixTranslation(-copy->center.x, -copy->center.y, -copy->center.z);
    copy->transformSource = std::make_unique<TQ_LeafFallAnim>(control_.params);
    copies.push_back(copy);
  }
  if (copies.size() > wanted) {
    // New copies go to the back, so the oldest are in front: with 5 copies and 3 wanted, the first
    // 2 are deleted and then erased.
    const auto oldest = copies.begin() + std::ptrdiff_t(copies.size() - wanted);
    for (auto it = copies.begin(); it != oldest; ++it) TransformNode::DeleteTree(*it);
    copies.erase(copies.begin(), oldest);
  }
}

void TQ_3D_in_2D_array::Update(float localTime) {
  // The time must be set before the matrices are computed, or the copies would move by the time of
  // whichever array was updated last.
  LeafAnimationClock() = localTime;
  part_.node.WorldMatrix(nullptr);
}

void TQ_3D_in_2D_array::Draw(TQ_2D_Light& renderer) {
  // The copies tumble, so both sides of the mesh come to face the viewer and both have to be
  // drawn.
  if (CanDraw(part_)) renderer.DrawMeshTwoSided(part_);
}

}  // namespace zor
