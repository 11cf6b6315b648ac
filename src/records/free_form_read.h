// List-directed ("free-form") reads of values from records, and whole-line
// reads, with the rules every input file of the system follows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "records/channel.h"
#include "records/fatal_stop.h"

namespace torvalen {

// One item a read fills: a 32-bit integer, a 64-bit real, or a fixed-length
// text (the target string's current size is its length; values are cut or
// blank-padded to it). An item that receives no value keeps its content.
class ReadItem {
 public:
  enum class Kind { kInteger, kReal, kText };
  ReadItem(int32_t& target) : kind_(Kind::kInteger), target_(&target) {}
  ReadItem(double& target) : kind_(Kind::kReal), target_(&target) {}
  ReadItem(std::string& target) : kind_(Kind::kText), target_(&target) {}
  // A text item that also tells how long the value it received was, trailing
  // blanks aside, before it was cut to the item: a caller for whom a cut
  // value is a fault can say so. `value_length` is left alone when the item
  // receives no value; it is set also when the value is refused as too long.
  ReadItem(std::string& target, size_t& value_length)
      : kind_(Kind::kText), target_(&target), value_length_(&value_length) {}

  Kind kind() const { return kind_; }
  int32_t& integer() const { return *static_cast<int32_t*>(target_); }
  double& real() const { return *static_cast<double*>(target_); }
  std::string& text() const { return *static_cast<std::string*>(target_); }
  size_t* value_length() const { return value_length_; }

 private:
  Kind kind_;
  void* target_;
  size_t* value_length_ = nullptr;
};

// Status of a read with a status: 0 when every item got a value or a slash
// ended the read, kReadEnd when the file ended before the read met a value
// (only blanks and ends of records were left), otherwise the error
// number (59 malformed value, 64 number out of range).
inline constexpr int kReadOk = 0;
inline constexpr int kReadEnd = -1;
// The file ended after the read had begun to take values (a record with
// too few of them, or a quoted value left open): the values taken are kept,
// but the record is incomplete, so callers report it as a read that failed
// instead of a quiet end of the file.
inline constexpr int kReadCutShort = -2;

// Free-form read of `items` from the channel's next records.
int read_free_form(InputChannel& channel, std::span<const ReadItem> items);
inline int read_free_form(InputChannel& channel, std::initializer_list<ReadItem> items) {
  return read_free_form(channel, std::span<const ReadItem>(items.begin(), items.size()));
}

// Free-form read of `items` from `text` taken as a single record. Too few
// values (24), a malformed value (59) or an out-of-range number (64) stops
// the run, naming `place`.
void read_free_form(std::string_view text, std::span<const ReadItem> items, FatalPlace place);
inline void read_free_form(std::string_view text, std::initializer_list<ReadItem> items,
                           FatalPlace place) {
  read_free_form(text, std::span<const ReadItem>(items.begin(), items.size()), place);
}

// What a read from a text met besides the values it gave, for a caller that
// says how a line was written wrong.
struct TextReadTrace {
  static constexpr size_t kNone = std::string_view::npos;
  // Where, as an offset into the text, the value starts that an unquoted
  // slash cut (the value ends at the slash, and the read with it unless it
  // was the last value read), or the slash itself when it stood where a
  // value was to begin. kNone when the read met no such slash.
  size_t slash_value = kNone;
  // The value that a number could not be made of (status 59 or 64).
  std::string bad_value;
};

// The same read with its outcome returned instead of stopping the run:
// kReadOk, or the number the run would stop with (24, 59 or 64), so that
// the caller can say where the value came from. `trace`, when given, is
// filled as the read goes.
int read_free_form_status(std::string_view text, std::span<const ReadItem> items,
                          TextReadTrace* trace = nullptr);
inline int read_free_form_status(std::string_view text, std::initializer_list<ReadItem> items,
                                 TextReadTrace* trace = nullptr) {
  return read_free_form_status(text, std::span<const ReadItem>(items.begin(), items.size()), trace);
}

// Reads `text`, one value already taken from its record with its quotes
// removed, wholly as one real: blanks around it aside, it must hold one
// number, written as a free-form read takes it, optionally after a repeat
// count (1*0.25). Returns kReadOk; fatal::kEndOfFile when it holds no value
// (blanks, or a repeat count of nulls); 59 when it is no number or more
// than one value (0 25, 1/4, 0,25), or its repeat count is 0; 64 when the
// number lies beyond the range of a real. `target` changes only with
// kReadOk.
int read_whole_real(std::string_view text, double& target);

// Whole-line read: the next record copied uncut into `target`, cut to its
// size or blank-padded. Returns kReadOk or kReadEnd.
int read_whole_line(InputChannel& channel, std::string& target);
// Whole-line read from a text: `text` copied into `target` the same way.
void read_whole_line(std::string_view text, std::string& target);

}  // namespace torvalen
