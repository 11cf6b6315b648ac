// The values of one data record: the free-form rules applied to that record
// alone, so that one record gives one entry and nothing is taken from a
// neighbouring line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/free_form_read.h"

namespace torvalen {

// How a record's values came out, beside kReadOk (every value needed was
// found) and the error number of a malformed record (59: an unquoted value
// of more than 2048 characters, a repeat count of zero, a quote left open).
inline constexpr int kRecordBlank = -3;  // blanks only: no value at all
inline constexpr int kRecordShort =
    -4;  // the record, or a slash, ended before the last value needed

// What stands right after a value in its record (after its closing quote,
// for a quoted one).
enum class ValueEnd : uint8_t {
  kBlank,      // a blank, TAB or CR
  kComma,      // a comma, the separator of two values
  kSlash,      // a slash that ends the values of the record
  kRecordEnd,  // the end of the record
  kSemicolon,  // a semicolon after a closing quote, as in "C";"0,25": the next
               // value begins there, glued to this one
  kGlued,      // another character after a closing quote: the next value
               // begins there
};

// How one value was written in its record.
struct ValueShape {
  bool quoted = false;
  ValueEnd end = ValueEnd::kRecordEnd;
  // A number written with a decimal comma, taken whole (see RecordSplitter).
  bool decimal_comma = false;
};

// Splits records into values and keeps the ones a pass asks for. Values are
// separated as in every free-form read: blanks, TABs, a comma with any
// blanks around it; r*c is r copies of c. Unlike the read over records, a
// null value (two commas in a row, a comma first or last in the record)
// is an empty value, a quoted value ends within its record, a slash inside
// a value belongs to it (D/1; a slash where a value would begin, or one
// followed by a blank, a comma or the end of the record, ends the record's
// values), and values after the last one needed are ignored.
class RecordSplitter {
 public:
  static constexpr size_t kNoNumber = static_cast<size_t>(-1);

  // `wanted`: the field numbers, counted from 0, whose values are kept; a
  // record holding fewer values than the largest of them plus one is short.
  // `number`: a field, counted from 0, that holds a number. There, an
  // unquoted value directly followed by a comma and a digit is taken whole
  // with the comma and the value after it, as "0,25", and marked as written
  // with a decimal comma, when the record's values are not separated by
  // commas: none separates two values before it, and, for the record's
  // first value, a blank or TAB follows (0,25 C; not 0,2014,E). The fields
  // after it keep the values the user meant.
  explicit RecordSplitter(std::vector<size_t> wanted, size_t number = kNoNumber);

  // Splits `record`: kReadOk, kRecordBlank, kRecordShort or 59. After
  // kReadOk, value(k) is the value of field wanted[k] and shape(k) how it
  // was written.
  int split(std::string_view record);
  // Valid until the next split and while the record's text is unchanged.
  std::string_view value(size_t k) const { return kept_[k].value; }
  ValueShape shape(size_t k) const;
  // Whether value(k) is glued to a neighbour by a semicolon, which separates
  // no values: an unquoted value holding one (C;0), or a quoted one directly
  // followed by one ("C";"0"). A spreadsheet's export in a decimal-comma
  // locale.
  bool glued(size_t k) const;

 private:
  std::vector<size_t> wanted_;
  size_t needed_;
  size_t number_;
  // A value kept and how it was written, side by side: they are stored
  // together for every value a pass takes.
  struct Kept {
    std::string_view value;
    size_t next;       // where the character after it stands in record_
    ValueShape shape;  // its end found from `next` when asked
  };
  std::vector<Kept> kept_;
  std::string_view record_;  // the record last split
  std::string unquoted_;     // quoted values with doubled quotes, undoubled
};

// The number of values of `record` as RecordSplitter finds them, up to a
// slash that ends them, the end of the record, or a malformed value (the
// values before it count); repeat counts included. Held at INT32_MAX.
int32_t count_record_values(std::string_view record);

// Whether a value of `record`, up to where RecordSplitter stops, is glued to
// a neighbour by a semicolon (see RecordSplitter::glued).
bool glued_by_semicolons(std::string_view record);

}  // namespace torvalen
