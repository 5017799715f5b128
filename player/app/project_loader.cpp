#include "player/app/project_loader.h"

#include <sys/stat.h>

#include "core/io/archive.h"
#include "core/io/path_text.h"
#include "core/io/resource_buffer.h"
#include "core/io/stream.h"
#include "player/document/doc_res_manager.h"
#include "player/show/slide_show.h"

namespace zor {
namespace {

// After the magic: a value that carries nothing, the slide-show root and the
// document store. Anything behind the store is not read.
std::unique_ptr<ShowRoot> ReadContainerBody(ResourceBuffer& source, std::function<bool()> interrupted) {
  uint32_t containerValue = 0;
  source.ReadUInt32(containerValue);
  TQ_IOF_Archive archive(std::make_unique<TQ_IOF_R<ResourceBuffer>>(&source));
  archive.SetInterruption(std::move(interrupted));
  std::unique_ptr<TQ_SlideShow_Light> root = TQ_SlideShow_Light::Read(archive);
  root->AdoptDocument(ReadDocManager(archive));
  return root;
}

}  // namespace

std::unique_ptr<ShowRoot> LoadProjectFile(const std::string& path, std::function<bool()> interrupted) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) throw kCannotOpenProject;
  // Opened by the bytes it was named with: a name that is not UTF-8 would
  // not survive the wide form, which only the extension's test reads.
  ResourceBuffer source;
  source.Open(path);
  if (!source.IsOpen()) throw kCannotOpenProject;
  if (LowerCaseExtension(StringFromUtf8(path.c_str())) == u".ywk") throw TQ_Error(u"Cannot open file: Format is not supported.");
  zor_string magic;
  try {
    source.ReadString(magic);
  } catch (const StreamFormatError&) {
    throw StreamFormatError(kNotAProject);
  }
  if (magic != kProjectMagic)
    throw ProjectHeaderError(
        u"Cannot open file: Outdated file format.\n"
        u"Please resave the project file with Muravane 3.4.21",
        magic.starts_with(u"OKV v "));
  return ReadContainerBody(source, std::move(interrupted));
}

std::unique_ptr<ShowRoot> LoadProjectBytes(std::span<const uint8_t> bytes, std::function<bool()> interrupted) {
  if (bytes.empty()) throw kCannotOpenProject;
  ResourceBuffer source;
  source.SetMemory(bytes.data(), bytes.size());
  zor_string magic;  // not compared: the player built this project itself
  source.ReadString(magic);
  return ReadContainerBody(source, std::move(interrupted));
}

std::string SaveProject(const TQ_SlideShow_Light& show, TQ_DocResManager& document) {
  document.MakeCurrent();
  auto stream = std::make_unique<TQ_IOF_W>();
  TQ_IOF_W* bytes = stream.get();
  TQ_IOF_Archive archive(std::move(stream));
  archive.Write(zor_string(kProjectMagic));
  archive.Write(uint32_t{1});
  show.Save(archive);
  document.Save(archive);
  return bytes->TakeBytes();
}

}  // namespace zor
