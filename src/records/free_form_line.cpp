#include "records/free_form_line.h"

#include <charconv>

#include "records/number_format.h"

namespace torvalen {
namespace {

constexpr size_t kRecordWidth = 80;
constexpr size_t kIntegerWidth = 12;
constexpr size_t kRealWidth = 24;
// A 64-bit count keeps the 32-bit layout while it fits, and widens only
// beyond it, so that a count never turns into asterisks.
size_t integer_width(int64_t value) {
  constexpr int64_t kLargestInWidth = 99'999'999'999;  // 11 digits after the blank
  if (value <= kLargestInWidth && value >= -kLargestInWidth / 10) return kIntegerWidth;
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return static_cast<size_t>(result.ptr - digits) + 1;
}

// Longest piece of a text that fits after the opening blank.
constexpr size_t kTextPiece = kRecordWidth - 1;

// Lays out one statement into `out`, calling `end_record` at each record
// end. `end_record` may empty `out` (a channel flushing its block), so the
// column is counted from where the current record starts after each call.
template <class EndRecord>
void lay_out(std::string& out, std::span<const LineItem> items, EndRecord end_record) {
  size_t record_start = out.size();
  bool after_number = false;
  auto column = [&] { return out.size() - record_start; };
  auto new_record = [&] {
    end_record();
    record_start = out.size();
    after_number = false;
  };

  for (const LineItem& item : items) {
    if (const auto* text = std::get_if<std::string_view>(&item)) {
      std::string_view rest = *text;
      if (column() > 0) {
        size_t needed = rest.size() + (after_number ? 1 : 0);
        if (column() + needed <= kRecordWidth) {
          if (after_number) out.push_back(' ');
          out.append(rest);
          after_number = false;
          continue;
        }
        new_record();
      }
      // The text starts a record: the opening blank, then pieces of 79.
      for (;;) {
        out.push_back(' ');
        size_t piece = rest.size() < kTextPiece ? rest.size() : kTextPiece;
        out.append(rest.substr(0, piece));
        rest.remove_prefix(piece);
        if (rest.empty()) break;
        new_record();
      }
      after_number = false;
    } else {
      int64_t storage = 0;
      const int64_t* integer = line_integer(item, storage);
      size_t width = integer != nullptr ? integer_width(*integer) : kRealWidth;
      if (column() + width > kRecordWidth) new_record();
      if (integer != nullptr) {
        append_integer(out, *integer, static_cast<int>(width));
      } else {
        append_free_real(out, std::get<double>(item));
      }
      after_number = true;
    }
  }
  end_record();
}

}  // namespace

void write_free_form(OutputChannel& channel, std::span<const LineItem> items) {
  lay_out(channel.buffer(), items, [&channel] { channel.end_record(); });
}

std::string free_form_text(std::span<const LineItem> items) {
  std::string out;
  lay_out(out, items, [&out] { out.append("\r\n"); });
  return out;
}

}  // namespace torvalen
