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

// Splits records into values and keeps the ones a pass asks for. Values are
// separated as in every free-form read: blanks, TABs, a comma with any
// blanks around it; r*c is r copies of c. Unlike the read over records, a
// null value (two commas in a row, a comma first or last in the record)
// is an empty value, a quoted value ends within its record, and values
// after the last one needed are ignored.
class RecordSplitter {
 public:
  // `wanted`: the field numbers, counted from 0, whose values are kept; a
  // record holding fewer values than the largest of them plus one is short.
  explicit RecordSplitter(std::vector<size_t> wanted);

  // Splits `record`: kReadOk, kRecordBlank, kRecordShort or 59. After
  // kReadOk, value(k) is the value of field wanted[k].
  int split(std::string_view record);
  // Valid until the next split and while the record's text is unchanged.
  std::string_view value(size_t k) const { return values_[k]; }
  // Whether the last split met an unquoted slash right inside a value it
  // took, as in D/1: the slash ended the record there, though the user
  // likely meant the value whole. Not set by a slash after a value and a
  // blank or a comma, nor at the end of the record.
  bool slash_inside() const { return slash_inside_; }
  // value(k) with the comma and the value after it, as written in `record`
  // (the record last split), when a number seems written with a decimal
  // comma: value(k) is unquoted, directly followed by a comma and a digit,
  // and no comma stands before it in the record, as in "E 0,25", which
  // reads as 0 and 25. Empty otherwise: in a record whose values are
  // separated by commas, "E,0,25" is three values.
  std::string_view decimal_comma(size_t k, std::string_view record) const;

 private:
  std::vector<size_t> wanted_;
  size_t needed_;
  std::vector<std::string_view> values_;
  std::string unquoted_;  // quoted values with doubled quotes, undoubled
  bool slash_inside_ = false;
};

// The number of values of `record` as RecordSplitter finds them, up to a
// slash, the end of the record, or a malformed value (the values before it
// count); repeat counts included. Held at INT32_MAX.
int32_t count_record_values(std::string_view record);

}  // namespace torvalen
