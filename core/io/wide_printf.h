#pragma once
#include <cstdarg>

#include "core/zor_string.h"

namespace zor {

// printf-style formatting of a wide format into a wide string, with the wide
// conventions: %s and %c take a wide string (const char16_t*) and a wide
// character, %S and %C (or %hs, %hc) a narrow UTF-8 string and a narrow
// character, %ls and %ws are wide again. Numbers follow the C rules, including
// the length modifiers and I64/I32. Width and precision count UTF-16 code units.
// A conversion it does not know (and %n, which would write through an argument)
// makes the whole result empty, as its arguments cannot be skipped safely.
zor_string FormatWideV(const char16_t* format, va_list args);

}  // namespace zor
