// Texts of a fixed width, blank-padded or cut as the instruction reader and
// the ID table hold them, for tests that build settings or expected records.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace torvalen::testing {

// `text` blank-padded, or cut, to `length` characters, as the instruction
// reader leaves a setting.
inline std::string padded(std::string_view text, size_t length) {
  std::string result(text);
  result.resize(length, ' ');
  return result;
}

// `text` right-aligned in `width` columns, as the records unit writes a
// number; a longer text is kept whole.
inline std::string right(std::string_view text, size_t width) {
  std::string result(text.size() < width ? width - text.size() : 0, ' ');
  result.append(text);
  return result;
}

// An ID as the ID table holds it: 25 characters.
inline std::string id25(std::string_view id) { return padded(id, 25); }

}  // namespace torvalen::testing
