// Log records as the pedigree passes write them, for tests that compare a
// log with what it must hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "testing/fixed_width.h"

namespace torvalen::testing {

// An integer as free-form output writes it: right-aligned in 12 columns.
inline std::string free_int(int64_t number) { return right(std::to_string(number), 12); }

// One free-form count record: the opening blank, the label, the number in
// 12 columns.
inline std::string count_record(std::string_view label, int64_t number) {
  return " " + std::string(label) + free_int(number);
}

// The same record as a line of the log, ended with CR LF.
inline std::string count_line(std::string_view label, int64_t number) {
  return count_record(label, number) + "\r\n";
}

}  // namespace torvalen::testing
