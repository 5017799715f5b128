#include "core/io/path_text.h"

#include <cstdio>
#include <string>

namespace zor {

zor_string FileNameOfPath(const zor_string& path) {
  const size_t slash = path.rfind(u'\\');
  return slash == zor_string::npos ? zor_string() : path.substr(slash + 1);
}

zor_string LowerCaseExtension(const zor_string& path) {
  const size_t dot = path.rfind(u'.');
  if (dot == zor_string::npos) return {};
  zor_string ext = path.substr(dot);
  for (char16_t& c : ext)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return ext;
}

zor_string StringFromUtf8(const char* text) { return text ? FromUtf8(text) : zor_string(); }

zor_string FormatWideString(const char16_t* format, ...) {
  if (!format) return {};
  const std::string narrow = ToUtf8(format);
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, narrow.c_str(), measure);
  va_end(measure);
  std::string out;
  if (length > 0) {
    out.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(out.data(), out.size(), narrow.c_str(), args);
    out.resize(static_cast<size_t>(length));
  }
  va_end(args);
  return FromUtf8(out);
}

}  // namespace zor
