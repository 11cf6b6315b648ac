// Log records as the data-file readers write them, for tests that compare a
// log with what it must hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/free_form_line.h"

namespace torvalen::testing {

// One free-form count line: the opening blank, the label, the number in 12
// columns, CR LF.
inline std::string count_line(std::string_view label, int32_t number) {
  std::string digits = std::to_string(number);
  return " " + std::string(label) + std::string(12 - digits.size(), ' ') + digits + "\r\n";
}

// A warning about one record of a data file: the text, the file's name, " at
// line " and the line, written free-form.
inline std::string file_line(std::string_view text, std::string_view file, int32_t line) {
  const LineItem items[] = {text, file, std::string_view(" at line "), line};
  return free_form_text(items);
}

}  // namespace torvalen::testing
