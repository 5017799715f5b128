#include "player/app/project_loader.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <optional>

namespace zor {
namespace {

// The two places a project's bytes come from, read front to back with the
// bytes that remain always known, so no stored length is trusted beyond them.
class MemorySource {
 public:
  explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t Remaining() const { return bytes_.size() - pos_; }
  bool Read(void* dst, size_t n) {
    if (n > Remaining()) return false;
    std::memcpy(dst, bytes_.data() + pos_, n);
    pos_ += n;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

class FileSource {
 public:
  FileSource(std::FILE* f, uint64_t size) : file_(f), remaining_(size) {}
  ~FileSource() { std::fclose(file_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  uint64_t Remaining() const { return remaining_; }
  bool Read(void* dst, size_t n) {
    if (n > remaining_ || std::fread(dst, 1, n, file_) != n) return false;
    remaining_ -= n;
    return true;
  }

 private:
  std::FILE* file_;
  uint64_t remaining_;
};

[[noreturn]] void Refuse(const char16_t* message) { throw TQ_Error(message); }

constexpr char16_t kTruncated[] = u"Cannot open file: the project is truncated.";

// One wide-string record: three marker bytes, a length byte that 0xFF escapes
// to a 16-bit length and 0xFFFF to a 32-bit one, then UTF-16LE units. The text
// ends at its first NUL. Nullopt when the record runs past the end.
template <class Source>
std::optional<zor_string> ReadWideString(Source& src) {
  uint8_t head[4];
  if (!src.Read(head, sizeof head)) return std::nullopt;
  uint32_t length = head[3];
  uint8_t wide[4];
  if (length == 0xFF) {
    if (!src.Read(wide, 2)) return std::nullopt;
    length = wide[0] | wide[1] << 8;
    if (length == 0xFFFF) {
      if (!src.Read(wide, 4)) return std::nullopt;
      length = wide[0] | wide[1] << 8 | wide[2] << 16 | static_cast<uint32_t>(wide[3]) << 24;
    }
  }
  if (uint64_t{length} * 2 > src.Remaining()) return std::nullopt;
  zor_string text(length, u'\0');
  for (char16_t& c : text) {
    src.Read(wide, 2);
    c = static_cast<char16_t>(wide[0] | wide[1] << 8);
  }
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

// The text from the last '.' of the whole path, ASCII letters lowered.
std::string LowerCaseExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return {};
  std::string ext = path.substr(dot);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

template <class Source>
std::unique_ptr<ShowRoot> ReadContainerBody(Source& src) {
  uint8_t container_value[4];  // carries nothing
  if (!src.Read(container_value, sizeof container_value)) Refuse(kTruncated);
  // The slide-show root and the document store follow; no reader for them is
  // registered in this build, so every project is refused here.
  Refuse(u"Cannot open file: the slide show cannot be read.");
}

}  // namespace

std::unique_ptr<ShowRoot> LoadProjectFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw kCannotOpenProject;
  struct stat st {};
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    throw kCannotOpenProject;
  }
  FileSource src(f, static_cast<uint64_t>(st.st_size));
  if (LowerCaseExtension(path) == ".ywk") Refuse(u"Cannot open file: Format is not supported.");
  // A record that runs past the end is not the magic either.
  if (ReadWideString(src) != kProjectMagic)
    Refuse(
        u"Cannot open file: Outdated file format.\n"
        u"Please resave the project file with Muravane 3.4.21");
  return ReadContainerBody(src);
}

std::unique_ptr<ShowRoot> LoadProjectBytes(std::span<const uint8_t> bytes) {
  MemorySource src(bytes);
  if (!ReadWideString(src)) Refuse(kTruncated);
  return ReadContainerBody(src);
}

}  // namespace zor
