/*
 * Turns a UTF-16 printf format and its argument list into one string. FormatWideV copies plain
 * characters and hands each '%' to ReadSpec, which parses it into a Spec; FormatOne then fetches
 * the value and makes its text. Numbers go back through snprintf, which pads them itself, while
 * strings and characters are padded here by AppendField. The argument list is shared by reference
 * along this path, so arguments must be taken strictly in format order: width, precision, value.
 * One unknown conversion ends the walk and empties the result.
 */
#include "core/io/wide_printf.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace zor {
namespace {

// The length modifier as parsed. It picks the type that va_arg reads, so a wrong value here would
// misread this argument and those after it.
enum class Size { kDefault, kChar, kShort, kLong, kLongLong, kLongDouble, kSizeT, kIntMax, kPtrDiff, kInt32, kWide };

// Widths and precisions beyond this are taken as this: no field needs more.
constexpr int kMaxCount = 1 << 16;

// One parsed conversion. Width and precision are already resolved from '*', so later steps need no
// argument but the value itself.
struct Spec {
  std::string flags;
  int width = -1;      // -1: none
  int precision = -1;  // -1: none
  bool leftAlign = false;
  Size size = Size::kDefault;
  char16_t conversion = 0;
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A decimal number at p, or the next int argument for '*' (which may be negative).
int ReadCount(const char16_t*& p, va_list& args) {
  // The loop stops taking digits into n once n exceeds kMaxCount, so n peaks at 65536 * 10 + 9 =
  // 655369 and cannot overflow an int. The remaining digits are still skipped, which keeps them
  // from being read as the conversion.
  int n = 0;
  if (*p == u'*') {
    ++p;
    n = va_arg(args, int);
  } else {
    for (; IsDigit(*p); ++p) n = n > kMaxCount ? n : n * 10 + (*p - u'0');
  }
  // Clamping both ends also makes the caller's negation of a negative width free of overflow, even
  // for the smallest int.
  return n < -kMaxCount ? -kMaxCount : n > kMaxCount ? kMaxCount : n;
}

// Parses the conversion after '%'; p ends past the conversion character.
Spec ReadSpec(const char16_t*& p, va_list& args) {
  Spec spec;
  // strchr also finds the terminating zero, so *p is tested first. The 0x80 bound stops the cast
  // from folding a wide character onto a flag: U+012D would otherwise become 0x2D, a '-'.
  for (; *p && *p < 0x80 && std::strchr("-+ #0", static_cast<char>(*p)); ++p) {
    spec.flags += static_cast<char>(*p);
    if (*p == u'-') spec.leftAlign = true;
  }
  if (*p == u'*' || IsDigit(*p)) {
    spec.width = ReadCount(p, args);
    if (spec.width < 0) {  // a negative width from an argument aligns left
      spec.leftAlign = true;
      // The flag is added to the text as well because FormatNumber rebuilds the conversion from
      // flags: -5 for "%*d" becomes "%-5d".
      spec.flags += '-';
      spec.width = -spec.width;
    }
  }
  if (*p == u'.') {
    // A '.' with no digits after it leaves ReadCount at 0, so "%.f" has precision 0, not none.
    ++p;
    spec.precision = ReadCount(p, args);
    if (spec.precision < 0) spec.precision = -1;  // a negative precision counts as none
  }
  // Longer modifiers are tried before their one-letter beginnings, or "hh" would parse as 'h' with
  // a conversion of 'h'. The && chain reads p[1] only after p[0] matched, so it does not run past
  // the terminator.
  if (p[0] == u'h' && p[1] == u'h') {
    spec.size = Size::kChar;
    p += 2;
  } else if (p[0] == u'l' && p[1] == u'l') {
    spec.size = Size::kLongLong;
    p += 2;
  } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
    spec.size = Size::kLongLong;
    p += 3;
  } else if (p[0] == u'I' && p[1] == u'3' && p[2] == u'2') {
    spec.size = Size::kInt32;
    p += 3;
  } else {
    switch (*p) {
      case u'h': spec.size = Size::kShort; ++p; break;
      case u'l': spec.size = Size::kLong; ++p; break;
      case u'w': spec.size = Size::kWide; ++p; break;
      case u'L': spec.size = Size::kLongDouble; ++p; break;
      case u'z': spec.size = Size::kSizeT; ++p; break;
      case u'I': spec.size = Size::kSizeT; ++p; break;
      case u'j': spec.size = Size::kIntMax; ++p; break;
      case u't': spec.size = Size::kPtrDiff; ++p; break;
      default: break;
    }
  }
  spec.conversion = *p;
  // A format ending inside a conversion leaves p on the terminator and conversion 0, which
  // FormatOne rejects.
  if (*p) ++p;
  return spec;
}

// Text padded to the field width.
void AppendField(zor_string& out, const Spec& spec, const zor_string& text) {
  const size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
  // The comparison guards the unsigned subtraction from wrapping. Width 5 with "ab" gives 3
  // spaces; text longer than the width is kept whole.
  const size_t pad = width > text.size() ? width - text.size() : 0;
  if (!spec.leftAlign) out.append(pad, u' ');
  out += text;
  if (spec.leftAlign) out.append(pad, u' ');
}

// Applies a string's precision as a maximum length; -1 leaves the text alone, 0 empties it.
zor_string Truncated(zor_string text, const Spec& spec) {
  if (spec.precision >= 0 && text.size() > static_cast<size_t>(spec.precision)) text.resize(spec.precision);
  return text;
}

// A number through the C formatter, its conversion rebuilt with the resolved
// width and precision; the output is ASCII.
template <class T>
std::optional<zor_string> FormatNumber(const Spec& spec, const char* length, T value) {
  std::string narrow = "%" + spec.flags;
  if (spec.width >= 0) narrow += std::to_string(spec.width);
  if (spec.precision >= 0) narrow += "." + std::to_string(spec.precision);
  narrow += length;
  narrow += static_cast<char>(spec.conversion);
  // The first call only measures, the second writes. The buffer has one extra character for the
  // terminator snprintf adds, and the resize drops it again.
  const int n = std::snprintf(nullptr, 0, narrow.c_str(), value);
  if (n < 0) return std::nullopt;
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), narrow.c_str(), value);
  text.resize(static_cast<size_t>(n));
  return zor_string(text.begin(), text.end());
}

// Types narrower than int arrive promoted, so they are read as int and then cast: 300 under "%hhd"
// prints 44. A size that does not fit an integer, such as 'L' or 'w', is refused before any
// argument is read.
std::optional<zor_string> FormatSigned(const Spec& spec, va_list& args) {
  switch (spec.size) {
    case Size::kChar: return FormatNumber(spec, "hh", static_cast<signed char>(va_arg(args, int)));
    case Size::kShort: return FormatNumber(spec, "h", static_cast<short>(va_arg(args, int)));
    case Size::kLong: return FormatNumber(spec, "l", va_arg(args, long));
    case Size::kLongLong: return FormatNumber(spec, "ll", va_arg(args, long long));
    case Size::kSizeT: return FormatNumber(spec, "z", va_arg(args, ptrdiff_t));
    case Size::kIntMax: return FormatNumber(spec, "j", va_arg(args, intmax_t));
    case Size::kPtrDiff: return FormatNumber(spec, "t", va_arg(args, ptrdiff_t));
    case Size::kDefault:
    case Size::kInt32: return FormatNumber(spec, "", va_arg(args, int));
    default: return std::nullopt;
  }
}

// The unsigned counterpart of FormatSigned, used for u, o, x and X; the same sizes are refused.
std::optional<zor_string> FormatUnsigned(const Spec& spec, va_list& args) {
  switch (spec.size) {
    case Size::kChar: return FormatNumber(spec, "hh", static_cast<unsigned char>(va_arg(args, unsigned)));
    case Size::kShort: return FormatNumber(spec, "h", static_cast<unsigned short>(va_arg(args, unsigned)));
    case Size::kLong: return FormatNumber(spec, "l", va_arg(args, unsigned long));
    case Size::kLongLong: return FormatNumber(spec, "ll", va_arg(args, unsigned long long));
    case Size::kSizeT: return FormatNumber(spec, "z", va_arg(args, size_t));
    case Size::kIntMax: return FormatNumber(spec, "j", va_arg(args, uintmax_t));
    case Size::kPtrDiff: return FormatNumber(spec, "t", va_arg(args, size_t));
    case Size::kDefault:
    case Size::kInt32: return FormatNumber(spec, "", va_arg(args, unsigned));
    default: return std::nullopt;
  }
}

// A variadic float is promoted to double, so 'l' changes nothing and only 'L' selects another
// type.
std::optional<zor_string> FormatFloating(const Spec& spec, va_list& args) {
  if (spec.size == Size::kLongDouble) return FormatNumber(spec, "L", va_arg(args, long double));
  if (spec.size != Size::kDefault && spec.size != Size::kLong) return std::nullopt;
  return FormatNumber(spec, "", va_arg(args, double));
}

// One conversion's text, or nothing when it is not one this formatter knows.
std::optional<zor_string> FormatOne(const Spec& spec, va_list& args) {
  const bool narrowByCase = spec.conversion == u'S' || spec.conversion == u'C';
  // 'h' makes s and c narrow too, while 'l' or 'w' turns S and C wide. This decides which pointer
  // type is read below.
  const bool narrow = spec.size == Size::kShort || (narrowByCase && spec.size != Size::kLong && spec.size != Size::kWide);
  switch (spec.conversion) {
    case u'%': return zor_string(u"%");
    case u's':
    case u'S': {
      if (narrow) {
        const char* text = va_arg(args, const char*);
        return Truncated(text ? FromUtf8(text) : zor_string(u"(null)"), spec);
      }
      const char16_t* text = va_arg(args, const char16_t*);
      return Truncated(text ? zor_string(text) : zor_string(u"(null)"), spec);
    }
    case u'c':
    case u'C': {
      const int c = va_arg(args, int);
      // The cast through unsigned char keeps a byte above 0x7F from being sign-extended: 0xE9
      // becomes U+00E9, not U+FFE9.
      return zor_string(1, narrow ? static_cast<char16_t>(static_cast<unsigned char>(c)) : static_cast<char16_t>(c));
    }
    case u'd':
    case u'i': return FormatSigned(spec, args);
    case u'u':
    case u'o':
    case u'x':
    case u'X': return FormatUnsigned(spec, args);
    case u'e':
    case u'E':
    case u'f':
    case u'F':
    case u'g':
    case u'G':
    case u'a':
    case u'A': return FormatFloating(spec, args);
    case u'p': return FormatNumber(spec, "", va_arg(args, void*));
    default: return std::nullopt;
  }
}

}  // namespace

zor_string FormatWideV(const char16_t* format, va_list args) {
  if (!format) return {};
  va_list walk;
  // The walk uses its own copy. Where va_list is an array type, a parameter of that type decays to
  // a pointer and could not bind to the helpers' va_list&.
  va_copy(walk, args);
  zor_string out;
  bool failed = false;
  for (const char16_t* p = format; *p && !failed;) {
    if (*p != u'%') {
      out += *p++;
      continue;
    }
    ++p;
    const Spec spec = ReadSpec(p, walk);
    const std::optional<zor_string> text = FormatOne(spec, walk);
    if (!text) {
      // A flag rather than a return, so that va_end is reached on this path too.
      failed = true;
    } else if (spec.conversion == u's' || spec.conversion == u'S' || spec.conversion == u'c' ||
               spec.conversion == u'C') {
      AppendField(out, spec, *text);
    } else {
      out += *text;  // numbers come padded from the C formatter; '%' takes no field
    }
  }
  va_end(walk);
  return failed ? zor_string() : out;
}

}  // namespace zor
