// Free-form reads made some records ahead of their use, so that a pass over
// an input file can start the ID-table lookups of the records to come while
// it works on the current one.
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

namespace torvalen {

// Records read ahead of their use: enough for the lookups of the records
// to come to overlap the wait for memory of the one at hand.
inline constexpr size_t kReadAheadDepth = 16;

// One pass of free-form reads of `fields` texts of `length` characters
// each, with up to `depth` records read but not yet handed out. The reads
// behave as one record buffer read again and again: every read starts from
// the values the read before left, so null values, short records and reads
// ended by a slash mean what they mean in a plain loop of reads. Each
// record carries an `Extra` of the pass's own (prepared keys, say), made
// when the record is read.
template <class Extra>
class ReadAhead {
 public:
  // One record as read, with its 1-based number in the pass.
  struct Record {
    std::vector<std::string> fields;
    std::vector<ReadItem> items;  // the fields, as the read fills them
    Extra extra{};
    int32_t number = 0;
  };

  ReadAhead(InputChannel& channel, size_t fields, size_t length, size_t depth)
      : channel_(channel), length_(length), depth_(std::max<size_t>(depth, 1)) {
    ring_ = std::make_unique<Record[]>(depth_);
    for (size_t r = 0; r < depth_; ++r) {
      ring_[r].fields.assign(fields, std::string(length, ' '));
      ring_[r].items.assign(ring_[r].fields.begin(), ring_[r].fields.end());
    }
  }

  // Rewinds the channel for a new pass; every field starts blank.
  void start() {
    channel_.rewind();
    for (size_t r = 0; r < depth_; ++r) {
      for (std::string& field : ring_[r].fields) std::fill(field.begin(), field.end(), ' ');
    }
    read_ = 0;
    handed_ = 0;
    status_ = kReadOk;
  }

  // The next record of the pass, or nullptr once the pass has ended; valid
  // until the next call. Reads up to `depth` records ahead: `on_read(record)`
  // runs on each record right after its read, and `on_halfway(record)` once
  // half as many records are left before it is handed out.
  template <class OnRead, class OnHalfway>
  Record* next(OnRead&& on_read, OnHalfway&& on_halfway) {
    while (status_ == kReadOk && read_ - handed_ < depth_) {
      Record& record = ring_[read_ % depth_];
      if (read_ > 0 && depth_ > 1) {
        const Record& before = ring_[(read_ - 1) % depth_];
        for (size_t f = 0; f < record.fields.size(); ++f) {
          std::memcpy(record.fields[f].data(), before.fields[f].data(), length_);
        }
      }
      status_ = read_free_form(channel_, record.items);
      if (status_ != kReadOk) break;
      record.number = static_cast<int32_t>(++read_);
      on_read(record);
      const size_t half = depth_ / 2;
      if (half > 0 && read_ - handed_ > half) on_halfway(ring_[(read_ - 1 - half) % depth_]);
    }
    if (handed_ == read_) return nullptr;
    return &ring_[handed_++ % depth_];
  }

  // The status of the read that ended the pass (kReadEnd at the end of the
  // file, an error number for a read error); kReadOk while it goes on.
  int status() const { return status_; }

 private:
  InputChannel& channel_;
  size_t length_;
  size_t depth_;
  std::unique_ptr<Record[]> ring_;
  size_t read_ = 0;    // records read in this pass
  size_t handed_ = 0;  // records handed out
  int status_ = kReadOk;
};

}  // namespace torvalen
