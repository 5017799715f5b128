#pragma once
// Slides for projects that tests and benchmarks write through SaveProject
// (player/app/project_loader.h). Header only: its users link the player.
#include <algorithm>
#include <vector>

#include "player/document/doc_res_manager.h"
#include "player/show/slide_show.h"

namespace zor::test {

// A slide whose renderer shows `picture` (the bytes of a picture file), filed
// in `document` under `key`.
inline TQ_SafePtr<TQ_SlideContainer> PictureSlide(TQ_DocResManager& document, const LinkKey& key,
                                                  std::vector<uint8_t> picture) {
  EmbeddedFile record;
  record.path = key.path;
  record.size = uint32_t(picture.size());
  record.bytes = std::move(picture);
  AppendRecordCopy(document.GetLinkFiles(key), record);
  TQ_SafePtr<TQ_SlideContainer> slide(new TQ_SlideContainer);
  slide->renderer = TQ_SafePtr<TQ_2D_Light>(new TQ_2D_Light);
  slide->renderer->pictureLink.SetKey(key);
  return slide;
}

// `picture` (the bytes of a picture file) filed in `document` under `key` as
// one frame and resolved for `usage`, as a loaded project holds a sprite: the
// frame is written with the project.
inline void FileFrame(TQ_DocResManager& document, const LinkKey& key, const std::vector<uint8_t>& picture,
                      uint32_t usage) {
  ImageFrameList& frames = document.GetFrameList(key);
  frames.resize(1);
  frames[0].data.Allocate(uint32_t(picture.size()));
  std::copy(picture.begin(), picture.end(), frames[0].data.Data());
  document.GetImageTextures(key, usage);
}

}  // namespace zor::test
