#include "records/record_values.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "records/fatal_stop.h"
#include "records/value_scan.h"

namespace torvalen {

namespace {

using value_scan::ends_value;
using value_scan::is_blank;
using value_scan::is_quote;

// A null value: empty, with a place in memory like any other value.
constexpr std::string_view kNull("");

// What stands at `pos` of `record`, right after a value.
ValueEnd end_at(std::string_view record, size_t pos) {
  if (pos == record.size()) return ValueEnd::kRecordEnd;
  switch (record[pos]) {
    case ',': return ValueEnd::kComma;
    case '/': return ValueEnd::kSlash;
    case ';': return ValueEnd::kSemicolon;
    default: return is_blank(record[pos]) ? ValueEnd::kBlank : ValueEnd::kGlued;
  }
}

// Walks the values of one record, in order, handing each to
// `take(first, copies, value, shape, next)` for fields first .. first +
// copies - 1 (a null value is empty). `next` is where the character after
// the value stands in the record: shape.end is left to be found from it
// when asked, which is seldom, while the walk runs over every value of
// every record. `take` returns false once it needs no more values. Returns
// kReadOk when the walk ended (at the end of the record, a slash, or when
// `take` said stop), kRecordBlank for a record of blanks only, or 59. With
// kNumber, at field `number` a number written with a decimal comma is taken
// whole (see RecordSplitter); without, the walks over IDs alone, which read
// every record of the pedigree and the lists, pay nothing for it.
// `unquoted` receives quoted values that hold doubled quotes; it is sized
// once for the whole record, so that the views handed out stay valid.
template <bool kNumber, class Take>
int walk_values(std::string_view record, size_t number, std::string& unquoted, Take&& take) {
  size_t pos = 0;
  size_t field = 0;
  // A value was just taken and the comma that may follow it is still to
  // come; a comma seen while this is false gives a null value.
  bool after_value = false;
  // A comma opened a field that no value has filled yet: at the end of the
  // record it is a null value.
  bool open_field = false;
  // A comma has separated two values: the record's values are separated by
  // commas, and a comma after a number is no decimal comma.
  bool commas = false;
  bool any = false;
  unquoted.clear();
  for (;;) {
    while (pos < record.size() && is_blank(record[pos])) ++pos;
    if (pos == record.size()) {
      if (open_field) take(field, 1, kNull, ValueShape{}, pos);
      return any ? kReadOk : kRecordBlank;
    }
    any = true;
    const char c = record[pos];
    if (c == ',') {
      ++pos;
      commas = true;
      if (after_value) {
        after_value = false;
      } else if (!take(field++, 1, kNull, ValueShape{}, pos - 1)) {
        return kReadOk;
      }
      open_field = true;
      continue;
    }
    if (c == '/') return kReadOk;

    const size_t start = pos;
    const size_t repeat = value_scan::repeat_count(record, pos);
    if (repeat == 0) return fatal::kSyntaxError;
    if (pos != start && (pos == record.size() || ends_value(record[pos]))) {
      // r null values.
      if (!take(field, repeat, kNull, ValueShape{}, pos)) return kReadOk;
      field += repeat;
      after_value = true;
      open_field = false;
      continue;
    }

    std::string_view value;
    ValueShape shape;
    if (is_quote(record[pos])) {
      shape.quoted = true;
      const char quote = record[pos++];
      size_t close = record.find(quote, pos);
      if (close == std::string_view::npos) return fatal::kSyntaxError;  // a quote left open
      if (close + 1 < record.size() && record[close + 1] == quote) {
        // Doubled quotes stand for one: the value is built undoubled.
        if (unquoted.capacity() < record.size()) unquoted.reserve(record.size());
        const size_t begin = unquoted.size();
        for (;;) {
          unquoted.append(record.substr(pos, close - pos));
          pos = close + 1;
          if (pos < record.size() && record[pos] == quote) {
            unquoted.push_back(quote);
            ++pos;
            close = record.find(quote, pos);
            if (close == std::string_view::npos) return fatal::kSyntaxError;
            continue;
          }
          break;
        }
        value = std::string_view(unquoted).substr(begin);
      } else {
        value = record.substr(pos, close - pos);
        pos = close + 1;
      }
    } else {
      size_t end = value_scan::record_value_end(record, pos);
      // The number's field is one of the repeat's fields (a field before
      // them wraps round to a large difference).
      if (kNumber && number - field < repeat && !commas && end + 1 < record.size() &&
          record[end] == ',' && value_scan::is_digit(record[end + 1])) {
        // 0,25 would read as 0 and 25: taken whole, to be named. A first
        // value has no separator before it; the one after it must be a
        // blank, else the comma may be the record's separator.
        const size_t joined = value_scan::record_value_end(record, end + 1);
        if (field > 0 || (joined < record.size() && is_blank(record[joined]))) {
          end = joined;
          shape.decimal_comma = true;
        }
      }
      if (end - pos > value_scan::kMaxUnquoted) return fatal::kSyntaxError;
      value = record.substr(pos, end - pos);
      pos = end;
    }
    if (!take(field, repeat, value, shape, pos)) return kReadOk;
    field += repeat;
    after_value = true;
    open_field = false;
  }
}

// Whether `value`, written as `shape` says, is glued to a neighbour by a
// semicolon.
bool glued_value(std::string_view value, const ValueShape& shape) {
  if (shape.end == ValueEnd::kSemicolon) return true;
  return !shape.quoted && value.find(';') != std::string_view::npos;
}

}  // namespace

RecordSplitter::RecordSplitter(std::vector<size_t> wanted, size_t number)
    : wanted_(std::move(wanted)),
      needed_(wanted_.empty() ? 0 : *std::max_element(wanted_.begin(), wanted_.end()) + 1),
      number_(number),
      kept_(wanted_.size()) {}

int RecordSplitter::split(std::string_view record) {
  size_t found = 0;
  record_ = record;
  const auto take = [this, &found](size_t first, size_t copies, std::string_view value,
                                   const ValueShape& shape, size_t next) {
    const size_t last = first + copies;  // one past
    for (size_t k = 0; k < wanted_.size(); ++k) {
      if (wanted_[k] >= first && wanted_[k] < last) kept_[k] = Kept{value, next, shape};
    }
    found = last;
    return found < needed_;
  };
  const int status = number_ == kNoNumber ? walk_values<false>(record, number_, unquoted_, take)
                                          : walk_values<true>(record, number_, unquoted_, take);
  if (status != kReadOk) return status;
  return found >= needed_ ? kReadOk : kRecordShort;
}

ValueShape RecordSplitter::shape(size_t k) const {
  ValueShape shape = kept_[k].shape;
  shape.end = end_at(record_, kept_[k].next);
  return shape;
}

bool RecordSplitter::glued(size_t k) const { return glued_value(kept_[k].value, shape(k)); }

int32_t count_record_values(std::string_view record) {
  std::string unquoted;
  size_t found = 0;
  (void)walk_values<false>(
      record, RecordSplitter::kNoNumber, unquoted,
      [&found](size_t first, size_t copies, std::string_view, const ValueShape&, size_t) {
        found = first + copies;
        return true;
      });
  return static_cast<int32_t>(std::min<size_t>(found, std::numeric_limits<int32_t>::max()));
}

bool glued_by_semicolons(std::string_view record) {
  std::string unquoted;
  bool glued = false;
  (void)walk_values<false>(
      record, RecordSplitter::kNoNumber, unquoted,
      [&glued, record](size_t, size_t, std::string_view value, ValueShape shape, size_t next) {
        shape.end = end_at(record, next);
        glued = glued_value(value, shape);
        return !glued;
      });
  return glued;
}

}  // namespace torvalen
