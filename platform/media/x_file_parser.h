#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zor {

// One data object of a .X file: its template name ("Frame", "Mesh", ...), its
// own name (may be empty), the numbers of its data members in file order
// (integers and floats alike; strings and GUIDs are dropped), and the data
// objects nested in it. References to other objects are dropped.
struct XObject {
  std::string type;
  std::string name;
  std::vector<double> numbers;
  std::vector<XObject> children;
};

// Parses a .X file held in memory: text ("txt "), binary ("bin ") and their
// MSZIP-compressed forms ("tzip", "bzip"), 32- or 64-bit floats. Template
// definitions are skipped. Anything malformed, nested deeper than 32 levels
// or expanding past 64 MB gives nothing.
std::optional<std::vector<XObject>> ParseXFile(std::span<const uint8_t> bytes);

}  // namespace zor
