#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Names and texts are UTF-16 throughout; UTF-8 appears only where the program
// meets the operating system (paths, messages, the terminal).
using zor_string = std::u16string;

namespace zor {

// Invalid UTF-8 sequences and lone surrogates become U+FFFD; nothing is dropped silently.
zor_string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view text);

}  // namespace zor

namespace zor {

// Decimal value at the start of a text, as the C runtime's wtoi reads it:
// leading white space and one sign allowed, stops at the first non-digit,
// no digits gives 0. Values beyond 32 bits saturate instead of wrapping.
int32_t LeadingInt(std::u16string_view text);

}  // namespace zor
