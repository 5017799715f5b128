// The composition root is the one door through which families reach the class
// registries: a program that never calls it cannot read a project holding a
// sound object; one that calls it (even twice) reads the same bytes.
#include <gtest/gtest.h>

#include <string>

#include "app/composition/register_all_classes.h"
#include "player/app/project_loader.h"
#include "player/document/doc_res_manager.h"
#include "player/show/slide_show.h"
#include "player/sound/mp3_sound.h"

namespace zor {
namespace {

std::string ProjectWithOneSound() {
  TQ_SlideShow_Light show;
  TQ_SafePtr<TQ_SlideContainer> slide(new TQ_SlideContainer);
  slide->renderer = TQ_SafePtr<TQ_2D_Light>(new TQ_2D_Light);
  slide->firstObjects.push_back(std::make_unique<TQ_MP3_Constructor>());
  show.slides.push_back(slide);
  TQ_DocResManager document;
  return SaveProject(show, document);
}

TEST(CompositionRoot, SoundObjectsAreReadOnlyAfterTheRootRegisteredTheirFamily) {
  const std::string project = ProjectWithOneSound();
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(project.data()), project.size());

  EXPECT_THROW(LoadProjectBytes(bytes), TQ_Error);

  RegisterAllClasses();
  RegisterAllClasses();
  std::unique_ptr<ShowRoot> root = LoadProjectBytes(bytes);
  auto& show = dynamic_cast<TQ_SlideShow_Light&>(*root);
  ASSERT_EQ(show.slides.size(), 1u);
  ASSERT_EQ(show.slides[0]->firstObjects.size(), 1u);
  EXPECT_TRUE(dynamic_cast<TQ_MP3_Constructor*>(show.slides[0]->firstObjects[0].get()));
}

}  // namespace
}  // namespace zor
