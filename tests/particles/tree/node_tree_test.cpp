// The node tree: the walks and their orders, what emitters hand their
// particles and children, the track node's step, and the scene object that
// steps the whole tree with its clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "core/random.h"
#include "core/timing/random_timeline.h"
#include "geom2d/shapes/figure_shapes.h"
#include "particles/physics/centred_laws.h"
#include "particles/physics/const_group.h"
#include "particles/physics/root_point.h"
#include "particles/tree/effects_vector.h"
#include "particles/tree/force_effects.h"
#include "particles/tree/emitter_node.h"
#include "particles/tree/motion_transforms.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/root_node.h"
#include "particles/tree/time_func_effects.h"
#include "particles/tree/track_node.h"
#include "player/render/slide_renderer.h"
#include "tests/support/byte_fixture.h"

namespace zor {
namespace {

// A drawing node that notes when the walks reach it.
class Marker final : public ZOR_PtclSys_Node {
 public:
  // Keeps only a reference to the log, so the log must outlive every marker. The tests declare it
  // before the tree, which makes it the last to be destroyed.
  Marker(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  // Reports one for each marker, whatever the time step. This is what BufferCount comes out of:
  // three markers in a tree give 3.
  uint32_t Update(float, const ParticleList*) override { return 1; }
  void BuildGeometry(ZOR_PtclSys_Obj&, uint32_t& index) override {
    // The index is shared by the whole walk. A marker logs the value it was given and then moves
    // it on by one, so the next node gets an index of its own.
    log_.push_back("build " + name_ + " " + std::to_string(index++));
  }
  void Render(ZOR_PtclSys_Obj&, uint32_t& index, TQ_2D_Light&, int32_t&) override {
    log_.push_back("render " + name_ + " " + std::to_string(index++));
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// One particle per parent, noting which lists it is handed.
class Recording final : public ZOR_PtclSysPhys_Points {
 public:
  // Notes the address of the list and not its contents, so a test can tell which list was handed
  // over by comparing pointers.
  ParticleList CreateParticles(const ParticleList* parents, ParticleBudget& budget) override {
    spawnedFrom.push_back(parents);
    return MakeOnParents(parents, 1, budget);
  }
  // The base step runs first so that particles still move, and the list it returns is dropped.
  // Births depend on bornInStep alone: one particle per parent at every step, even one of zero
  // length.
  ParticleList Step(const ParticleList* parents, float dt, ParticleBudget& budget) override {
    steppedWith.push_back(parents);
    ZOR_PtclSysPhys_Points::Step(parents, dt, budget);
    return bornInStep ? MakeOnParents(parents, 1, budget) : ParticleList{};
  }
  bool NeedsDepthSort() const override { return depthSort; }
  // Adds to the flags instead of assigning them, so those already set on the particle stay.
  void InitParticle(PtclSysParticle& p) override { p.flags |= extraFlags; }

  std::vector<const ParticleList*> spawnedFrom, steppedWith;
  bool bornInStep = false;
  bool depthSort = false;
  uint32_t extraFlags = 0;
};

// A node of kind N with `physics`, made a child of `parent`.
template <class N = ZOR_PtclSysNode_Emitter>
N& AddEmitter(ZOR_PtclSys_Node& parent, ZOR_PtclSys_Physics* physics) {
  // The parent takes over the node and the returned reference points into the tree, so it is good
  // only while the node stays a child there.
  auto node = std::make_unique<N>();
  // The safe pointer takes over the raw one. Callers can write new in the call, or keep the raw
  // pointer to change the physics later while the node holds it.
  node->physics = TQ_SafePtr<ZOR_PtclSys_Physics>(physics);
  return parent.AddChildNode(std::move(node));
}

Marker& AddMarker(ZOR_PtclSys_Node& parent, const char* name, std::vector<std::string>& log) {
  return parent.AddChildNode(std::make_unique<Marker>(name, log));
}

// The cast is unchecked, so this may be called only for nodes that were given a Recording as their
// physics.
Recording* RecordingOf(const ZOR_PtclSysNode_Emitter& node) { return static_cast<Recording*>(node.physics.Get()); }

template <class T>
bool Has(const PtclSysParticle& p) {
  // The dynamic cast also accepts classes derived from T, so this asks for a kind of transform and
  // not for one exact class.
  for (const auto& t : p.transforms)
    if (dynamic_cast<const T*>(t.Get())) return true;
  return false;
}

// A scene object around `root`, with its render object built.
struct System {
  // Building the render object already spawns the first generation: the tests find particles in
  // the nodes before any Update. Callers usually pass a copy of their root pointer and go on using
  // the same nodes.
  explicit System(TQ_SafePtr<ZOR_PtclSysNode_Root> tree) {
    constructor.root = std::move(tree);
    std::unique_ptr<TQ_ABObj> made = constructor.CreateRenderObject();
    object.reset(static_cast<ZOR_PtclSys_Obj*>(made.release()));
  }
  // Reaches the root through the object's owner, which is also where the tests set speed and
  // timing.
  ZOR_PtclSysNode_Root& Root() { return *object->Owner().root; }

  // Declared before the object on purpose of lifetime: members are destroyed in reverse order, so
  // the render object goes while its constructor still exists.
  ZOR_PtclSys_Constructor constructor;
  std::unique_ptr<ZOR_PtclSys_Obj> object;
};

TEST(NodeTree, BuildAndRenderWalkTheChildrenLastFirstWithTheSameIndices) {
  std::vector<std::string> log;
  TQ_SafePtr<ZOR_PtclSysNode_Root> root(new ZOR_PtclSysNode_Root);
  auto& emitter = AddEmitter(*root, new Recording);
  // The markers hang below an emitter and not directly below the root, so the walks have to go
  // down a level to reach them.
  for (const char* name : {"A", "B", "C"}) AddMarker(emitter, name, log);
  System system(root);
  system.object->Update(0);
  EXPECT_EQ(system.object->BufferCount(), 3u);
  TQ_2D_Light renderer;
  int32_t passes = 0;
  system.object->Render(renderer, passes);
  // C was added last and takes index 0 in both walks, while A takes 2. The two orders must agree,
  // because the index is what ties the geometry a node builds to what it later draws.
  EXPECT_EQ(log, (std::vector<std::string>{"build C 0", "build B 1", "build A 2", "render C 0", "render B 1",
                                           "render A 2"}));
}

TEST(NodeTree, RootWithoutChildrenNeedsNoBuffer) {
  System system(TQ_SafePtr<ZOR_PtclSysNode_Root>(new ZOR_PtclSysNode_Root));
  system.object->Update(0);
  system.object->Update(1);
  EXPECT_EQ(system.object->BufferCount(), 0u);
  // Stepping neither removes the root's particle nor adds another, even when nothing hangs below
  // it.
  EXPECT_EQ(system.Root().GetParticles()->size(), 1u);
}

TEST(NodeTree, SpawnHandsTheParentsNewParticlesAndUpdateTheRootList) {
  TQ_SafePtr<ZOR_PtclSysNode_Root> root(new ZOR_PtclSysNode_Root);
  auto* outer = &AddEmitter(*root, new Recording);
  auto* inner = &AddEmitter(*outer, new Recording);
  System system(root);
  const ParticleList* rootList = system.Root().GetParticles();
  // One spawn has happened by now, made while the system was built, since no Update has run yet.
  ASSERT_EQ(RecordingOf(*outer)->spawnedFrom.size(), 1u);
  EXPECT_EQ(RecordingOf(*outer)->spawnedFrom[0], rootList);
  ASSERT_EQ(RecordingOf(*inner)->spawnedFrom.size(), 1u);
  EXPECT_NE(RecordingOf(*inner)->spawnedFrom[0], rootList) << "the outer node's new particles";
  ASSERT_EQ(inner->GetParticles()->size(), 1u);
  // Each new particle is linked to the one it was spawned from, so the inner particle hangs from
  // the outer one and not from the root's.
  EXPECT_EQ(inner->GetParticles()->front()->Parent(), outer->GetParticles()->front().Get());
  system.object->Update(0);
  EXPECT_EQ(RecordingOf(*outer)->steppedWith.back(), rootList);
  // Stepping differs from spawning here: the nested node is handed the root's list as well, not
  // the list of the node above it.
  EXPECT_EQ(RecordingOf(*inner)->steppedWith.back(), rootList);
  // Born in a step: transforms attached, the children spawn from them.
  RecordingOf(*outer)->bornInStep = true;
  // The outer node goes from one particle to two. The inner node bears none in its own step, but
  // spawns one from the outer newborn and also reaches two. With the root's particle the budget
  // counts 1 + 2 + 2 = 5.
  system.object->Update(0.1f);
  EXPECT_EQ(outer->GetParticles()->size(), 2u);
  EXPECT_TRUE(Has<PtclTr_Kinematic>(*outer->GetParticles()->back()));
  EXPECT_EQ(inner->GetParticles()->size(), 2u);
  EXPECT_EQ(system.Root().Budget().live, 5u) << "root, two outer, two inner";
}

TEST(NodeTree, AttachmentRunsEveryTransformOnceThenAddsTheKinematics) {
  auto physics = new Recording;
  TQ_SafePtr<ZOR_PtclSysNode_Root> root(new ZOR_PtclSysNode_Root);
  auto* emitter = &AddEmitter(*root, physics);
  for (uint32_t flags : {0u, uint32_t(PtclSysParticle::kNoKinematic)}) {
    physics->extraFlags = flags;
    // Spawning adds to the particles a node already has. Without the reset, front() in the second
    // pass would still be the particle made with the first pass's flags.
    emitter->Reset();
    // A new root already holds its particle, so a node can be spawned from it by hand with no
    // scene object around.
    emitter->SpawnFromParent(root->GetParticles());
    const PtclSysParticle& p = *emitter->GetParticles()->front();
    ASSERT_GE(p.transforms.size(), 1u);
    // The effects transform comes first in the list even though this node has no effects. The
    // kinematics follow it unless the particle carries kNoKinematic.
    EXPECT_TRUE(dynamic_cast<const PtclTr_EffectsVector*>(p.transforms[0].Get()));
    EXPECT_EQ(Has<PtclTr_Kinematic>(p), flags == 0) << flags;
  }
}

// A node without effects (none listed, or only a holder without one) gives
// its particles one empty set of copies to share; with an effect, each
// particle gets copies of its own.
TEST(NodeTree, ParticlesShareTheirCopiesOnlyWhileTheNodeHasNoEffect) {
  using Pulse = ZOR_PtclSysEffect<ZOR_PtclSysEffect_Pulsation>;
  const struct {
    bool emptyHolder, effect;
  } cases[] = {{false, false}, {true, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.emptyHolder << c.effect);
    TQ_SafePtr<ZOR_PtclSysNode_Root> root(new ZOR_PtclSysNode_Root);
    auto& emitter = AddEmitter(*root, new Recording);
    if (c.emptyHolder) emitter.effects.value.push_back(TQ_SafePtr<ZOR_ParticlSystem_Effect>());
    if (c.effect) emitter.effects.Add(TQ_SafePtr<ZOR_ParticlSystem_Effect>(new Pulse));
    // Two separate spawns with one particle each, so the comparison below shows sharing across
    // spawns and not just within one.
    emitter.SpawnFromParent(root->GetParticles());
    emitter.SpawnFromParent(root->GetParticles());
    const ParticleList& made = *emitter.GetParticles();
    ASSERT_EQ(made.size(), 2u);
    const auto* first = dynamic_cast<const PtclTr_EffectsVector*>(made[0]->transforms[0].Get());
    const auto* second = dynamic_cast<const PtclTr_EffectsVector*>(made[1]->transforms[0].Get());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first == second, !c.effect);
    // The empty holder yields no copy: in the last case the list has two entries, yet each
    // particle gets one copy.
    for (const auto* copies : {first, second}) EXPECT_EQ(copies->copies.size(), c.effect ? 1u : 0u);
  }
}

// A motion-law effect appends its law's transform while the node sets up the
// particle's transforms; the law has set it up, so the node leaves it alone:
// the tunnel takes its three birth draws (place, way), not its step's speed draw too.
TEST(NodeTree, ATransformAppendedWhileAttachingIsNotSetUpAgain) {
  using Law = ZOR_PtclSysEffect<ZOR_PtclSysEffect_MotionLaw>;
  TQ_SafePtr<ZOR_PtclSysNode_Root> root(new ZOR_PtclSysNode_Root);
  auto& emitter = AddEmitter(*root, new Recording);
  auto* effect = new Law;
  effect->law = TQ_SafePtr<ZOR_PtclSys_MotionLaw>(new ZOR_PtclSysMLCentred_Tunel);
  emitter.effects.Add(TQ_SafePtr<ZOR_ParticlSystem_Effect>(effect));
  // The draws of the particle's birth, then of the law alone.
  const uint32_t seed = 41;
  // The generator's state serves as a count of draws. The birth and the law are run by hand from a
  // fixed seed and the state is noted, then the node's spawn starts from the same seed.
  SRand(seed);
  Recording bare;
  ParticleBudget budget;
  const ParticleList born = bare.CreateParticles(root->GetParticles(), budget);
  ASSERT_EQ(born.size(), 1u);
  ZOR_PtclSysMLCentred_Tunel alone;
  alone.AttachTransform(*born[0], TQ_SafePtr<ZOR_VGeom2D>());
  const uint32_t lawAlone = RandState();
  SRand(seed);
  emitter.SpawnFromParent(root->GetParticles());
  ASSERT_EQ(emitter.GetParticles()->size(), 1u);
  // Equal states mean the node drew exactly as often as the birth and the law alone. One further
  // draw while attaching would move the state on and break the match.
  EXPECT_EQ(RandState(), lawAlone);
}

// Steps keep the world matrix a step starts from only for particles with an
// effect that reads it: a shake turning with its particle, alone or behind
// an effect that does not read it.
TEST(NodeTree, AnEffectReadingTheStepStartMatrixFindsItAtEveryStep) {
  using Shake = ZOR_PtclSysEffect<ZOR_PtclSysEffect_Vibration>;
  for (bool pulseFirst : {false, true}) {
    SCOPED_TRACE(pulseFirst);
    TQ_SafePtr<ZOR_PtclSysNode_Root> root(new ZOR_PtclSysNode_Root);
    auto& emitter = AddEmitter(*root, new Recording);
    if (pulseFirst)
      emitter.effects.Add(TQ_SafePtr<ZOR_ParticlSystem_Effect>(new ZOR_PtclSysEffect<ZOR_PtclSysEffect_Pulsation>));
    auto* shake = new Shake;
    shake->directionMode.value = Shake::kTurnsWithParticle;
    emitter.effects.Add(TQ_SafePtr<ZOR_ParticlSystem_Effect>(shake));
    // The effects have to be in place before this call, because a particle gets its copies of them
    // while it is being spawned.
    emitter.SpawnFromParent(root->GetParticles());
    ASSERT_FALSE(emitter.GetParticles()->empty());
    PtclSysParticle& p = *emitter.GetParticles()->front();
    for (int step = 0; step < 3; ++step) {
      // Each step starts from a new place and angle, from x = 3 and 0.5 rad to x = 5 and 1.5 rad.
      // A matrix left over from the step before would therefore not match.
      p.position = {3.0f + float(step), 4, 0};
      p.rotation = MatrixRotationZ(0.5f * float(step + 1));
      // Taken before the update, since the step itself may move the particle.
      const Matrix before = p.GetWorldMatrix();
      emitter.Update(0.1f, root->GetParticles());
      EXPECT_EQ(p.stepStartMatrix, before) << step;
    }
  }
}

TEST(NodeTree, AnEmitterWithoutPhysicsMakesAndStepsNothing) {
  std::vector<std::string> log;
  TQ_SafePtr<ZOR_PtclSysNode_Root> root(new ZOR_PtclSysNode_Root);
  auto* empty = &root->AddChildNode(std::make_unique<ZOR_PtclSysNode_Emitter>());
  auto* child = &AddEmitter(*empty, new Recording);
  System system(root);
  system.object->Update(0);
  system.object->Update(0.1f);
  // A node without physics returns a null pointer and not an empty list, so callers must test it
  // before walking the particles. The child does have physics, and returns a list with nothing in
  // it.
  EXPECT_EQ(empty->GetParticles(), nullptr);
  EXPECT_TRUE(RecordingOf(*child)->spawnedFrom.empty());
  EXPECT_EQ(child->GetParticles()->size(), 0u);
}

TEST(NodeTree, WorldTransformAndDepthSortComeDownTheTree) {
  TQ_SafePtr<ZOR_PtclSysNode_Root> root(new ZOR_PtclSysNode_Root);
  // The cast relies on a new root coming with root point physics of its own.
  static_cast<ZOR_PtclSysPhys_RootPnt&>(*root->physics).offset.SetValue({100, 0, 0});
  auto* first = &AddEmitter(*root, new Recording);
  auto* second = &AddEmitter(*first, new Recording);
  auto box = [](Vec3 c) {
    auto r = std::make_unique<ZOR_VGeom2D_Rect>();
    r->position.SetValue(c);
    return r;
  };
  first->physics->origin.SetGeom(box({10, 20, 0}));
  second->physics->origin.SetGeom(box({1, 2, 3}));
  Matrix m;
  second->ApplyWorldTransform(m);
  // The offsets add up down the tree: x is 100 + 10 + 1 = 111, y is 20 + 2 = 22 and z is 3.
  // ToLocalPoint below has to undo exactly this.
  EXPECT_EQ(Vec3TransformCoord({}, m), (Vec3{111, 22, 3}));
  Vec3 p{111, 22, 3};
  second->ToLocalPoint(p);
  EXPECT_EQ(p, (Vec3{}));
  EXPECT_FALSE(second->UsesDepthSort());
  RecordingOf(*first)->depthSort = true;
  EXPECT_TRUE(first->UsesDepthSort());
  // The second node's own physics still says no. The answer comes from the node above it, so one
  // sorting node makes its descendants sort too.
  EXPECT_TRUE(second->UsesDepthSort()) << "below a node that sorts";
}

TEST(NodeTree, AChangedOriginShapeStartsTheSubtreeAgain) {
  // A stored emitter binds its physics' origin shape when it is read.
  ZOR_PtclSysNode_Emitter stored;
  stored.physics = TQ_SafePtr<ZOR_PtclSys_Physics>(new ZOR_PtclSysPhys_ConstPntGroup);
  stored.physics->origin.SetGeom(std::make_unique<ZOR_VGeom2D_Rect>());
  std::unique_ptr<ZOR_IOF_Item> read = test::LoadWhole<ZOR_IOF_Item>(test::Saved(stored));
  ASSERT_TRUE(dynamic_cast<ZOR_PtclSysNode_Emitter*>(read.get()));
  TQ_SafePtr<ZOR_PtclSysNode_Root> root(new ZOR_PtclSysNode_Root);
  // The type was checked just above, so the static cast is sound, and release() hands the node
  // over to the tree without a second owner.
  auto* emitter = &root->AddChildNode(std::unique_ptr<ZOR_PtclSysNode_Emitter>(
      static_cast<ZOR_PtclSysNode_Emitter*>(read.release())));
  System system(root);
  // A safe pointer keeps the old particle alive after the node drops it. That allows asking
  // whether it is dead, and stops the new particle from getting the same address.
  TQ_SafePtr<PtclSysParticle> before = emitter->GetParticles()->front();
  // Setting the width is enough to start the subtree again. No Update runs between this line and
  // the checks.
  static_cast<ZOR_VGeom2D_Rect*>(emitter->GetOrigin())->width.SetValue(10);
  EXPECT_TRUE(before->IsDead());
  ASSERT_EQ(emitter->GetParticles()->size(), 1u);
  EXPECT_NE(emitter->GetParticles()->front().Get(), before.Get());
  EXPECT_EQ(emitter->GetParticles()->front()->Parent(), system.Root().GetParticles()->front().Get());
}

TEST(NodeTree, ATrackNodeGivesItsStepsNewParticlesNothing) {
  auto physics = new Recording;
  physics->bornInStep = true;
  TQ_SafePtr<ZOR_PtclSysNode_Root> root(new ZOR_PtclSysNode_Root);
  auto* track = &AddEmitter<ZOR_PtclSysNode_Track>(*root, physics);
  auto* child = &AddEmitter(*track, new Recording);
  System system(root);
  ASSERT_EQ(track->GetParticles()->size(), 1u);
  EXPECT_TRUE(Has<PtclTr_Kinematic>(*track->GetParticles()->front())) << "spawned: attached";
  // A step of zero length still bears a particle, because Recording does not look at the time.
  system.object->Update(0);
  ASSERT_EQ(track->GetParticles()->size(), 2u);
  const PtclSysParticle& born = *track->GetParticles()->back();
  EXPECT_TRUE(born.transforms.empty()) << "no effects, no kinematics";
  // A plain emitter would attach transforms to this newborn and let its children spawn from it.
  // The track node does neither, so the child keeps the single particle from the first spawn.
  EXPECT_EQ(child->GetParticles()->size(), 1u) << "only from the spawned particle";
}

TEST(ParticleSystemClock, StepsAreClampedScaledAndNeverBackwards) {
  // The first update only sets the clock, so {5} moves nothing. A gap of 1 s is cut to 0.2 s and
  // then scaled: at speed 50 that gives 0.1, where scaling first would give 0.5 and then 0.2.
  // Going from 1 back to 0.5 moves nothing, but the clock follows, so 0.6 gives a step of 0.1.
  const struct {
    const char* name;
    // In percent: 100 runs at full speed and 0 stands still.
    uint32_t speed;
    std::vector<float> times;
    float moved;
  } cases[] = {
      {"first step", 100, {5}, 0},
      {"a 1 s gap", 100, {0, 1}, 0.2f},
      {"a 1 s gap at half speed", 50, {0, 1}, 0.1f},
      {"speed 0", 0, {0, 0.1f, 0.2f}, 0},
      {"time going back", 100, {1, 0.5f, 0.6f}, 0.1f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TQ_SafePtr<ZOR_PtclSysNode_Root> root(new ZOR_PtclSysNode_Root);
    auto* emitter = &AddEmitter(*root, new Recording);
    System system(root);
    system.object->Owner().speed.SetValue(c.speed);
    PtclSysParticle& p = *emitter->GetParticles()->front();
    // At one unit per second along x, the position reads directly as the sum of the steps taken.
    p.velocity = {1, 0, 0};
    for (float t : c.times) system.object->Update(t);
    EXPECT_NEAR(p.position.x, c.moved, 1e-6f);
  }
}

TEST(ParticleSystemClock, ARandomTimelineFadesTheWholeTree) {
  for (int32_t kind : {ZOR_SmartTiming::kContinuous, ZOR_SmartTiming::kRandom}) {
    System system(TQ_SafePtr<ZOR_PtclSysNode_Root>(new ZOR_PtclSysNode_Root));
    ZOR_PtclSys_Constructor& owner = system.object->Owner();
    owner.timing.SetValue(kind);
    ZOR_Timing* timeline = owner.Timeline();
    ASSERT_NE(timeline, nullptr);
    if (kind == ZOR_SmartTiming::kRandom) { ASSERT_NE(dynamic_cast<ZOR_RandomTimeLine*>(timeline), nullptr); }
    // Read before the first update, so that the alpha found afterwards can be compared with the
    // timeline's own value.
    const float visibility = timeline->GetValue();
    system.object->Update(0);
    const float alpha = system.Root().GetParticles()->front()->alpha;
    // Only the random timeline reaches the root particle's alpha. With continuous timing it stays
    // 1, whatever the timeline's value is.
    EXPECT_EQ(alpha, kind == ZOR_SmartTiming::kRandom ? visibility : 1.0f) << kind;
  }
}

TEST(ParticleSystemObject, BuffersFollowTheTreeAndKeptOnesKeepTheirMemory) {
  std::vector<std::string> log;
  TQ_SafePtr<ZOR_PtclSysNode_Root> root(new ZOR_PtclSysNode_Root);
  AddMarker(*root, "A", log);
  AddMarker(*root, "B", log);
  System system(root);
  system.object->Update(0);
  ASSERT_EQ(system.object->BufferCount(), 2u);
  PtclSysRenderBuffer* kept = system.object->Buffer(0);
  // Ten quads need 40 vertices, four for each. Markers write no geometry of their own, so nothing
  // else changes this size.
  kept->WriteQuads(10);
  // Removes B, which held index 0 because the walk starts at the last child. A now moves from
  // index 1 to 0 and takes over that buffer: buffers belong to indices, not to nodes.
  root->children.value.pop_back();
  system.object->Update(0.1f);
  EXPECT_EQ(system.object->BufferCount(), 1u);
  EXPECT_EQ(system.object->Buffer(0), kept);
  EXPECT_GE(kept->quadVertices.size(), 40u);
  // An index past the last buffer gives null.
  EXPECT_EQ(system.object->Buffer(1), nullptr);
}

TEST(ParticleSystemObject, OriginOffsetMovesTheWholeTree) {
  TQ_SafePtr<ZOR_PtclSysNode_Root> root(new ZOR_PtclSysNode_Root);
  auto* emitter = &AddEmitter(*root, new ZOR_PtclSysPhys_ConstPntGroup);
  System system(root);
  PtclSysParticle& p = *emitter->GetParticles()->front();
  // A relative particle follows its parent, which is how an offset applied at the root reaches it.
  p.flags |= PtclSysParticle::kRelative;
  system.object->Update(0);
  const Vec3 before = p.GetWorldPosition();
  system.object->SetOriginOffset(10, -5, 0);
  system.object->Update(0.1f);
  EXPECT_EQ(p.GetWorldPosition(), (before + Vec3{10, -5, 0}));
  // A new offset replaces the old one instead of adding to it, so zero brings the particle back to
  // where it started.
  system.object->SetOriginOffset(0, 0, 0);
  system.object->Update(0.2f);
  EXPECT_EQ(p.GetWorldPosition(), before);
}

TEST(ParticleSystemObject, RestartKeepsTheRootParticleAndMakesTheFirstGenerationAgain) {
  TQ_SafePtr<ZOR_PtclSysNode_Root> root(new ZOR_PtclSysNode_Root);
  auto* emitter = &AddEmitter(*root, new ZOR_PtclSysPhys_ConstPntGroup);
  System system(root);
  const PtclSysParticle* rootParticle = system.Root().GetParticles()->front().Get();
  // Held so that the old particle can still be asked whether it is dead, and so that its address
  // cannot be reused by the new one.
  TQ_SafePtr<PtclSysParticle> old = emitter->GetParticles()->front();
  system.object->Replay();
  ASSERT_EQ(system.Root().GetParticles()->size(), 1u);
  EXPECT_EQ(system.Root().GetParticles()->front().Get(), rootParticle);
  EXPECT_FALSE(rootParticle->IsDead());
  EXPECT_TRUE(old->IsDead());
  ASSERT_EQ(emitter->GetParticles()->size(), 1u);
  EXPECT_NE(emitter->GetParticles()->front().Get(), old.Get());
}

TEST(ParticleSystemObject, WithoutARootNothingIsSteppedOrDrawn) {
  ZOR_PtclSys_Constructor constructor;
  // The root is cleared before the render object is made, so the object never has a tree to work
  // with.
  constructor.root = TQ_SafePtr<ZOR_PtclSysNode_Root>::Null();
  std::unique_ptr<TQ_ABObj> made = constructor.CreateRenderObject();
  auto& object = static_cast<ZOR_PtclSys_Obj&>(*made);
  object.Update(0);
  object.Update(1);
  EXPECT_EQ(object.BufferCount(), 0u);
  EXPECT_EQ(object.NeedsPass(), 0);
  TQ_2D_Light renderer;
  int32_t passes = 0;
  object.Render(renderer, passes);
  // These two calls have no result to check. They only have to return when there is no root.
  object.Replay();
  object.SetOriginOffset(1, 2, 3);
}

TEST(ParticleSystemObject, CopiesShareTheTreeAndABuilderStaysABuilder) {
  ZOR_PtclSys_Builder builder;
  builder.speed.SetValue(40);
  std::unique_ptr<ZOR_PtclSys_Constructor> copy = builder.Clone();
  // Clone returns a pointer to the base class, so the cast is needed to see that the copy kept its
  // real class.
  EXPECT_NE(dynamic_cast<ZOR_PtclSys_Builder*>(copy.get()), nullptr);
  // The copy points at the same root, so a change to a node made through one shows in the other.
  EXPECT_EQ(copy->root.Get(), builder.root.Get());
  EXPECT_EQ(copy->speed.value, 40u);
  // The result is the speed as a factor, 40 / 100 = 0.4, and it has to be right in the copy
  // without setting the speed again.
  EXPECT_FLOAT_EQ(copy->speed.result, 0.4f);
}

}  // namespace
}  // namespace zor
