// Formatted output lines: a format text such as "(A,X,F7.4,X,I0)" parsed
// once, then applied to any number of item lists, one record each.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/channel.h"
#include "records/free_form_line.h"

namespace torvalen {

// A parsed format text with the descriptors A, X, Iw, I0, Fw.d, g0, repeat
// counts, parenthesised groups and a starred group that repeats for the
// remaining items.
class Format {
 public:
  explicit Format(std::string_view text);

  // Appends the record for `items` (no line end) to `out`.
  void render(std::span<const LineItem> items, std::string& out) const;
  // Writes the record for `items` to `channel`.
  void write(OutputChannel& channel, std::span<const LineItem> items) const;
  void write(OutputChannel& channel, std::initializer_list<LineItem> items) const {
    write(channel, std::span<const LineItem>(items.begin(), items.size()));
  }

 private:
  struct Descriptor {
    enum class Kind { kA, kX, kI, kF, kG } kind;
    int width = 0;     // Iw, Fw.d; 0 for I0
    int decimals = 0;  // Fw.d
  };
  std::vector<Descriptor> head_;  // descriptors before a starred group
  std::vector<Descriptor> star_;  // the starred group, repeated while items remain
};

}  // namespace torvalen
