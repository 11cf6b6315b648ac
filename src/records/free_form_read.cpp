#include "records/free_form_read.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "records/value_scan.h"

namespace torvalen {
namespace {

using value_scan::ends_value;
using value_scan::is_blank;
using value_scan::is_digit;
using value_scan::is_quote;
using value_scan::kMaxUnquoted;
using value_scan::value_end;

// Copies `value` into a fixed-length text: cut on the right or blank-padded.
void assign_text(std::string& target, std::string_view value) {
  size_t n = std::min(target.size(), value.size());
  if (n > 0) std::memcpy(target.data(), value.data(), n);  // an empty view may hold no pointer
  std::fill(target.begin() + static_cast<std::ptrdiff_t>(n), target.end(), ' ');
}

int parse_integer(std::string_view value, int32_t& target) {
  bool negative = false;
  if (!value.empty() && (value[0] == '+' || value[0] == '-')) {
    negative = value[0] == '-';
    value.remove_prefix(1);
  }
  if (value.empty() || !std::all_of(value.begin(), value.end(), is_digit))
    return fatal::kSyntaxError;
  uint64_t magnitude = 0;
  auto result = std::from_chars(value.data(), value.data() + value.size(), magnitude);
  constexpr uint64_t kLimit = uint64_t{1} << 31;  // |INT32_MIN|
  if (result.ec != std::errc() || magnitude > kLimit || (!negative && magnitude == kLimit)) {
    return fatal::kConversionError;
  }
  target = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                    : static_cast<int32_t>(magnitude);
  return kReadOk;
}

// A real is an optionally signed number with an optional decimal point and
// an optional exponent introduced by E or D; words such as NaN or Inf are
// no numbers.
int parse_real(std::string_view value, double& target) {
  if (value.size() > kMaxUnquoted) return fatal::kSyntaxError;
  bool negative = false;
  std::string_view body = value;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }

  // Check the form and copy it with E as the only exponent letter.
  char text[kMaxUnquoted + 2];
  size_t n = 0;
  if (negative) text[n++] = '-';
  size_t i = 0;
  auto copy_digits = [&] {
    size_t count = 0;
    while (i < body.size() && is_digit(body[i])) {
      text[n++] = body[i++];
      ++count;
    }
    return count;
  };
  size_t mantissa_digits = copy_digits();
  if (i < body.size() && body[i] == '.') {
    text[n++] = body[i++];
    mantissa_digits += copy_digits();
  }
  if (mantissa_digits == 0) return fatal::kSyntaxError;
  if (i < body.size()) {
    char letter = body[i];
    if (letter != 'e' && letter != 'E' && letter != 'd' && letter != 'D')
      return fatal::kSyntaxError;
    text[n++] = 'e';
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) text[n++] = body[i++];
    if (copy_digits() == 0 || i != body.size()) return fatal::kSyntaxError;
  }

  double result_value = 0;
  auto result = std::from_chars(text, text + n, result_value);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large is an error; too small comes out as zero or a subnormal.
    text[n] = '\0';
    result_value = std::strtod(text, nullptr);
    if (std::isinf(result_value)) return fatal::kConversionError;
  } else if (result.ec != std::errc() || result.ptr != text + n) {
    return fatal::kSyntaxError;
  }
  target = result_value;
  return kReadOk;
}

// Gives one value to one item; 0, or the error number.
int assign(const ReadItem& item, std::string_view value, bool quoted) {
  switch (item.kind()) {
    case ReadItem::Kind::kText:
      if (item.value_length() != nullptr) {
        *item.value_length() = trim_right(value).size();
      }
      assign_text(item.text(), value);
      return kReadOk;
    case ReadItem::Kind::kInteger:
      return quoted ? fatal::kSyntaxError : parse_integer(value, item.integer());
    case ReadItem::Kind::kReal:
      return quoted ? fatal::kSyntaxError : parse_real(value, item.real());
  }
  return kReadOk;
}

// The records of a channel, one after another.
struct ChannelRecords {
  InputChannel& channel;
  bool next(std::string_view& record) { return channel.next_record(record); }
};

// A text taken as the only record.
struct TextRecord {
  std::string_view text;
  bool taken = false;
  bool next(std::string_view& record) {
    if (taken) return false;
    taken = true;
    record = text;
    return true;
  }
};

// One free-form read over the records of `source`: kReadOk, kReadEnd or
// an error number. `trace` may be given for a source of one record only:
// its offsets are into that record.
template <class Records>
int read_values(Records& source, std::span<const ReadItem> items, TextReadTrace* trace) {
  // Quoted values are gathered here (they may span records); kept between
  // reads so that its storage is reused.
  static std::string quoted_value;

  std::string_view record;
  if (!source.next(record)) return kReadEnd;
  size_t pos = 0;
  size_t item = 0;
  // A value was just taken and the comma that may follow it is still to
  // come; a comma seen while this is false gives a null value.
  bool after_value = false;

  // Something other than blanks was met: an end of the file from here on
  // cuts the read short.
  bool begun = false;
  while (item < items.size()) {
    // Blanks, and the ends of records, between values.
    for (;;) {
      while (pos < record.size() && is_blank(record[pos])) ++pos;
      if (pos < record.size()) break;
      if (!source.next(record)) return begun ? kReadCutShort : kReadEnd;
      pos = 0;
    }
    begun = true;
    char c = record[pos];
    if (c == ',') {
      ++pos;
      if (after_value) {
        after_value = false;
      } else {
        ++item;  // null value: the item keeps its content
      }
      continue;
    }
    if (c == '/') {
      if (trace != nullptr && trace->slash_value == TextReadTrace::kNone) trace->slash_value = pos;
      return kReadOk;
    }

    // r*c or r*: a repeat count.
    const size_t start = pos;
    const size_t repeat = value_scan::repeat_count(record, pos);
    if (repeat == 0) return fatal::kSyntaxError;
    if (pos != start) {
      if (pos == record.size() || ends_value(record[pos])) {
        item += std::min(repeat, items.size() - item);  // r null values
        after_value = true;
        continue;
      }
    }

    std::string_view value;
    bool quoted = is_quote(record[pos]);
    if (quoted) {
      // Runs to the matching quote, over record ends; a doubled quote is one.
      char quote = record[pos++];
      quoted_value.clear();
      for (;;) {
        size_t close = record.find(quote, pos);
        if (close == std::string_view::npos) {
          quoted_value.append(record.substr(pos));
          if (!source.next(record)) return kReadCutShort;
          pos = 0;
          continue;
        }
        quoted_value.append(record.substr(pos, close - pos));
        pos = close + 1;
        if (pos < record.size() && record[pos] == quote) {
          quoted_value.push_back(quote);
          ++pos;
          continue;
        }
        break;
      }
      value = quoted_value;
    } else {
      const size_t end = value_end(record, pos);
      if (end - pos > kMaxUnquoted) {
        const ReadItem& refused = items[item];
        if (refused.kind() == ReadItem::Kind::kText && refused.value_length() != nullptr) {
          *refused.value_length() = end - pos;
        }
        return fatal::kSyntaxError;
      }
      value = record.substr(pos, end - pos);
      pos = end;
      if (trace != nullptr && pos < record.size() && record[pos] == '/' &&
          trace->slash_value == TextReadTrace::kNone) {
        trace->slash_value = start;
      }
    }

    for (size_t copies = std::min(repeat, items.size() - item); copies > 0; --copies) {
      int status = assign(items[item], value, quoted);
      if (status != kReadOk) {
        if (trace != nullptr) trace->bad_value = value;
        return status;
      }
      ++item;
    }
    after_value = true;
  }
  return kReadOk;
}

}  // namespace

int read_whole_real(std::string_view text, double& target) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return fatal::kEndOfFile;
  text = text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
  size_t pos = 0;
  if (value_scan::repeat_count(text, pos) == 0) return fatal::kSyntaxError;
  if (pos == text.size()) return fatal::kEndOfFile;  // r* alone: r null values
  return parse_real(text.substr(pos), target);
}

int read_free_form(InputChannel& channel, std::span<const ReadItem> items) {
  ChannelRecords source{channel};
  return read_values(source, items, nullptr);
}

int read_free_form_status(std::string_view text, std::span<const ReadItem> items,
                          TextReadTrace* trace) {
  TextRecord source{text};
  const int status = read_values(source, items, trace);
  return status == kReadEnd || status == kReadCutShort ? fatal::kEndOfFile : status;
}

void read_free_form(std::string_view text, std::span<const ReadItem> items, FatalPlace place) {
  const int status = read_free_form_status(text, items);
  if (status != kReadOk) fatal_stop(status, place);
}

int read_whole_line(InputChannel& channel, std::string& target) {
  std::string_view record;
  if (!channel.next_record(record)) return kReadEnd;
  assign_text(target, record);
  return kReadOk;
}

void read_whole_line(std::string_view text, std::string& target) { assign_text(target, text); }

}  // namespace torvalen
