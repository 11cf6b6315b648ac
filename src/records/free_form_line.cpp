#include "records/free_form_line.h"

#include "records/number_format.h"

namespace torvalen {
namespace {

constexpr size_t kRecordWidth = 80;
constexpr size_t kIntegerWidth = 12;
constexpr size_t kRealWidth = 24;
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
      size_t width = std::holds_alternative<int32_t>(item) ? kIntegerWidth : kRealWidth;
      if (column() + width > kRecordWidth) new_record();
      if (const auto* integer = std::get_if<int32_t>(&item)) {
        append_integer(out, *integer, static_cast<int>(kIntegerWidth));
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
