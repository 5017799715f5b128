/*
 * Turns the bytes of a .X file into a tree of data objects. The header chooses the path:
 * compressed bodies are inflated first, then a text or a binary reader turns the body into one
 * common list of tokens. A recursive parser walks that list and builds the objects without knowing
 * which encoding it came from. Punctuation and GUIDs are gone by then, so the structure rests on
 * braces alone and the meaning of the numbers is left to the caller. A failure at any stage gives
 * up the whole file.
 */
#include "platform/media/x_file_parser.h"

#include <zlib.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace zor {
namespace {

constexpr size_t kHeaderSize = 16;
// Checked against each block's declared size before that block is allocated, so memory use stays
// bounded whatever the file claims.
constexpr size_t kMaxExpandedSize = 64u << 20;
// Objects nest through recursion in Child, so this also bounds the call stack. Root objects have
// depth 0; one at depth 32 is refused.
constexpr int kMaxDepth = 32;

// The form shared by both readers: text is filled for names and strings, number for numbers, and
// braces carry neither.
struct Token {
  enum Kind { Name, String, Number, Open, Close } kind;
  std::string text;
  double number = 0;
};

// ---- decompression -------------------------------------------------------

// MSZIP: after the header a 32-bit total size, then blocks of
// [u16 expanded size][u16 stored size]["CK"][stored size - 2 deflate bytes],
// each block inflated with the previous block's output as its dictionary.
std::optional<std::vector<uint8_t>> Expand(std::span<const uint8_t> body) {
  std::vector<uint8_t> out;
  if (body.size() < 4) return std::nullopt;
  // Steps over the total size without comparing it with the result; the block headers alone decide
  // how much is expanded.
  size_t pos = 4;
  std::vector<uint8_t> block;
  while (pos < body.size()) {
    if (body.size() - pos < 6) return std::nullopt;
    const size_t expanded = body[pos] | body[pos + 1] << 8;
    const size_t stored = body[pos + 2] | body[pos + 3] << 8;
    // The stored size counts the two signature bytes but not the four size bytes before them,
    // hence the minimum of 2 here, the 2 taken off the input length, and the 4 added when moving
    // to the next block.
    if (stored < 2 || body.size() - pos - 4 < stored) return std::nullopt;
    if (body[pos + 4] != 'C' || body[pos + 5] != 'K') return std::nullopt;
    if (out.size() + expanded > kMaxExpandedSize) return std::nullopt;
    block.assign(expanded, 0);
    z_stream z{};
    // Negative window bits select raw deflate, with no zlib header or checksum. Every block starts
    // a new stream, so earlier output is known to it only through the dictionary.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
    bool ok = true;
    if (!out.empty()) {
      // Deflate reaches back at most 32768 bytes, so the tail of all output so far is enough.
      const size_t dict = std::min<size_t>(out.size(), 32768);
      ok = inflateSetDictionary(&z, out.data() + out.size() - dict, uInt(dict)) == Z_OK;
    }
    z.next_in = const_cast<Bytef*>(body.data() + pos + 6);
    z.avail_in = uInt(stored - 2);
    z.next_out = block.data();
    z.avail_out = uInt(block.size());
    const int rc = ok ? inflate(&z, Z_FINISH) : Z_DATA_ERROR;
    // The stream must end and fill the declared size exactly; a block that comes out shorter or
    // longer rejects the file.
    ok = rc == Z_STREAM_END && z.avail_out == 0;
    inflateEnd(&z);
    if (!ok) return std::nullopt;
    out.insert(out.end(), block.begin(), block.end());
    pos += 4 + stored;
  }
  return out;
}

// ---- text tokens ---------------------------------------------------------

bool IsNameChar(char c) { return std::isalnum(uint8_t(c)) || c == '_' || c == '-' || c == '.'; }

// Commas, semicolons and NUL bytes count as white space, so "1.0;2.0;;" gives just two numbers. A
// character that starts no known token fails the whole text.
std::optional<std::vector<Token>> TextTokens(std::string_view s) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (std::isspace(uint8_t(c)) || c == ',' || c == ';' || c == '\0') {
      ++i;
    } else if (c == '#' || (c == '/' && i + 1 < s.size() && s[i + 1] == '/')) {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '{' || c == '}') {
      tokens.push_back({c == '{' ? Token::Open : Token::Close, {}});
      ++i;
    } else if (c == '<') {
      const size_t end = s.find('>', i);
      if (end == std::string_view::npos) return std::nullopt;
      i = end + 1;
    } else if (c == '"') {
      // There are no escapes: a string ends at the next quote, and one left open fails.
      const size_t end = s.find('"', i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      tokens.push_back({Token::String, std::string(s.substr(i + 1, end - i - 1))});
      i = end + 1;
    } else if (std::isdigit(uint8_t(c)) || c == '-' || c == '+' || c == '.') {
      // Takes the whole run of number-like characters, so "12ab" fails the check on stop below
      // instead of splitting into a number and a name.
      size_t end = i + 1;
      while (end < s.size() && (std::isalnum(uint8_t(s[end])) || s[end] == '.' || s[end] == '-' || s[end] == '+')) ++end;
      const std::string text(s.substr(i, end - i));
      char* stop = nullptr;
      // Text with a point or exponent is read in single precision and then widened, so 0.1 becomes
      // the float nearest to it. Other text is read as an integer, which keeps large counts and
      // indices exact.
      const bool is_float = text.find_first_of(".eE") != std::string::npos;
      const double v = is_float ? double(std::strtof(text.c_str(), &stop))
                                : double(std::strtoll(text.c_str(), &stop, 10));
      if (stop != text.c_str() + text.size()) return std::nullopt;
      tokens.push_back({Token::Number, {}, v});
      i = end;
    } else if (IsNameChar(c)) {
      size_t end = i + 1;
      while (end < s.size() && IsNameChar(s[end])) ++end;
      tokens.push_back({Token::Name, std::string(s.substr(i, end - i))});
      i = end;
    } else {
      return std::nullopt;
    }
  }
  return tokens;
}

// ---- binary tokens -------------------------------------------------------

class BinaryReader {
 public:
  BinaryReader(std::span<const uint8_t> b, size_t float_size) : b_(b), float_size_(float_size) {}
  bool AtEnd() const { return pos_ >= b_.size(); }
  bool Read16(uint32_t& v) { return ReadN(v, 2); }
  bool Read32(uint32_t& v) { return ReadN(v, 4); }
  bool Skip(size_t n) {
    if (b_.size() - pos_ < n) return false;
    pos_ += n;
    return true;
  }
  bool Text(size_t n, std::string& out) {
    if (b_.size() - pos_ < n) return false;
    out.assign(reinterpret_cast<const char*>(b_.data() + pos_), n);
    pos_ += n;
    return true;
  }
  // Reads `count` list items of `item` bytes each, after checking they fit.
  bool Fits(size_t count, size_t item) const { return (b_.size() - pos_) / item >= count; }
  bool Float(double& v) {
    if (b_.size() - pos_ < float_size_) return false;
    if (float_size_ == 4) {
      float f;
      std::memcpy(&f, b_.data() + pos_, 4);
      v = f;
    } else {
      std::memcpy(&v, b_.data() + pos_, 8);
    }
    pos_ += float_size_;
    return true;
  }
  size_t FloatSize() const { return float_size_; }

 private:
  bool ReadN(uint32_t& v, size_t n) {
    if (b_.size() - pos_ < n) return false;
    // Cleared first because a 2-byte read fills only part of v. The copy takes the file's
    // little-endian order as the machine's own.
    v = 0;
    std::memcpy(&v, b_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  std::span<const uint8_t> b_;
  // Never passes the end of b_, because each read checks the room before moving it; the
  // subtractions b_.size() - pos_ therefore cannot wrap.
  size_t pos_ = 0;
  size_t float_size_;
};

enum BinaryToken : uint32_t {
  kTokName = 1, kTokString = 2, kTokInteger = 3, kTokGuid = 5, kTokIntegerList = 6,
  kTokFloatList = 7, kTokOpenBrace = 10, kTokCloseBrace = 11, kTokTemplate = 31,
  kTokFirstPunctuation = 12, kTokLastPunctuation = 20, kTokFirstKeyword = 40, kTokLastKeyword = 52,
};

// Each token is a 16-bit id followed by whatever payload that id calls for. An unknown id has to
// fail, since its payload length is unknown and the next id could not be found.
std::optional<std::vector<Token>> BinaryTokens(std::span<const uint8_t> bytes, size_t float_size) {
  BinaryReader r(bytes, float_size);
  std::vector<Token> tokens;
  while (!r.AtEnd()) {
    uint32_t id = 0, n = 0, v = 0;
    if (!r.Read16(id)) return std::nullopt;
    switch (id) {
      case kTokName:
      case kTokString: {
        Token t{id == kTokName ? Token::Name : Token::String, {}};
        if (!r.Read32(n) || !r.Text(n, t.text)) return std::nullopt;
        if (id == kTokString && !r.Read16(v)) return std::nullopt;  // closing separator
        tokens.push_back(std::move(t));
        break;
      }
      case kTokInteger:
        if (!r.Read32(v)) return std::nullopt;
        // Integers are taken as unsigned: four bytes of 0xFF give 4294967295, not -1.
        tokens.push_back({Token::Number, {}, double(v)});
        break;
      case kTokGuid:
        if (!r.Skip(16)) return std::nullopt;
        break;
      case kTokIntegerList:
        // The count is checked against the remaining bytes up front, so the reads in the loop
        // cannot fail and an absurd count adds no tokens.
        if (!r.Read32(n) || !r.Fits(n, 4)) return std::nullopt;
        for (uint32_t k = 0; k < n; ++k) {
          r.Read32(v);
          tokens.push_back({Token::Number, {}, double(v)});
        }
        break;
      case kTokFloatList:
        if (!r.Read32(n) || !r.Fits(n, r.FloatSize())) return std::nullopt;
        for (uint32_t k = 0; k < n; ++k) {
          double f = 0;
          r.Float(f);
          tokens.push_back({Token::Number, {}, f});
        }
        break;
      case kTokOpenBrace:
      case kTokCloseBrace:
        tokens.push_back({id == kTokOpenBrace ? Token::Open : Token::Close, {}});
        break;
      case kTokTemplate:
        // Becomes the same name token the text form yields, so the object parser needs a single
        // test for both.
        tokens.push_back({Token::Name, "template"});
        break;
      default:
        // These ids are dropped without reading anything further, which treats them as having no
        // payload.
        if ((id >= kTokFirstPunctuation && id <= kTokLastPunctuation) ||
            (id >= kTokFirstKeyword && id <= kTokLastKeyword)) {
          break;  // separators and template member types
        }
        return std::nullopt;
    }
  }
  return tokens;
}

// ---- objects -------------------------------------------------------------

class ObjectParser {
 public:
  explicit ObjectParser(const std::vector<Token>& t) : t_(t) {}

  std::optional<std::vector<XObject>> File() {
    std::vector<XObject> roots;
    while (i_ < t_.size()) {
      if (!Child(roots, 0)) return std::nullopt;
    }
    return roots;
  }

 private:
  bool Is(Token::Kind k, size_t at) const { return at < t_.size() && t_[at].kind == k; }

  // A braced block whose contents are not needed: a template or a reference.
  bool SkipBlock() {
    // Starts with i_ on the opening brace and leaves it just past the matching one; running out of
    // tokens first is a failure.
    int depth = 0;
    while (i_ < t_.size()) {
      const Token::Kind k = t_[i_++].kind;
      if (k == Token::Open) ++depth;
      if (k == Token::Close && --depth == 0) return true;
    }
    return false;
  }

  // At a name or a brace inside a body (or at top level): reads one object
  // into `into`, or skips a template or a reference.
  bool Child(std::vector<XObject>& into, int depth) {
    if (Is(Token::Open, i_)) return SkipBlock();
    if (!Is(Token::Name, i_)) return false;
    XObject obj;
    obj.type = t_[i_++].text;
    if (Is(Token::Name, i_)) obj.name = t_[i_++].text;
    if (!Is(Token::Open, i_)) return false;
    // Tested while i_ is still on the brace, where SkipBlock has to start.
    if (obj.type == "template") return SkipBlock();
    if (depth >= kMaxDepth) return false;
    ++i_;
    // Is answers false past the last token, so a body that is never closed is caught by the size
    // check inside the loop.
    while (!Is(Token::Close, i_)) {
      if (i_ >= t_.size()) return false;
      const Token& t = t_[i_];
      if (t.kind == Token::Number) {
        obj.numbers.push_back(t.number);
        ++i_;
      } else if (t.kind == Token::String) {
        ++i_;
      } else if (!Child(obj.children, depth + 1)) {
        return false;
      }
    }
    ++i_;
    into.push_back(std::move(obj));
    return true;
  }

  // Only a reference, so the token list must outlive the parser.
  const std::vector<Token>& t_;
  size_t i_ = 0;
};

}  // namespace

std::optional<std::vector<XObject>> ParseXFile(std::span<const uint8_t> bytes) {
  // The signature fills bytes 0 to 3, the format bytes 8 to 11 and the float width bytes 12 to 15;
  // bytes 4 to 7 are not examined.
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), "xof ", 4) != 0) return std::nullopt;
  const std::string_view format(reinterpret_cast<const char*>(bytes.data()) + 8, 4);
  const std::string_view float_bits(reinterpret_cast<const char*>(bytes.data()) + 12, 4);
  size_t float_size;
  if (float_bits == "0032") {
    float_size = 4;
  } else if (float_bits == "0064") {
    float_size = 8;
  } else {
    return std::nullopt;
  }
  const bool binary = format == "bin " || format == "bzip";
  const bool compressed = format == "tzip" || format == "bzip";
  if (!binary && !compressed && format != "txt ") return std::nullopt;

  std::span<const uint8_t> body = bytes.subspan(kHeaderSize);
  std::optional<std::vector<uint8_t>> expanded;
  if (compressed) {
    expanded = Expand(body);
    if (!expanded) return std::nullopt;
    // From here body views the expanded buffer, which stays alive until the tokens have copied
    // what they need.
    body = *expanded;
  }
  const auto tokens =
      binary ? BinaryTokens(body, float_size)
             : TextTokens(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
  if (!tokens) return std::nullopt;
  return ObjectParser(*tokens).File();
}

}  // namespace zor
