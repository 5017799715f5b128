#pragma once
// A whole project of one slide holding one control-engine system: a picture
// slide, a carried 4 x 4 dot ("dot.png", 11) and a carried effect file
// ("particles.fx", 12) for the system's look.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "player/app/project_loader.h"
#include "player/show/slide_show.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/project_writer.h"

namespace zor::test {

inline std::string SeedProjectHolding(std::unique_ptr<TQ_ABObj_Constructor> object) {
  TQ_DocResManager document;
  TQ_SlideShow_Light show;
  const std::vector<uint8_t> dot = EncodePicture(PictureFile::Png, 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF), true);
  const std::vector<uint8_t> picture = EncodePicture(PictureFile::Png, 8, 8, std::vector<uint32_t>(64, 0xFF204080), false);
  TQ_SafePtr<TQ_SlideContainer> slide = PictureSlide(document, {u"back.png", 10}, picture);
  ImageFrameList& frames = document.GetFrameList({u"dot.png", 11});
  frames.resize(1);
  frames[0].data.Allocate(uint32_t(dot.size()));
  std::copy(dot.begin(), dot.end(), frames[0].data.Data());
  document.GetImageTextures({u"dot.png", 11}, 1);  // as loaded: its frames are written with the project
  EmbeddedFile effect;
  effect.path = u"particles.fx";
  effect.bytes = {'f', 'x'};
  effect.size = 2;
  AppendRecordCopy(document.GetLinkFiles({u"particles.fx", 12}), effect);
  slide->firstObjects.push_back(std::move(object));
  show.slides.push_back(slide);
  return SaveProject(show, document);
}

}  // namespace zor::test
