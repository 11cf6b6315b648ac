// Log records as the pedigree passes write them, for tests that compare a
// log with what it must hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvalen::testing {

// One free-form count line: the opening blank, the label, the number in 12
// columns, CR LF.
inline std::string count_line(std::string_view label, int32_t number) {
  std::string digits = std::to_string(number);
  return " " + std::string(label) + std::string(12 - digits.size(), ' ') + digits + "\r\n";
}

}  // namespace torvalen::testing
