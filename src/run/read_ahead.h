// Data records read some records ahead of their use, so that a pass over an
// input file can start the ID-table lookups of the records to come while it
// works on the current one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "records/channel.h"
#include "records/free_form_read.h"
#include "records/record_values.h"
#include "records/utf8_cut.h"

namespace torvalen {

// Records read ahead of their use: enough for the lookups of the records
// to come to overlap the wait for memory of the one at hand.
inline constexpr size_t kReadAheadDepth = 16;

// A field a pass keeps from each record: its number (counted from 0) and
// the length of the fixed-length text it is copied into, cut or padded
// with blanks; 0 keeps the value whole.
struct KeptField {
  size_t number;
  size_t length;
};

// One pass over the data records of a channel, one record per entry, with
// up to `depth` records read but not yet handed out. Blank records are
// passed over; a record with too few values, and one that cannot be read
// (a quote left open, a repeat count of zero, a value too long), is handed
// out too, marked, so that the pass can skip it and say so in file order.
// Each record carries an `Extra` of the pass's own (prepared keys, say),
// made when the record is read.
template <class Extra>
class ReadAhead {
 public:
  // One record as read.
  struct Record {
    std::vector<std::string> fields;  // the kept fields, in the order given
    Extra extra{};
    bool complete = false;    // false: the record ended before the last value needed,
                              // or cannot be read
    bool unreadable = false;  // the record cannot be read as values
    // Noted only by a pass that keeps a value whole (see note_values):
    bool cut = false;    // a value kept at a fixed length was longer, and was cut
    bool glued = false;  // values glued by semicolons (see RecordSplitter::glued)
    long line = 0;       // its line in the file
  };

  ReadAhead(InputChannel& channel, std::vector<KeptField> kept, size_t depth)
      : channel_(channel),
        kept_(std::move(kept)),
        splitter_(numbers(kept_), number(kept_)),
        keeps_whole_(number(kept_) != RecordSplitter::kNoNumber),
        depth_(std::max<size_t>(depth, 1)) {
    ring_ = std::make_unique<Record[]>(depth_);
    for (size_t r = 0; r < depth_; ++r) {
      for (const KeptField& field : kept_) ring_[r].fields.emplace_back(field.length, ' ');
    }
  }

  // Rewinds the channel for a new pass.
  void start() {
    channel_.rewind();
    start_here();
  }
  // Starts a pass at the channel's next record, without a rewind.
  void start_here() {
    read_ = 0;
    handed_ = 0;
    at_end_ = false;
  }

  // The next record of the pass, or nullptr once the pass has ended; valid
  // until the next call. Reads up to `depth` records ahead: `on_read(record)`
  // runs on each complete record right after its read, and
  // `on_halfway(record)` once half as many records are left before it is
  // handed out.
  // Inlined into each pass, whose inner loop it is: out of line, the
  // compiler no longer sees the ring's depth nor the pass's callbacks.
  template <class OnRead, class OnHalfway>
  [[gnu::always_inline]] inline Record* next(OnRead&& on_read, OnHalfway&& on_halfway) {
    std::string_view text;
    while (!at_end_ && read_ - handed_ < depth_) {
      if (!channel_.next_record(text)) {
        at_end_ = true;
        break;
      }
      const int split = splitter_.split(text);
      if (split == kRecordBlank) continue;
      Record& record = ring_[read_ % depth_];
      record.line = channel_.records_read();
      record.complete = split == kReadOk;
      record.unreadable = split != kReadOk && split != kRecordShort;
      ++read_;
      if (record.complete) {
        for (size_t k = 0; k < kept_.size(); ++k) {
          assign(record.fields[k], splitter_.value(k), kept_[k].length);
        }
        on_read(record);
      }
      if (keeps_whole_) [[unlikely]]
        note_values(record, text);
      const size_t half = depth_ / 2;
      if (half > 0 && read_ - handed_ > half) {
        Record& ahead = ring_[(read_ - 1 - half) % depth_];
        if (ahead.complete) on_halfway(ahead);
      }
    }
    if (handed_ == read_) return nullptr;
    return &ring_[handed_++ % depth_];
  }

 private:
  // Notes what a pass must warn about in the values of `record`, read from
  // `text`: an ID cut to its length, values glued by semicolons (in the
  // values kept, or anywhere in a record too short). Only a pass that keeps
  // a value whole, a number, asks: the one pass over the coefficient file.
  // The passes over IDs alone leave the cut IDs to their counting pass and
  // pay nothing here.
  void note_values(Record& record, std::string_view text) const {
    record.cut = false;
    record.glued = false;
    if (!record.complete) {
      record.glued = !record.unreadable && glued_by_semicolons(text);
      return;
    }
    for (size_t k = 0; k < kept_.size(); ++k) {
      const size_t length = kept_[k].length;
      if (length > 0) {
        record.cut = record.cut || is_cut(splitter_.value(k), length);
      }
      record.glued = record.glued || splitter_.glued(k);
    }
  }
  // The first field kept whole, a number, where the splitter takes a
  // decimal comma whole.
  static size_t number(const std::vector<KeptField>& kept) {
    for (const KeptField& field : kept) {
      if (field.length == 0) return field.number;
    }
    return RecordSplitter::kNoNumber;
  }
  static std::vector<size_t> numbers(const std::vector<KeptField>& kept) {
    std::vector<size_t> result;
    for (const KeptField& field : kept) result.push_back(field.number);
    return result;
  }
  static void assign(std::string& target, std::string_view value, size_t length) {
    if (length == 0) {
      target.assign(value);
      return;
    }
    // A cut keeps whole UTF-8 characters; the blanks keep the field's width.
    const size_t n = utf8_cut_length(value, length);
    std::memcpy(target.data(), value.data(), n);
    std::memset(target.data() + n, ' ', length - n);
  }

  InputChannel& channel_;
  std::vector<KeptField> kept_;
  RecordSplitter splitter_;
  bool keeps_whole_;  // a kept field is kept whole
  size_t depth_;
  std::unique_ptr<Record[]> ring_;
  size_t read_ = 0;      // records handed to the ring in this pass
  size_t handed_ = 0;    // records handed out
  bool at_end_ = false;  // the channel has no record left in this pass
};

}  // namespace torvalen
