// The character rules of free-form values, shared by the read over records
// and the read of one data record: what separates values and where an
// unquoted value ends. The two differ in one rule: in a data record a slash
// inside a value belongs to it.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace torvalen::value_scan {

// Longest unquoted value a read accepts.
inline constexpr size_t kMaxUnquoted = 2048;

// What a character is to a read, looked up in one step: the scans over
// blanks and values run over every character of every input file.
enum : unsigned char { kBlankChar = 1, kEndsValueChar = 2 };
inline constexpr auto kCharClasses = [] {
  std::array<unsigned char, 256> classes{};
  for (const unsigned char c : {' ', '\t', '\r'}) classes[c] = kBlankChar | kEndsValueChar;
  for (const unsigned char c : {',', '/'}) classes[c] = kEndsValueChar;
  return classes;
}();

inline bool is_blank(char c) {
  return (kCharClasses[static_cast<unsigned char>(c)] & kBlankChar) != 0;
}
// Characters that end an unquoted value: blanks, comma and slash.
inline bool ends_value(char c) {
  return (kCharClasses[static_cast<unsigned char>(c)] & kEndsValueChar) != 0;
}
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_quote(char c) { return c == '\'' || c == '"'; }

// Where the unquoted value that starts at `pos` ends: the first blank,
// comma or slash, or the end of the record. Eight characters are looked at
// in one step while eight are left; in each word a byte equal to one of the
// five characters is found by the borrow it causes, and the lowest such
// byte is always a true one.
inline size_t value_end(std::string_view record, size_t pos) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  if constexpr (std::endian::native == std::endian::little) {
    while (pos + 8 <= record.size()) {
      uint64_t chunk;
      std::memcpy(&chunk, record.data() + pos, 8);
      uint64_t found = 0;
      for (const uint64_t c :
           {uint64_t{' '}, uint64_t{'\t'}, uint64_t{'\r'}, uint64_t{','}, uint64_t{'/'}}) {
        const uint64_t x = chunk ^ (c * kOnes);
        found |= (x - kOnes) & ~x & kHighs;
      }
      if (found != 0) return pos + static_cast<size_t>(std::countr_zero(found) / 8);
      pos += 8;
    }
  }
  while (pos < record.size() && !ends_value(record[pos])) ++pos;
  return pos;
}

// Where the unquoted value of a data record that starts at `pos` ends: as
// value_end, except that a slash between a character of the value and one
// that is no blank, TAB or comma belongs to the value, as in D/1 or NL/123.
// A slash followed by a blank, a comma or the end of the record ends the
// value, and the record's values with it. The scan over the value's
// characters is value_end's: only a slash it meets costs a step more.
inline size_t record_value_end(std::string_view record, size_t pos) {
  for (;;) {
    pos = value_end(record, pos);
    if (pos + 1 >= record.size() || record[pos] != '/') return pos;
    const char after = record[pos + 1];
    if (is_blank(after) || after == ',') return pos;
    ++pos;  // the scan goes on after the slash
  }
}

// The count of a repeat r*c or r* that starts at `pos`: r, with `pos`
// moved past the asterisk; 1 with `pos` unchanged when no repeat count
// starts there; 0 for a count of zero, which is malformed. Counts are held
// at 2^30.
inline size_t repeat_count(std::string_view record, size_t& pos) {
  size_t digits_end = pos;
  while (digits_end < record.size() && is_digit(record[digits_end])) ++digits_end;
  if (digits_end == pos || digits_end == record.size() || record[digits_end] != '*') return 1;
  size_t repeat = 0;
  for (size_t i = pos; i < digits_end; ++i) {
    repeat = repeat * 10 + static_cast<size_t>(record[i] - '0');
    if (repeat > (size_t{1} << 30)) repeat = size_t{1} << 30;
  }
  pos = digits_end + 1;
  return repeat;
}

}  // namespace torvalen::value_scan
