// Free-form ("list-directed") output lines: texts, 12-column integers and
// 24-column reals laid out in records of 80 columns.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "records/channel.h"

namespace torvalen {

// One item of an output statement. Integers are 32-bit, or 64-bit for
// counts that have no bound (the records of a file), and reals 64-bit;
// other arithmetic types do not convert silently.
using LineItem = std::variant<std::string_view, int32_t, int64_t, double>;

// The integer an item holds, 32- or 64-bit; null for a text or a real.
inline const int64_t* line_integer(const LineItem& item, int64_t& storage) {
  if (const auto* small = std::get_if<int32_t>(&item)) {
    storage = *small;
    return &storage;
  }
  return std::get_if<int64_t>(&item);
}

// Writes `items` to `channel` as one free-form output statement: one or
// more records, each ended with CR LF. An empty list writes an empty record.
void write_free_form(OutputChannel& channel, std::span<const LineItem> items);
inline void write_free_form(OutputChannel& channel, std::initializer_list<LineItem> items) {
  write_free_form(channel, std::span<const LineItem>(items.begin(), items.size()));
}

// The records one statement produces, joined by CR LF and ended by CR LF.
std::string free_form_text(std::span<const LineItem> items);

}  // namespace torvalen
