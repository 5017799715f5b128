#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/zor_string.h"

namespace zor {

// A 128-bit identifier in the Windows field layout. Its text form is
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": 38 characters, upper-case hex,
// Data1..Data3 printed as numbers, Data4 as bytes in order.
struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  std::array<uint8_t, 8> data4{};

  friend bool operator==(const Guid&, const Guid&) = default;
  friend auto operator<=>(const Guid&, const Guid&) = default;

  bool IsNull() const { return *this == Guid{}; }

  // A fresh random (version 4) identifier from the system's entropy source;
  // it never touches the program-wide rand() sequence.
  static Guid New();
};

inline constexpr size_t kGuidTextLength = 38;

zor_string GuidToText(const Guid& g);
// Accepts exactly the 38-character braced form, either case; anything else is nullopt.
std::optional<Guid> GuidFromText(std::u16string_view text);

}  // namespace zor
