// Plant trees at work: the frame step and the order in which the nodes are
// updated, built and drawn; restart, size and opacity of the whole tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/math/transform.h"
#include "core/random.h"
#include "particles/presets/plants/plant_root.h"
#include "particles/presets/plants/plant_stem.h"
#include "particles/physics/point_emitter.h"
#include "player/render/slide_renderer.h"

namespace zor::test {
namespace {

// A node that writes what the tree asks of it.
class StubNode final : public ZOR_PSTree_Node {
 public:
  StubNode(std::vector<std::string>& log, std::string name) : log_(log) { this->name = std::u16string(name.begin(), name.end()); }
  uint32_t Update(float dt, const ParticleList& parents) override {
    log_.push_back("update " + Name() + " " + std::to_string(dt) + " on " + std::to_string(parents.size()));
    return 1;
  }
  void BuildGeometry(ZOR_PtclSys_Mesh& mesh, uint32_t& index) override {
    const bool buffer = mesh.Buffer(index) != nullptr;
    log_.push_back("build " + Name() + " " + std::to_string(index++) + (buffer ? "" : " none"));
  }
  void Render(ZOR_PtclSys_Mesh&, uint32_t& index, const std::shared_ptr<RenderEffect>&, TQ_2D_Light&,
              int32_t&) override {
    log_.push_back("draw " + Name() + " " + std::to_string(index++));
  }
  void SpawnAt(const TQ_SafePtr<PtclSysParticle>&) override { log_.push_back("spawn " + Name()); }
  void Reset() override { log_.push_back("reset " + Name()); }

 private:
  std::string Name() const { return std::string(name.begin(), name.end()); }
  std::vector<std::string>& log_;
};

class PlantTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = RandState();
    SRand(1);
    for (const char* n : {"a", "b", "c"}) root_.nodes.value.emplace_back(new StubNode(log_, n));
  }
  void TearDown() override { SRand(saved_); }
  std::unique_ptr<TQ_ABObj> Build() {
    auto object = root_.CreateRenderObject();
    log_.clear();
    return object;
  }

  uint32_t saved_ = 0;
  std::vector<std::string> log_;
  ZOR_PSTree_Root root_;
};

TEST_F(PlantTreeTest, UpdateInListOrderBuildAndDrawInReverse) {
  const auto object = Build();
  object->Update(0);
  const std::vector<std::string> frame = {"update a 0.000000 on 1", "update b 0.000000 on 1", "update c 0.000000 on 1",
                                          "build c 0",           "build b 1",           "build a 2"};
  EXPECT_EQ(log_, frame);
  log_.clear();
  TQ_2D_Light renderer;
  int32_t passes = 0;
  object->Render(renderer, passes);
  EXPECT_EQ(log_, (std::vector<std::string>{"draw c 0", "draw b 1", "draw a 2"}));
}

TEST_F(PlantTreeTest, StepTable) {
  root_.speed.SetValue(50);
  const auto object = Build();
  auto& owner = static_cast<ZOR_PtclSys_Mesh&>(*object).Owner();
  // time, step handed to the nodes, local time and root age after the frame
  struct Row {
    float time, handed, local, age;
  };
  // The first frame has no step; while the local time is still 0 the nodes
  // get none, then the speed-scaled step, cut to 0.2 s first.
  const Row rows[] = {
      {1.0f, 0, 0, 0}, {1.1f, 0, 0.05f, 0}, {1.3f, 0.1f, 0.15f, 0.1f}, {2.3f, 0.1f, 0.25f, 0.2f}, {2.0f, 0, 0.25f, 0.2f}};
  for (const Row& r : rows) {
    log_.clear();
    object->Update(r.time);
    EXPECT_EQ(log_.front(), "update a " + std::to_string(r.handed) + " on 1") << r.time;
    EXPECT_NEAR(owner.speed.totalTime, r.local, 1e-6) << r.time;
    EXPECT_NEAR(owner.rootParticle->age, r.age, 1e-6) << r.time;
  }
}

TEST_F(PlantTreeTest, RestartFollowsItsFlag) {
  root_.restart.value = 0;
  log_.clear();
  root_.Restart();
  EXPECT_TRUE(log_.empty());
  root_.restart.value = 1;
  root_.rootParticle->age = 3;
  root_.Restart();
  EXPECT_EQ(log_, (std::vector<std::string>{"reset a", "reset b", "reset c", "spawn a", "spawn b", "spawn c"}));
  EXPECT_EQ(root_.rootParticle->age, 0);
}

TEST_F(PlantTreeTest, SizeScalesTheTreeAboutItsPositionAndTransparencyFadesIt) {
  root_.position.value = {200, 100, 0};
  root_.size.SetValue(50);
  root_.transparency.SetValue(100);
  const auto object = Build();
  object->Update(0);
  const PtclSysParticle& root = *root_.rootParticle;
  const Vec3 moved = Vec3TransformCoord({260, 140, 0}, root.sizeMatrix);
  EXPECT_FLOAT_EQ(moved.x, 230);
  EXPECT_FLOAT_EQ(moved.y, 120);
  EXPECT_EQ(root.alpha, 0);
  // A particle that follows the chain fades with it.
  TQ_SafePtr<PtclSysParticle> child = NewChildParticle(root_.rootParticle);
  EXPECT_EQ(child->GetWorldAlpha(), 0);
}

TEST_F(PlantTreeTest, NodesAreSharedByTheCopiesAndPassesCountOnlyActiveObjects) {
  const auto first = root_.CreateRenderObject();
  const auto second = root_.CreateRenderObject();
  auto& a = static_cast<ZOR_PtclSys_Mesh&>(*first).Owner();
  auto& b = static_cast<ZOR_PtclSys_Mesh&>(*second).Owner();
  EXPECT_EQ(a.nodes.value[0].Get(), b.nodes.value[0].Get());
  EXPECT_EQ(a.rootParticle.Get(), root_.rootParticle.Get());
  EXPECT_EQ(first->NeedsPass(), 0);
}


TEST_F(PlantTreeTest, StemHandsItsNewbornToItsChildrenThenStepsAndUpdatesThemOnItsLiving) {
  // Four births a second (at each quarter of the cycle), half a second of life.
  auto* emitter = new ZOR_PSGeomEmit_Point;
  emitter->count.value = 4;
  emitter->duration.value = 1;
  emitter->lifetime.value = 0.5f;
  ZOR_PSTree_Stem stem{TQ_SafePtr<ZOR_PtclSys_Geometry>(emitter)};
  for (const char* n : {"x", "y"}) stem.children.value.emplace_back(new StubNode(log_, n));
  const ParticleList parents = {TQ_SafePtr<PtclSysParticle>(new PtclSysParticle({0, 0, 0})),
                                TQ_SafePtr<PtclSysParticle>(new PtclSysParticle({100, 0, 0}))};
  // Each 0.3 s window from these ages holds one birth instant per parent.
  const std::vector<std::string> frame = {"spawn x", "spawn x", "spawn y", "spawn y",
                                          "update x 0.300000 on 2", "update y 0.300000 on 2"};
  parents[0]->age = 0.1f;
  parents[1]->age = 0.6f;
  EXPECT_EQ(stem.Update(0.3f, parents), 2u);
  EXPECT_EQ(log_, frame);
  ASSERT_EQ(stem.geometry->particles.size(), 2u);
  const ParticleList first = stem.geometry->particles;
  // Born in this step and stepped by it: 0.3 s of a 0.5 s life.
  for (const auto& p : first) EXPECT_NEAR(p->life, 0.6f, 1e-5);
  EXPECT_FLOAT_EQ(first[0]->position.x - 0, first[1]->position.x - 100);
  // The next step: the first pair dies (0.6 s lived), the new pair is all the
  // children are updated on.
  log_.clear();
  parents[0]->age = 0.4f;
  parents[1]->age = 0.9f;
  EXPECT_EQ(stem.Update(0.3f, parents), 2u);
  EXPECT_EQ(log_, frame);
  ASSERT_EQ(stem.geometry->particles.size(), 2u);
  for (const auto& p : stem.geometry->particles) {
    EXPECT_NEAR(p->life, 0.6f, 1e-5);
    EXPECT_TRUE(p.Get() != first[0].Get() && p.Get() != first[1].Get());
  }
  // No birth instant in the window: nothing spawned, the pair still updated.
  log_.clear();
  parents[0]->age = 0.26f;
  parents[1]->age = 0.76f;
  EXPECT_EQ(stem.Update(0.1f, parents), 2u);
  EXPECT_EQ(log_, (std::vector<std::string>{"update x 0.100000 on 2", "update y 0.100000 on 2"}));
}

}  // namespace
}  // namespace zor::test
