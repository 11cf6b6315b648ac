// Numbered channels: buffered output files whose records end with CR LF, and
// input files read record by record with rewind. Every open channel is known
// to the fatal stop, which flushes and closes it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "records/write_all.h"

namespace torvalen {

// The channel numbers of one run.
namespace unit {
inline constexpr int kInstructions = 10;
inline constexpr int kInput = 11;
inline constexpr int kLog = 31;
inline constexpr int kResult = 991;
}  // namespace unit

// A file written record by record. Records are collected in a buffer and
// reach the file in large blocks; a failed write stops the run with 38.
class OutputChannel {
 public:
  // Opens `path` (trailing blanks are not part of it) for writing: created,
  // or emptied when it exists. A failure stops the run (29, 9 or 30).
  OutputChannel(int number, std::string_view path);
  ~OutputChannel();
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  // Standard output, always open; every record is flushed at once so that
  // progress lines show while the run works.
  static OutputChannel& console();

  // Appends text to the record being built.
  void append(std::string_view text) { buffer_.append(text); }
  void append(char c) { buffer_.push_back(c); }
  // Ends the record being built with CR LF.
  void end_record();
  // Writes a whole record: `text` then CR LF.
  void write_record(std::string_view text) {
    append(text);
    end_record();
  }
  // The buffer of the record being built, for writers that format in place.
  // It may grow and move between calls: the interrupt handler reads it
  // only inside end_record and flush, while the log writes a record from it.
  std::string& buffer() { return buffer_; }

  void flush();
  void close();
  // Makes this channel the log: a fatal stop or an interrupt writes its
  // diagnostic here as the last record (until the channel closes or a write
  // to it fails). From here on each record the log completes moves into a
  // store of fixed place and size, which the interrupt handler reads.
  void mark_as_log();
  // Flushes the buffer, then writes `record` straight to the file, without
  // allocating; false when a write fails. For the fatal stop: the waits of
  // both count against the channel's one budget.
  bool flush_then_write(std::string_view record) noexcept;
  bool is_open() const { return fd_ >= 0; }
  int number() const { return number_; }
  const std::string& path() const { return path_; }

 private:
  OutputChannel(int number, int fd, std::string path, bool flush_each_record);
  // Writes the buffer (the log's store first) and empties it; false when
  // the system refused or the wait for room ran out.
  bool write_buffer() noexcept;
  // Moves the record just ended from buffer_ into the log's store, writing
  // the store first when the record does not fit.
  void keep_log_record();
  // Writes the log's store to the file, shown to the interrupt handler
  // while it goes out, and empties it.
  bool write_log_store() noexcept;
  // The same for `size` bytes of a record at `data`, which the store does
  // not hold; the store is empty.
  bool write_log_record(const char* data, size_t size) noexcept;
  // What both share: `store` tells which of the two `data` is.
  bool write_log_bytes(const char* data, size_t size, bool store) noexcept;
  // The wait the channel's writes take: none while a signal can still cut
  // a blocked write short, the channel's budget once the signals are held
  // or a stop runs.
  RoomWait* room_wait() noexcept;
  // Stops the run with 38, naming this channel.
  [[noreturn]] void stop_on_write_error();

  int number_;
  int fd_;
  std::string path_;
  bool flush_each_record_;
  std::string buffer_;
  // The log's whole records not in the file yet, fixed in place from
  // mark_as_log to the close so that the handler never reads freed memory;
  // null for every other channel.
  std::unique_ptr<char[]> log_store_;
  size_t log_stored_ = 0;  // bytes in log_store_
  long long written_ = 0;  // bytes written to the file so far
  // The channel is one stream: all its waits in an ending run share one
  // budget.
  RoomWait wait_;
};

// A file read record by record. A record ends at LF, at CR LF, or at a CR
// not followed by LF (as old Macintosh programs and some spreadsheets end
// lines); the line end is no part of the record. A UTF-8 byte order mark at
// the very start of the file is no part of the first record.
//
// Only plain text is read: a file that opens with a UTF-16 or UTF-32 byte
// order mark or the gzip signature, or whose first 64 KB hold a NUL byte,
// stops the run with 11 when it is opened, and
// again when it is rewound, before any of its records is used. A read that
// fails stops the run with 12; it never passes as the end of the file.
class InputChannel {
 public:
  // Opens `path` (trailing blanks are not part of it) for reading; the file
  // must exist. A failure stops the run (29, 9 or 30), as does a file that
  // is not plain text (11), whose message then opens with `stop_prefix`
  // (which says, say, what line named the file).
  InputChannel(int number, std::string_view path, std::string_view stop_prefix = {});
  ~InputChannel();
  InputChannel(const InputChannel&) = delete;
  InputChannel& operator=(const InputChannel&) = delete;

  // The next record without its line end, valid until the next call;
  // false at the end of the file.
  bool next_record(std::string_view& record);
  // The next record as next_record gives it, left to be read again: a
  // look at it without moving on, which also works on a pipe.
  bool peek_record(std::string_view& record);
  // The next read starts at the first record again. A file that cannot be
  // set back (a pipe, say) stops the run with 7.
  void rewind();
  // Number of records read since the open or the last rewind.
  long records_read() const { return records_read_; }
  void close();
  int number() const { return number_; }
  const std::string& path() const { return path_; }

 private:
  // Reads the first bytes, stops on a file that is not plain text and
  // passes over a UTF-8 byte order mark.
  void start();
  // Reads more of the file into the buffer, keeping the unread bytes;
  // false at the end of the file. A failed read stops the run with 12.
  bool fill();
  // The first CR or LF at or after `from` in the buffer, or end_ when none.
  size_t find_line_end(size_t from) const;
  [[noreturn]] void stop_not_plain_text(std::string_view found);

  int number_;
  int fd_;
  std::string path_;
  std::string stop_prefix_;
  std::vector<char> buffer_;
  size_t begin_ = 0;  // first unread byte in buffer_
  size_t end_ = 0;    // one past the last valid byte in buffer_
  // The first CR or LF at or after begin_, end_ when none: one search a
  // record finds its end, whichever kind of line end the file uses.
  size_t line_end_ = 0;
  bool eof_ = false;
  long records_read_ = 0;
};

// The stop number of an opening the system refused with `error`: 29 for a
// missing file or folder, 9 for a permission, 30 for any other reason.
int open_failure_number(int error);

// Trailing blanks cut from a fixed-length text (file names, IDs).
std::string_view trim_right(std::string_view text);

}  // namespace torvalen
