// Log records as the data-file readers write them, for tests that compare a
// log with what it must hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/free_form_line.h"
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

// A warning about one record of a data file: the text, the file's name, " at
// line " and the line, written free-form.
inline std::string file_line(std::string_view text, std::string_view file, int32_t line) {
  const LineItem items[] = {text, file, std::string_view(" at line "), line};
  return free_form_text(items);
}

}  // namespace torvalen::testing
