#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/timing/manual_timeline.h"
#include "platform/device/recording/recording_device.h"
#include "platform/effects/effect_registry.h"
#include "player/document/doc_res_manager.h"
#include "player/render/render_context.h"
#include "tests/player/render_fixture.h"
#include "tests/player/show_fakes.h"
#include "tests/support/byte_fixture.h"
#include "tests/support/resident_memory.h"

namespace zor {
namespace {

using test::CountingConstructor;
using test::CountingObject;
using test::MakeSlide;
using test::RendererOf;

struct Step {
  float t;
  int slide;
  float alpha;
};

int IndexOf(const TQ_SlideShow_Light& show) {
  for (size_t i = 0; i < show.slides.size(); ++i)
    if (show.slides[i].Get() == show.CurrentSlide()) return static_cast<int>(i);
  return -1;
}

void Play(TQ_SlideShow_Light& show, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    show.Update(s.t);
    EXPECT_EQ(IndexOf(show), s.slide) << "t=" << s.t;
    EXPECT_FLOAT_EQ(show.FadeAlpha(), s.alpha) << "t=" << s.t;
  }
}

TEST(SlideTiming, TwoDefaultSlidesFadeSwitchAndWrap) {
  TQ_SlideShow_Light show;
  show.slides = {MakeSlide(1, 10, 1), MakeSlide(1, 10, 1)};
  Play(show, {
                 {0.0f, 0, 0.0f},     // no fade-in: the first slide starts at local time 1
                 {5.0f, 0, 0.0f},     // shown
                 {10.5f, 0, 0.5f},    // half way through the fade-out
                 {11.0f, 0, 1.0f},    // black, not yet over
                 {11.25f, 1, 1.0f},   // switched; the new slide starts black
                 {11.75f, 1, 0.5f},   // fading in
                 {17.0f, 1, 0.0f},    // shown
                 {22.75f, 1, 0.5f},   // fading out
                 {23.5f, 0, 1.0f},    // wrapped to the first slide, which now fades in
                 {24.0f, 0, 0.5f},
             });
  EXPECT_FLOAT_EQ(show.StartTime(), 23.5f);
  EXPECT_EQ(show.NextIndex(), 1);
  EXPECT_FLOAT_EQ(RendererOf(*show.slides[0]).cameraTime, 0.5f);
}

TEST(SlideTiming, StayFadeOutZeroAndSingleSlides) {
  TQ_SlideShow_Light staying;
  staying.slides = {MakeSlide(1, 2, 1), MakeSlide(2, 1, 1, TQ_SlideContainer::kStay), MakeSlide(1, 2, 1)};
  Play(staying, {{0.0f, 0, 0.0f}, {3.5f, 1, 1.0f}, {4.5f, 1, 0.5f}, {1000.0f, 1, 0.0f}});

  TQ_SlideShow_Light abrupt;
  abrupt.slides = {MakeSlide(1, 2, 0), MakeSlide(1, 2, 0)};
  Play(abrupt, {{0.0f, 0, 0.0f}, {1.9f, 0, 0.0f}, {2.1f, 1, 1.0f}});

  TQ_SlideShow_Light single;
  single.slides = {MakeSlide(1, 1, 1)};
  Play(single, {{0.0f, 0, 0.0f}, {5.0f, 0, 0.0f}, {500.0f, 0, 0.0f}});

  TQ_SlideShow_Light empty;  // nothing to show: no slide, no fault
  empty.Update(1.0f);
  empty.Render();
  EXPECT_EQ(empty.CurrentSlide(), nullptr);
  EXPECT_TRUE(empty.PointerTargets().empty());
}

TEST(SlideTiming, StoredTimesOutsideTheirRangeKeepTheFadeWithinZeroAndOne) {
  TQ_SlideShow_Light show;
  show.slides = {MakeSlide(-1, -5, -2), MakeSlide(0, 0, 0)};
  for (float t = 0.0f; t < 3.0f; t += 0.25f) {
    show.Update(t);
    EXPECT_GE(show.FadeAlpha(), 0.0f);
    EXPECT_LE(show.FadeAlpha(), 1.0f);
  }
}

// The pages of blocks freed while a slide played go back to the system in the
// frame after the next slide's first, so that the first frame is not late; a
// slide left within a second of its start gives nothing back.
TEST(SlideMemory, FreedPagesGoBackInTheFrameAfterTheFirst) {
  if (test::kAddressSanitizer) GTEST_SKIP() << "the sanitizer keeps freed blocks in quarantine";
  constexpr size_t kBlock = size_t{96} << 10, kBlocks = 256;  // 24 MiB, below any mmap threshold
  std::vector<void*> kept;
  // Blocks freed between live ones, so that the heap's own trimming of its top does not reach them.
  auto free_between_live_blocks = [&kept] {
    std::vector<void*> freed;
    for (size_t i = 0; i < kBlocks; ++i) {
      freed.push_back(std::malloc(kBlock));
      kept.push_back(std::malloc(64));
      std::memset(freed.back(), 1, kBlock);
    }
    for (void* block : freed) std::free(block);
    return test::ResidentBytes();
  };
  constexpr uint64_t kHalf = kBlock * kBlocks / 2;
  TQ_SlideShow_Light show;
  show.slides = {MakeSlide(1, 10, 1), MakeSlide(1, 10, 1)};
  show.Update(0.0f);
  show.Update(5.0f);
  uint64_t resident = free_between_live_blocks();
  show.GoToSlide(1);
  show.Update(5.1f);  // the first frame of the slide entered
  EXPECT_GT(test::ResidentBytes() + kHalf, resident);
  show.Update(5.2f);
  EXPECT_LT(test::ResidentBytes() + kHalf, resident);

  resident = free_between_live_blocks();
  show.GoToSlide(0);  // 0.1 s after the slide started
  show.Update(5.3f);
  show.Update(5.4f);
  show.Update(5.5f);
  EXPECT_GT(test::ResidentBytes() + kHalf, resident);
  for (void* block : kept) std::free(block);
}

// A show of three slides, each with one counting object whose click jumps to
// the slide its field names.
struct LinkedShow {
  LinkedShow() {
    test::RegisterShowFakes();
    for (int i = 0; i < 3; ++i) {
      auto slide = MakeSlide(1, 10, 1);
      auto link = std::make_unique<CountingConstructor>();
      link->own = (i + 2) % 3;
      slide->firstObjects.push_back(std::move(link));
      show.slides.push_back(slide);
    }
    show.PrepareSlides();
  }
  CountingObject& ObjectOf(int slide) { return static_cast<CountingObject&>(*show.slides[slide]->firstRender[0]); }
  TQ_SlideShow_Light show;
};

TEST(SlideJumps, GoToSlideRestartsAndIgnoresIndicesPastTheEnd) {
  LinkedShow s;
  GoToSlide(1);  // before the first update there is no current slide
  EXPECT_EQ(s.show.CurrentSlide(), nullptr);
  s.show.Update(0.0f);
  s.show.Update(4.0f);
  GoToSlide(3);
  EXPECT_EQ(IndexOf(s.show), 0);
  GoToSlide(0);  // the current slide again: restarts with a fade-in
  s.show.Update(4.0f);
  EXPECT_EQ(IndexOf(s.show), 0);
  EXPECT_FLOAT_EQ(s.show.FadeAlpha(), 1.0f);
  EXPECT_EQ(s.show.NextIndex(), 1);
  GoToSlide(2);
  EXPECT_EQ(IndexOf(s.show), 2);
  EXPECT_EQ(s.show.NextIndex(), 0);
  EXPECT_TRUE(s.ObjectOf(2).IsActive());
}

TEST(SlideJumps, AClickThatSwitchesSlidesLeavesTheWalkIntact) {
  LinkedShow s;
  s.show.Update(0.0f);
  // The caller walks a copy of the targets; the click changes the current slide.
  for (PointerTarget* target : s.show.PointerTargets()) target->Click(0, 0);
  EXPECT_EQ(IndexOf(s.show), 2);
  EXPECT_EQ(s.show.PointerTargets().size(), 1u);
  EXPECT_EQ(s.show.PointerTargets()[0]->MouseMove(150, 0), 1);
}

TEST(SlidePreparation, SharedGuidsAdvanceOncePerEntryAndStoredObjectsGo) {
  test::RegisterShowFakes();
  TQ_SlideShow_Light show;
  auto slide = MakeSlide(1, 10, 1);
  const Guid shared{9, 9, 9, {}};
  for (int i = 0; i < 2; ++i) {
    auto object = std::make_unique<CountingConstructor>();
    object->guid = shared;
    slide->firstObjects.push_back(std::move(object));
  }
  slide->secondObjects.push_back(std::make_unique<CountingConstructor>());
  show.slides = {slide};
  show.PrepareSlides();
  EXPECT_TRUE(slide->firstObjects.empty());
  EXPECT_TRUE(slide->secondObjects.empty());
  ASSERT_EQ(slide->firstRender.size(), 2u);
  EXPECT_EQ(slide->firstRender[0].Get(), slide->firstRender[1].Get());
  show.Update(0.0f);
  EXPECT_EQ(static_cast<CountingObject&>(*slide->firstRender[0]).updates, 2);
  EXPECT_EQ(static_cast<CountingObject&>(*slide->secondRender[0]).updates, 1);
  const auto& calls = RendererOf(*slide).calls;
  EXPECT_EQ(calls.front(), "create");
  EXPECT_EQ(calls[1], "map 1");
}

TEST(SlideDevice, LossReachesEverySlideAndActivationResets) {
  TQ_SlideShow_Light show;
  show.slides = {MakeSlide(1, 10, 1), MakeSlide(1, 10, 1)};
  show.Update(0.0f);
  show.OnLostDevice();
  for (const auto& slide : show.slides) EXPECT_EQ(RendererOf(*slide).calls.back(), "lost");
  show.OnResetDevice();  // a file project's current slide comes back at once
  EXPECT_EQ(RendererOf(*show.slides[0]).calls.back(), "reset");
  EXPECT_EQ(RendererOf(*show.slides[1]).calls.back(), "lost");
  show.Update(12.5f);
  const auto& calls = RendererOf(*show.slides[1]).calls;
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()), (std::vector<std::string>{"camera", "reset"}));
  EXPECT_EQ(RendererOf(*show.slides[0]).calls.back(), "pop");
}

// Slides that draw the picture only: their renderers make real targets.
class SlideTargetsAhead : public test::RecordingRenderTest {
 protected:
  static TQ_SafePtr<TQ_SlideContainer> PlainSlide(int32_t mode) {
    TQ_SafePtr<TQ_SlideContainer> slide = MakeSlide(1, 10, 1, mode);
    slide->renderer = TQ_SafePtr<TQ_2D_Light>(new TQ_2D_Light);
    return slide;
  }
  static TextureRef TargetOf(const TQ_SafePtr<TQ_SlideContainer>& slide) {
    return slide->renderer->targets.textures[0];
  }
};

// From the second frame of a slide, the next one makes its off-screen targets
// and its entry keeps them. At a switch the slide left behind hands its own to
// the slide after the one entered, or to a slide entered out of turn that
// holds none, so that no targets are made after the first two slides'; while
// a slide that stays plays nothing is made ahead.
TEST_F(SlideTargetsAhead, TheNextSlideMakesItsTargetsWhileThisOnePlays) {
  Install(64, 32);
  TQ_SlideShow_Light show;
  show.slides = {PlainSlide(TQ_SlideContainer::kTimed), PlainSlide(TQ_SlideContainer::kTimed),
                 PlainSlide(TQ_SlideContainer::kStay)};
  show.Update(0.0f);
  const TextureRef first = TargetOf(show.slides[0]);  // the first slide's entry
  ASSERT_TRUE(first);
  EXPECT_FALSE(TargetOf(show.slides[1]));
  show.Update(0.1f);
  const TextureRef ahead = TargetOf(show.slides[1]);
  ASSERT_TRUE(ahead);
  EXPECT_NE(ahead, first);
  EXPECT_EQ(show.slides[1]->renderer->targets.width, 64 * 3);
  EXPECT_EQ(show.slides[1]->renderer->targets.height, 32 * 3);

  show.Update(12.5f);  // past the first slide's 12 seconds
  ASSERT_EQ(IndexOf(show), 1);
  EXPECT_EQ(TargetOf(show.slides[1]), ahead);
  EXPECT_FALSE(TargetOf(show.slides[0]));
  EXPECT_EQ(TargetOf(show.slides[2]), first);  // handed over by the slide left behind
  show.Update(12.6f);                          // the frame that trims the heap
  show.Update(12.7f);                          // prepares the slide to come, which keeps them
  EXPECT_EQ(TargetOf(show.slides[2]), first);
  EXPECT_EQ(show.slides[2]->renderer->targets.width, 64 * 3);

  show.Update(25.0f);
  ASSERT_EQ(IndexOf(show), 2);
  EXPECT_EQ(TargetOf(show.slides[2]), first);
  EXPECT_EQ(TargetOf(show.slides[0]), ahead);
  EXPECT_FALSE(TargetOf(show.slides[1]));
  show.Update(25.1f);
  show.Update(40.0f);
  EXPECT_EQ(TargetOf(show.slides[0]), ahead);
  EXPECT_FALSE(TargetOf(show.slides[1]));

  // Entered out of turn with none of its own, the slide takes those of the
  // slide it leaves.
  show.GoToSlide(1);
  EXPECT_EQ(TargetOf(show.slides[1]), first);
  EXPECT_FALSE(TargetOf(show.slides[2]));
  EXPECT_EQ(TargetOf(show.slides[0]), ahead);
}

// A scene object whose render object takes the effect of a "common_res.dll"
// id as it is made, as the families that draw with effects do.
class EffectTaker final : public TQ_ABObj_Constructor {
 public:
  explicit EffectTaker(uint32_t id) : id_(id) {}
  std::unique_ptr<TQ_ABObj> CreateRenderObject() const override {
    auto object = std::make_unique<CountingObject>(std::make_unique<EffectTaker>(id_));
    if (TQ_DocResManager* document = CurrentDocument()) document->GetEffect({u"common_res.dll", id_}, "");
    return object;
  }
  bool Save(TQ_IOF_Archive&) const override { return true; }

 private:
  uint32_t id_;
};

// A recording device that counts the programs it is asked to make ahead.
class PreLoadingDevice : public gfx::RecordingDevice {
 public:
  using RecordingDevice::RecordingDevice;
  void PreLoad(const gfx::ShaderProgram&) override { ++programs; }
  using RecordingDevice::PreLoad;
  int programs = 0;
};

// An effect of `passes` passes, each its own program.
std::shared_ptr<const EffectDescription> PassesEffect(int passes) {
  auto d = std::make_shared<EffectDescription>();
  EffectTechnique technique{"Main", {}};
  for (int i = 0; i < passes; ++i) {
    EffectPass pass;
    pass.fragment = std::make_shared<const std::string>("void main() { o_color = vec4(" + std::to_string(i) + ".0); }\n");
    technique.passes.push_back(pass);
  }
  d->techniques = {technique};
  return d;
}

class SlideEffectsAhead : public test::RecordingRenderTest {
 protected:
  static constexpr uint32_t kTwoPasses = 61101, kThreePasses = 61102;
  void SetUp() override {
    RecordingRenderTest::SetUp();
    device_ = std::make_unique<PreLoadingDevice>(64, 32);
    CurrentDeviceRecord().device = device_.get();
    ASSERT_TRUE(RegisterEffectFamily(kTwoPasses, "AheadTwoPasses", PassesEffect(2)));
    ASSERT_TRUE(RegisterEffectFamily(kThreePasses, "AheadThreePasses", PassesEffect(3)));
  }
  int Made() const { return static_cast<const PreLoadingDevice&>(*device_).programs; }
  static TQ_SafePtr<TQ_SlideContainer> Taking(uint32_t id, int32_t mode = TQ_SlideContainer::kTimed) {
    TQ_SafePtr<TQ_SlideContainer> slide = MakeSlide(1, 10, 1, mode);
    slide->renderer = TQ_SafePtr<TQ_2D_Light>(new TQ_2D_Light);
    slide->firstObjects.push_back(std::make_unique<EffectTaker>(id));
    return slide;
  }
};

// The first slide has the programs of its objects' effects made while the
// project loads; the next one from the second frame of the slide before,
// within the frame's budget but at least one a frame; nothing is made twice.
TEST_F(SlideEffectsAhead, ProgramsAreMadeAtLoadAndWhileTheSlideBeforePlays) {
  TQ_SlideShow_Light show;
  show.AdoptDocument(std::make_unique<TQ_DocResManager>());
  show.slides = {Taking(kTwoPasses), Taking(kThreePasses), Taking(kTwoPasses, TQ_SlideContainer::kStay)};
  show.PrepareSlides();
  EXPECT_EQ(Made(), 2);  // the second slide's targets are made at load, its programs while the first plays
  EXPECT_TRUE(show.slides[1]->renderer->targets.textures[0]);
  EXPECT_FALSE(show.slides[2]->renderer->targets.textures[0]);

  show.Update(0.0f);  // the entering frame makes nothing ahead
  EXPECT_EQ(Made(), 2);
  show.Update(0.1f);
  EXPECT_GE(Made(), 3);
  EXPECT_TRUE(show.slides[1]->renderer->targets.textures[0]);
  show.Update(0.2f);
  show.Update(0.3f);
  EXPECT_EQ(Made(), 5);

  // The third slide takes the first one's effect: its programs are made.
  show.Update(12.5f);
  show.Update(12.6f);
  EXPECT_EQ(Made(), 5);
}

TEST_F(SlideEffectsAhead, AFrameWithNoTimeLeftStillMakesOneProgram) {
  TQ_SlideShow_Light show;
  show.AdoptDocument(std::make_unique<TQ_DocResManager>());
  show.slides = {Taking(kThreePasses)};
  show.slides[0]->Prepare();
  const auto spent = std::chrono::steady_clock::time_point::min();
  EXPECT_FALSE(show.slides[0]->PrepareAhead(spent));
  EXPECT_EQ(Made(), 1);
  EXPECT_FALSE(show.slides[0]->PrepareAhead(spent));
  EXPECT_FALSE(show.slides[0]->PrepareAhead(spent));
  EXPECT_EQ(Made(), 3);
  EXPECT_TRUE(show.slides[0]->PrepareAhead(spent));  // it finds nothing left
  EXPECT_TRUE(show.slides[0]->PrepareAhead(spent));
  EXPECT_EQ(Made(), 3);
}

// A recording device that runs the draws of a rehearsal (recording them).
class RehearsingDevice : public gfx::RecordingDevice {
 public:
  using RecordingDevice::RecordingDevice;
  void Rehearse(const std::function<void()>& draws) override { draws(); }
};

// A render object that draws through a target of its own size, as a blur
// does: it pushes that view and pops it again.
class ViewPushingObject final : public TQ_ABObj {
 public:
  ViewPushingObject() : TQ_ABObj(std::make_unique<CountingConstructor>()) {}
  bool CanRehearse() const override { return true; }
  void Update(float) override {}
  void Render(TQ_2D_Light& renderer, int32_t&) override {
    renderer.PushView(16, 8, FitTarget);
    renderer.PopView();
  }
};

class SlideRehearsalContext : public test::RecordingRenderTest {};

// The slide to come is rehearsed while another plays: after the views its
// objects push and pop, the show's context still maps the picture of the
// slide playing (800 x 600 into the back buffer), not the slide to come's
// 1 x 1 view before its entry.
TEST_F(SlideRehearsalContext, AnObjectThatPushesAViewLeavesTheShowsContextMappingTheSlidePlaying) {
  device_ = std::make_unique<RehearsingDevice>(800, 600);
  CurrentDeviceRecord().device = device_.get();
  // Made while the project loads.
  TQ_SafePtr<TQ_SlideContainer> next = test::MakeSlide(1, 10, 1);
  next->renderer = TQ_SafePtr<TQ_2D_Light>(new TQ_2D_Light);
  next->Prepare();
  next->firstRender.emplace_back(new ViewPushingObject);
  // The slide playing maps its picture.
  TextureInfo picture;
  picture.width = 800, picture.height = 600, picture.aspect = 0.75f;
  context_.MapViewport(QuadRect::FromSize(800, 600), picture, picture, FitContain, false);
  const Vec2 pictureSize = context_.pictureSize, viewSize = context_.viewSize;
  const Matrix projection = context_.projection, pictureToTarget = context_.pictureToTarget;
  ASSERT_TRUE(next->PrepareAhead(std::chrono::steady_clock::time_point::max()));
  ASSERT_FALSE(Device().Clears().empty());  // the rehearsal ran: its picture clears the target

  EXPECT_EQ(CurrentRenderContext(), &context_);
  EXPECT_EQ(context_.pictureSize.x, pictureSize.x);
  EXPECT_EQ(context_.pictureSize.y, pictureSize.y);
  EXPECT_EQ(context_.viewSize.x, viewSize.x);
  EXPECT_EQ(context_.viewSize.y, viewSize.y);
  EXPECT_TRUE(context_.projection == projection);
  EXPECT_TRUE(context_.pictureToTarget == pictureToTarget);
}

// Slide bodies by hand for each version a slide's Load tells apart.
// A context that reports its own destruction.
class TrackedContext : public RenderContext {
 public:
  explicit TrackedContext(bool& gone) : gone_(gone) {}
  ~TrackedContext() override { gone_ = true; }

 private:
  bool& gone_;
};

TEST(SlideDevice, TheShowKeepsTheAttachedContextAndMakesItCurrent) {
  bool firstGone = false, secondGone = false;
  RenderContext other;
  auto show = std::make_unique<TQ_SlideShow_Light>();
  EXPECT_EQ(show->AttachedContext(), nullptr);

  auto first = std::make_unique<TrackedContext>(firstGone);
  RenderContext* firstContext = first.get();
  show->AttachRenderContext(std::move(first));
  EXPECT_EQ(CurrentRenderContext(), firstContext);
  EXPECT_EQ(show->AttachedContext(), firstContext);

  // No context given: the one the show holds becomes current again.
  other.MakeCurrent();
  show->AttachRenderContext(nullptr);
  EXPECT_EQ(CurrentRenderContext(), firstContext);
  EXPECT_FALSE(firstGone);

  // A new context replaces (and deletes) the old one.
  auto second = std::make_unique<TrackedContext>(secondGone);
  RenderContext* secondContext = second.get();
  show->AttachRenderContext(std::move(second));
  EXPECT_TRUE(firstGone);
  EXPECT_EQ(CurrentRenderContext(), secondContext);

  // The context goes with the show, and slot A forgets it.
  show.reset();
  EXPECT_TRUE(secondGone);
  EXPECT_EQ(CurrentRenderContext(), nullptr);
}

TEST(SlideLevels, EachVersionReadsItsOwnFields) {
  test::RegisterShowFakes();
  auto read = [](const test::ByteFixture& f) {
    return test::LoadWhole<TQ_SlideContainer>(f.Str());
  };
  auto renderer = [](test::ByteFixture& f) { f.Level(u"RecordingRenderer", 1).I32(5); };
  auto object = [](test::ByteFixture& f) {
    f.Level(u"CountingConstructor", 1).I32(1).Level(u"TQ_ABObj_Constructor", 1).Wide(u"o");
  };
  {
    test::ByteFixture f;  // version 1: whole seconds, no cycle, no second list
    f.Level(u"TQ_SlideContainer", 1).U32(2).U32(3).U32(7).I32(4).Wide(u"one");
    renderer(f);
    f.U32(1);
    object(f);
    const auto slide = read(f);
    EXPECT_FLOAT_EQ(slide->fadeIn.value, 2.0f);
    EXPECT_FLOAT_EQ(slide->fadeOut.value, 3.0f);
    EXPECT_FLOAT_EQ(slide->show.value, 7.0f);
    EXPECT_EQ(slide->mode.value, TQ_SlideContainer::kTimed);
    EXPECT_EQ(slide->slideValue.value, 4);
    EXPECT_EQ(slide->name.value, u"one");
    EXPECT_EQ(slide->firstObjects.size(), 1u);
    EXPECT_EQ(test::RendererOf(*slide).tag, 5);
  }
  for (uint32_t version : {3u, 4u, 5u, 6u}) {
    test::ByteFixture f;
    f.Level(u"TQ_SlideContainer", version);
    if (version >= 5)
      f.I32(1).F32(0.5f).F32(0.25f).F32(4.0f);
    else
      f.U32(1).U32(1).U32(4);
    f.I32(0).Wide(u"s");
    if (version <= 5) f.U32(12);
    renderer(f);
    f.U32(1);
    object(f);
    f.U32(1);
    object(f);
    const auto slide = read(f);
    EXPECT_EQ(slide->mode.value, version >= 5 ? 1 : 0) << version;
    EXPECT_FLOAT_EQ(slide->show.value, 4.0f) << version;
    EXPECT_EQ(slide->secondObjects.size(), 1u) << version;
  }
}

// Slides before version 6 hand their cycle length to the objects' timelines;
// version 3 stores whole seconds.
TEST(SlideLevels, OlderSlidesSetTheCycleLengthOfManualTimelines) {
  test::RegisterShowFakes();
  ZOR_SmartTiming manual;
  manual.SetValue(ZOR_SmartTiming::kManual);
  dynamic_cast<ZOR_ManualTimeLine&>(*manual.Current()).cycleLength.SetValue(500);  // kept by version 6
  struct Case {
    uint32_t version;
    uint32_t expected;
  };
  for (const Case c : {Case{3, 1200}, Case{4, 12}, Case{5, 12}, Case{6, 500}}) {
    test::ByteFixture f;
    f.Level(u"TQ_SlideContainer", c.version);
    if (c.version >= 5)
      f.I32(0).F32(1).F32(1).F32(10);
    else
      f.U32(1).U32(1).U32(10);
    f.I32(0).Wide(u"s");
    if (c.version <= 5) f.U32(12);
    f.Level(u"RecordingRenderer", 1).I32(0).U32(1);
    f.Level(u"CountingConstructor", 1).I32(0).Level(u"TQ_ABObj_Constructor", 4).Wide(u"o").U32(100);
    f.Level(u"ZOR_RenderObjData", 2).Wide(GuidToText(Guid{})).Bytes(test::Saved(manual)).I32(1);
    f.U32(0);
    const auto slide = test::LoadWhole<TQ_SlideContainer>(f.Str());
    const auto* timeline = dynamic_cast<const ZOR_ManualTimeLine*>(slide->firstObjects[0]->Timeline());
    ASSERT_NE(timeline, nullptr) << c.version;
    EXPECT_EQ(timeline->cycleLength.value, c.expected) << c.version;
  }
}

TEST(SlideLevels, AWholeShowWrittenBySaveReadsBackTheSame) {
  test::RegisterShowFakes();
  TQ_SlideShow_Light show;
  show.slides = {MakeSlide(0.5f, 3, 2), MakeSlide(1, 4, 1, TQ_SlideContainer::kStay)};
  show.slides[0]->firstObjects.push_back(std::make_unique<CountingConstructor>());
  auto music = std::make_unique<TQ_AudioFile>();
  music->name = u"theme";
  music->file.path = u"C:\\music\\theme.mp3";
  music->volume.SetValue(60);
  show.playlist.emplace_back(std::move(music));
  show.showFlag.value = 0;
  const std::string bytes = test::Saved(show);
  test::MemoryArchive in(bytes);
  const auto back = TQ_SlideShow_Light::Read(in.archive);
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_EQ(test::Saved(*back), bytes);
  ASSERT_EQ(back->playlist.size(), 1u);
  EXPECT_FLOAT_EQ(back->playlist[0]->volume.result, 0.6f);
  EXPECT_EQ(back->showFlag.value, 0);
}

}  // namespace
}  // namespace zor
