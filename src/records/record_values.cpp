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

// Walks the values of one record, in order, handing each to
// `take(first, copies, value)` for fields first .. first + copies - 1 (a
// null value is empty). `take` returns false once it needs no more values.
// Returns kReadOk when the walk ended (at the end of the record, a slash, or
// when `take` said stop), kRecordBlank for a record of blanks only, or 59.
// `slash_inside` is set when an unquoted value handed to `take` was cut by a
// slash with more of the value after it (D/1, not D/ or D /): a stud-book
// number the user meant whole.
// `unquoted` receives quoted values that hold doubled quotes; it is sized
// once for the whole record, so that the views handed out stay valid.
// A null value: empty, with a place in memory like any other value.
constexpr std::string_view kNull("");

template <class Take>
int walk_values(std::string_view record, std::string& unquoted, bool& slash_inside, Take&& take) {
  size_t pos = 0;
  size_t field = 0;
  // A value was just taken and the comma that may follow it is still to
  // come; a comma seen while this is false gives a null value.
  bool after_value = false;
  // A comma opened a field that no value has filled yet: at the end of the
  // record it is a null value.
  bool open_field = false;
  bool any = false;
  unquoted.clear();
  slash_inside = false;
  for (;;) {
    while (pos < record.size() && is_blank(record[pos])) ++pos;
    if (pos == record.size()) {
      if (open_field) take(field, 1, kNull);
      return any ? kReadOk : kRecordBlank;
    }
    any = true;
    const char c = record[pos];
    if (c == ',') {
      ++pos;
      if (after_value) {
        after_value = false;
      } else if (!take(field++, 1, kNull)) {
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
      if (!take(field, repeat, kNull)) return kReadOk;
      field += repeat;
      after_value = true;
      open_field = false;
      continue;
    }

    std::string_view value;
    if (is_quote(record[pos])) {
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
      const size_t end = value_scan::value_end(record, pos);
      if (end - pos > value_scan::kMaxUnquoted) return fatal::kSyntaxError;
      value = record.substr(pos, end - pos);
      pos = end;
      // A value the user meant whole, cut by a slash: said so by the caller.
      if (pos + 1 < record.size() && record[pos] == '/' && !is_blank(record[pos + 1]) &&
          record[pos + 1] != ',') {
        slash_inside = true;
      }
    }
    if (!take(field, repeat, value)) return kReadOk;
    field += repeat;
    after_value = true;
    open_field = false;
  }
}

}  // namespace

RecordSplitter::RecordSplitter(std::vector<size_t> wanted)
    : wanted_(std::move(wanted)),
      needed_(wanted_.empty() ? 0 : *std::max_element(wanted_.begin(), wanted_.end()) + 1),
      values_(wanted_.size()) {}

int RecordSplitter::split(std::string_view record) {
  size_t found = 0;
  const int status =
      walk_values(record, unquoted_, slash_inside_,
                  [this, &found](size_t first, size_t copies, std::string_view value) {
                    const size_t last = first + copies;  // one past
                    for (size_t k = 0; k < wanted_.size(); ++k) {
                      if (wanted_[k] >= first && wanted_[k] < last) values_[k] = value;
                    }
                    found = last;
                    return found < needed_;
                  });
  if (status != kReadOk) return status;
  return found >= needed_ ? kReadOk : kRecordShort;
}

std::string_view RecordSplitter::decimal_comma(size_t k, std::string_view record) const {
  const std::string_view value = values_[k];
  // Only a value that lies in the record itself can be followed by more of
  // it; a quoted value is followed by its closing quote.
  const auto at = reinterpret_cast<uintptr_t>(value.data());
  const auto begin = reinterpret_cast<uintptr_t>(record.data());
  if (value.empty() || at < begin || at + value.size() > begin + record.size()) return {};
  const size_t start = at - begin;
  const size_t comma = start + value.size();
  if (comma + 1 >= record.size() || record[comma] != ',' ||
      !value_scan::is_digit(record[comma + 1])) {
    return {};
  }
  if (record.substr(0, start).find(',') != std::string_view::npos) return {};
  return record.substr(start, value_scan::value_end(record, comma + 1) - start);
}

int32_t count_record_values(std::string_view record) {
  std::string unquoted;
  bool slash_inside = false;
  size_t found = 0;
  (void)walk_values(record, unquoted, slash_inside,
                    [&found](size_t first, size_t copies, std::string_view) {
                      found = first + copies;
                      return true;
                    });
  return static_cast<int32_t>(std::min<size_t>(found, std::numeric_limits<int32_t>::max()));
}

}  // namespace torvalen
