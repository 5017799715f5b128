/*
 * String helpers that cut names and extensions out of paths, turn UTF-8 into wide text and format
 * wide text, each returning a new string.
 */
#include "core/io/path_text.h"

#include <cstdarg>

#include "core/io/wide_printf.h"

namespace zor {

zor_string FileNameOfPath(const zor_string& path) {
  const size_t slash = path.rfind(u'\\');
  return slash == zor_string::npos ? zor_string() : path.substr(slash + 1);
}

zor_string LowerCaseExtension(const zor_string& path) {
  // A dot in a folder name counts too: `a.b\c` gives `.b\c`.
  const size_t dot = path.rfind(u'.');
  if (dot == zor_string::npos) return {};
  zor_string ext = path.substr(dot);
  for (char16_t& c : ext)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return ext;
}

zor_string StringFromUtf8(const char* text) { return text ? FromUtf8(text) : zor_string(); }

zor_string FormatWideString(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  zor_string out = FormatWideV(format, args);
  va_end(args);
  return out;
}

}  // namespace zor
