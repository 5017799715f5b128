#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "core/io/stream_error.h"
#include "core/zor_string.h"
#include "player/show/show_root.h"

namespace zor {

class TQ_DocResManager;
class TQ_SlideShow_Light;

// The loader's exception is TQ_Error (core/io/stream_error.h): one message saying
// why a project was refused. The player shows its own fixed text whatever was thrown.

// Thrown (as a bare unsigned value) when the file or the resource cannot be opened.
inline constexpr uint32_t kCannotOpenProject = 0x8200000B;

inline constexpr char16_t kProjectMagic[] = u"OKV v 5.0.0";

// What a file whose start is no project's header is told apart by.
inline constexpr char kNotAProject[] = "not a project file: it does not begin with \"OKV v 5.0.0\"";

// The refusal of a file whose header reads as a string other than
// kProjectMagic, with the loader's message. OlderProject tells the header of
// an older project ("OKV v " and another version) from the start of a file
// of another kind.
class ProjectHeaderError : public TQ_Error {
 public:
  ProjectHeaderError(zor_string message, bool older) : TQ_Error(std::move(message)), older_(older) {}
  bool OlderProject() const { return older_; }

 private:
  bool older_;
};

// Opens a project file and reads it. Throws kCannotOpenProject when the path
// is not a readable regular file, TQ_Error for the editor's own ".ywk" files
// (any letter case), ProjectHeaderError for a magic other than "OKV v 5.0.0"
// and StreamFormatError (kNotAProject) when none can be read. `interrupted`,
// when given, is asked all along the read (TQ_IOF_Archive::SetInterruption):
// once it answers true the load throws LoadInterrupted.
std::unique_ptr<ShowRoot> LoadProjectFile(const std::string& path,
                                          std::function<bool()> interrupted = nullptr);

// Reads a project held in memory (the player's embedded resource). Its magic is
// not compared.
std::unique_ptr<ShowRoot> LoadProjectBytes(std::span<const uint8_t> bytes,
                                           std::function<bool()> interrupted = nullptr);

// The container as the loaders read it: the magic, the value 1, `show` and
// `document`, each written through its own Save. `document` becomes current:
// the slides stage the data of the pictures they link to in the current
// document, which is written last.
std::string SaveProject(const TQ_SlideShow_Light& show, TQ_DocResManager& document);

}  // namespace zor
