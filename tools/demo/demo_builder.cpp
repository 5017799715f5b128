/*
 * Turns pictures drawn in memory into PNG bytes, files them in one document under numbered links,
 * and appends slides that refer to those links to one show. A picture goes out through a scratch
 * file and comes back as bytes, which are then filed either as a carried file or as a one-frame
 * list. Encoding failures travel up as empty bytes, then an empty link, then a null slide, so
 * callers test the result of each step.
 */
#include "tools/demo/demo_builder.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/device/png_writer.h"
#include "platform/media/picture_decoder.h"

namespace zor::demo {

DemoBuilder::DemoBuilder(std::string scratch) : scratch_(std::move(scratch)) { document_.MakeCurrent(); }

std::vector<uint8_t> DemoBuilder::Png(const tools::Image& picture, const std::string& file) {
  const std::string path = scratch_ + "." + file;
  if (!gfx::WritePng(path, picture.w, picture.h, picture.argb)) return {};
  std::ifstream in(path, std::ios::binary);
  // The empty braces are the end-of-stream iterator, so this reads the whole file; if it did not
  // open, the result is empty.
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  return DecodePicture(bytes).has_value() ? bytes : std::vector<uint8_t>{};
}

LinkKey DemoBuilder::Carry(const char16_t* file, std::vector<uint8_t> bytes) {
  // The counter advances with each link, so two files of the same name still get different keys.
  const LinkKey key{file, next_id_++};
  AppendRecordCopy(document_.GetLinkFiles(key), CarriedFile(file, std::move(bytes)));
  return key;
}

void DemoBuilder::FileGuidPicture(const GuidKey& key, const EmbeddedFile& picture) {
  guid_pictures_.emplace_back(key, picture);
  document_.StoreGuidPicture(key, picture);
}

void DemoBuilder::RefileGuidPictures() {
  for (const auto& [key, picture] : guid_pictures_) document_.StoreGuidPicture(key, picture);
}

LinkKey DemoBuilder::CarryPicture(const char16_t* file, const tools::Image& picture) {
  // Each UTF-16 unit is cut to one char, so only ASCII names survive unchanged in the scratch
  // path.
  const std::string narrow(file, file + std::char_traits<char16_t>::length(file));
  std::vector<uint8_t> png = Png(picture, narrow);
  return png.empty() ? LinkKey{} : Carry(file, std::move(png));
}

void DemoBuilder::FileFrames(const LinkKey& key, const std::vector<uint8_t>& png) {
  ImageFrameList& frames = document_.GetFrameList(key);
  frames.resize(1);
  frames[0].data.Allocate(uint32_t(png.size()));
  std::copy(png.begin(), png.end(), frames[0].data.Data());
  // Runs last because the frame's bytes must already be in place when it is resolved.
  document_.GetImageTextures(key, 1);
}

LinkKey DemoBuilder::CarryFrames(const char16_t* file, const tools::Image& picture) {
  const std::string narrow(file, file + std::char_traits<char16_t>::length(file));
  const std::vector<uint8_t> png = Png(picture, narrow);
  if (png.empty()) return {};
  const LinkKey key{file, next_id_++};
  FileFrames(key, png);
  return key;
}

TQ_SlideContainer* DemoBuilder::AddPictureSlide(const char16_t* name, const char16_t* file,
                                                const tools::Image& picture, const SlideTiming& timing) {
  const LinkKey key = CarryPicture(file, picture);
  return key.path.empty() ? nullptr : AddSlide(name, key, timing);
}

TQ_SlideContainer* DemoBuilder::AddSlide(const char16_t* name, const LinkKey& picture, const SlideTiming& timing) {
  TQ_SafePtr<TQ_SlideContainer> slide(new TQ_SlideContainer);
  slide->name.value = name;
  slide->mode.value = timing.mode;
  slide->fadeIn.value = timing.fadeIn;
  slide->show.value = timing.show;
  slide->fadeOut.value = timing.fadeOut;
  slide->renderer = TQ_SafePtr<TQ_2D_Light>(new TQ_2D_Light);
  slide->renderer->pictureLink.SetKey(picture);
  slide->renderer->camera.cameraMode.value = timing.camera;
  show_.slides.push_back(slide);
  return slide.Get();
}

EmbeddedFile CarriedFile(const char16_t* name, std::vector<uint8_t> bytes) {
  EmbeddedFile record;
  record.path = name;
  record.bytes = std::move(bytes);
  // Measured on the record, since the move above has already taken the contents of the parameter.
  record.size = uint32_t(record.bytes.size());
  return record;
}

}  // namespace zor::demo
