#pragma once
#include <cstdarg>

#include "core/zor_string.h"

namespace zor {

// The text after the last backslash; empty for a path without one (or ending in one).
// Only a string helper: whoever makes a file name from it must sanitise it.
zor_string FileNameOfPath(const zor_string& path);
// From the last '.' of the whole path to its end, A-Z lowered; empty without a '.'.
zor_string LowerCaseExtension(const zor_string& path);
// A zero-terminated UTF-8 (in practice ASCII) text as UTF-16; null gives empty.
zor_string StringFromUtf8(const char* text);
// printf-style formatting into a wide string with the wide conventions (%s
// takes a wide string; see core/io/wide_printf.h). A null format, or formatting
// that yields nothing, gives the empty string.
zor_string FormatWideString(const char16_t* format, ...);

}  // namespace zor
