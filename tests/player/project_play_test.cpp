// Whole projects written by the classes themselves, read back through the
// loader from memory and from a file, then played on the recording device.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/device/recording/recording_device.h"
#include "player/app/project_loader.h"
#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"
#include "player/render/render_context.h"
#include "tests/player/show_fakes.h"

namespace zor {
namespace {

using test::CountingConstructor;
using test::CountingObject;

// Two timed slides with the real slide renderer, the first with one object,
// and one music entry.
std::string WriteProject() {
  test::RegisterShowFakes();
  TQ_SlideShow_Light show;
  for (int i = 0; i < 2; ++i) {
    TQ_SafePtr<TQ_SlideContainer> slide(new TQ_SlideContainer);
    slide->renderer = TQ_SafePtr<TQ_2D_Light>(new TQ_2D_Light);
    slide->show.value = 2.0f;
    slide->name.value = i == 0 ? u"first" : u"second";
    show.slides.push_back(slide);
  }
  show.slides[0]->firstObjects.push_back(std::make_unique<CountingConstructor>());
  auto music = std::make_unique<TQ_AudioFile>();
  music->file.path = u"theme.mp3";
  show.playlist.emplace_back(std::move(music));
  TQ_DocResManager document;
  return SaveProject(show, document);
}

class ProjectPlay : public testing::Test {
 protected:
  void SetUp() override {
    DeviceRecord& record = CurrentDeviceRecord();
    saved_ = record;
    record.device = &device_;
    record.backBufferWidth = 320;
    record.backBufferHeight = 200;
    context_.MakeCurrent();
  }
  void TearDown() override { CurrentDeviceRecord() = saved_; }

  // Plays 0..9 s in steps of 0.25 s and follows the slides and the fade.
  static void Play(ShowRoot& root) {
    auto& show = dynamic_cast<TQ_SlideShow_Light&>(root);
    root.PrepareSlides();
    root.SetFitMode(1);
    ASSERT_EQ(show.slides.size(), 2u);
    ASSERT_EQ(show.slides[0]->firstRender.size(), 1u);
    auto& object = static_cast<CountingObject&>(*show.slides[0]->firstRender[0]);
    bool sawSecond = false, sawBlack = false;
    for (int step = 0; step <= 36; ++step) {
      root.Update(step * 0.25f);
      root.Render();
      sawSecond |= show.CurrentSlide() == show.slides[1].Get();
      sawBlack |= show.FadeAlpha() == 1.0f;
    }
    EXPECT_TRUE(sawSecond);
    EXPECT_TRUE(sawBlack);
    EXPECT_EQ(show.CurrentSlide(), show.slides[0].Get());  // 4 s a slide: wrapped by 9 s
    EXPECT_GT(object.updates, 0);
    EXPECT_EQ(show.playlist.size(), 1u);
  }

  gfx::RecordingDevice device_{320, 200};
  RenderContext context_;
  DeviceRecord saved_;
};

TEST_F(ProjectPlay, AWrittenProjectPlaysFromMemoryAndFromAFile) {
  const std::string bytes = WriteProject();
  Play(*LoadProjectBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}));

  const std::string path = testing::TempDir() + "project-play.prj";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  Play(*LoadProjectFile(path));
  std::remove(path.c_str());
}

// A project replaced by another releases its document with it; the new
// document is the current one.
TEST_F(ProjectPlay, ALaterProjectsDocumentIsCurrent) {
  const std::string bytes = WriteProject();
  const std::span<const uint8_t> view{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  auto first = LoadProjectBytes(view);
  TQ_DocResManager* firstDocument = CurrentDocument();
  ASSERT_NE(firstDocument, nullptr);
  auto second = LoadProjectBytes(view);
  TQ_DocResManager* secondDocument = CurrentDocument();
  EXPECT_NE(secondDocument, firstDocument);
  ASSERT_NE(secondDocument, nullptr);
  first.reset();
  EXPECT_EQ(CurrentDocument(), secondDocument);
  second.reset();
  EXPECT_EQ(CurrentDocument(), nullptr);
}

}  // namespace
}  // namespace zor
