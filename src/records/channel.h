// Numbered channels: buffered output files whose records end with CR LF, and
// input files read record by record with rewind. Every open channel is known
// to the fatal stop, which flushes and closes it.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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
  // Ends the record being built with CR LF. After it the buffer holds less
  // than a block, so a record shorter than the 64 kB left never moves it.
  void end_record();
  // Writes a whole record: `text` then CR LF.
  void write_record(std::string_view text) {
    append(text);
    end_record();
  }
  // The buffer of the record being built, for writers that format in place.
  std::string& buffer() { return buffer_; }

  void flush();
  void close();
  // Makes this channel the log: a fatal stop or an interrupt writes its
  // diagnostic here as the last record (until the channel closes or a write
  // to it fails).
  void mark_as_log();
  // Flushes the buffer, then writes `record` straight to the file, without
  // allocating; false when a write fails. For the fatal stop.
  bool flush_then_write(std::string_view record) noexcept;
  bool is_open() const { return fd_ >= 0; }
  int number() const { return number_; }
  const std::string& path() const { return path_; }

 private:
  OutputChannel(int number, int fd, std::string path, bool flush_each_record);
  // Writes the buffer and empties it; false when the system refused.
  bool write_buffer() noexcept;
  // Stops the run with 38, naming this channel.
  [[noreturn]] void stop_on_write_error();

  int number_;
  int fd_;
  std::string path_;
  bool flush_each_record_;
  std::string buffer_;
  // Bytes of whole records at the start of buffer_: what an interrupt may
  // still write of the log (a record being built stays out).
  std::atomic<size_t> completed_{0};
  long long written_ = 0;  // bytes written to the file so far
};

// A file read record by record. A record ends at LF, at CR LF, or at a CR
// not followed by LF (as old Macintosh programs and some spreadsheets end
// lines); the line end is no part of the record. A UTF-8 byte order mark at
// the very start of the file is no part of the first record.
//
// Only plain text is read: a file that opens with a UTF-16 or UTF-32 byte
// order mark or the gzip signature, or whose first record that holds
// anything holds a NUL byte, stops the run with 11 when it is opened, and
// again when it is rewound, before any of its records is used. A read that
// fails stops the run with 12; it never passes as the end of the file.
class InputChannel {
 public:
  // Opens `path` (trailing blanks are not part of it) for reading; the file
  // must exist. A failure stops the run (29, 9 or 30), as does a file that
  // is not plain text (11).
  InputChannel(int number, std::string_view path);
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
