#include "records/channel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "records/control_bytes.h"
#include "records/fatal_stop.h"
#include "records/interrupt_stop.h"
#include "records/log_view.h"
#include "records/open_channels.h"

namespace torvalen {
namespace {

// Output reaches the file in blocks of about this size.
constexpr size_t kBlockSize = size_t{1} << 20;
// First size of an input buffer; it doubles for longer records.
constexpr size_t kInputBufferSize = size_t{1} << 20;
// How far into a file a read looks for the NUL bytes of a file that is not
// text.
constexpr size_t kPlainTextLook = size_t{64} << 10;

// The registry of open channels. Never destroyed, so that a stop from a
// static destructor still finds it.
std::vector<OutputChannel*>& open_outputs() {
  static auto* channels = new std::vector<OutputChannel*>();
  return *channels;
}
std::vector<InputChannel*>& open_inputs() {
  static auto* channels = new std::vector<InputChannel*>();
  return *channels;
}

template <class Channel>
void forget(std::vector<Channel*>& channels, Channel* channel) {
  auto it = std::find(channels.begin(), channels.end(), channel);
  if (it != channels.end()) channels.erase(it);
}

// Set while a fatal stop closes the channels: write failures are then
// ignored instead of starting another stop.
bool stopping = false;

// The channel marked as the log; cleared when it closes or fails to write.
OutputChannel* log_channel = nullptr;

// The run is ending: a fatal stop runs, or a held signal waits to end it.
// From then on each stream's waits count against its budget.
bool ending() noexcept { return stopping || interrupt_pending(); }

}  // namespace

int open_failure_number(int error) {
  switch (error) {
    case ENOENT: return fatal::kFileNotFound;  // the file or a directory on its path is missing
    case EACCES:
    case EPERM: return fatal::kPermissionDenied;
    default: return fatal::kOpenFailure;  // a directory, a path through a file, no memory ...
  }
}

std::string_view trim_right(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// ---------------------------------------------------------------- output

OutputChannel::OutputChannel(int number, std::string_view path)
    : number_(number), fd_(-1), path_(trim_right(path)), flush_each_record_(false), wait_(ending) {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) fatal_stop(open_failure_number(errno), {number_, path_});
  buffer_.reserve(kBlockSize + kBlockSize / 16);
  open_outputs().push_back(this);
}

OutputChannel::OutputChannel(int number, int fd, std::string path, bool flush_each_record)
    : number_(number),
      fd_(fd),
      path_(std::move(path)),
      flush_each_record_(flush_each_record),
      wait_(ending) {
  open_outputs().push_back(this);
}

OutputChannel::~OutputChannel() {
  close();
  forget(open_outputs(), this);  // the console is flushed by close() but stays listed till here
  if (log_channel == this) log_channel = nullptr;
}

OutputChannel& OutputChannel::console() {
  static OutputChannel channel(0, STDOUT_FILENO, std::string(), true);
  return channel;
}

void OutputChannel::end_record() {
  if (this == &console()) {
    // The record being ended starts after the last line end still buffered.
    const size_t last_end = buffer_.rfind('\n');
    const size_t start = last_end == std::string::npos ? 0 : last_end + 1;
    mask_control_bytes(buffer_.data() + start, buffer_.size() - start);
  }
  buffer_.append("\r\n", 2);
  if (log_store_ != nullptr) {
    keep_log_record();
  } else if (flush_each_record_ || buffer_.size() >= kBlockSize) {
    flush();
  }
}

RoomWait* OutputChannel::room_wait() noexcept {
  return stopping || interrupts_held() ? &wait_ : nullptr;
}

void OutputChannel::keep_log_record() {
  const size_t size = buffer_.size();
  bool written = true;
  if (log_stored_ + size > kBlockSize) written = write_log_store();
  if (written && size > kBlockSize) {
    // Longer than the store: written from buffer_, which does not move
    // while the write lasts.
    written = write_log_record(buffer_.data(), size);
  } else if (written) {
    std::memcpy(log_store_.get() + log_stored_, buffer_.data(), size);
    log_stored_ += size;
    if (log_channel == this) log_view().complete(log_stored_);
  }
  buffer_.clear();
  if (!written) {
    if (!stopping) stop_on_write_error();
  } else if (flush_each_record_) {
    flush();
  }
}

bool OutputChannel::write_log_store() noexcept {
  const bool written = write_log_bytes(log_store_.get(), log_stored_, true);
  log_stored_ = 0;
  return written;
}

bool OutputChannel::write_log_record(const char* data, size_t size) noexcept {
  return write_log_bytes(data, size, false);
}

bool OutputChannel::write_log_bytes(const char* data, size_t size, bool store) noexcept {
  if (size == 0) return true;
  const bool shown = log_channel == this;
  if (shown && store) log_view().begin_store_write();
  if (shown && !store) log_view().begin_record_write(data, size);
  const bool written = write_all(fd_, data, size, room_wait());
  written_ += static_cast<long long>(size);
  if (!shown) return written;
  if (written) {
    log_view().end_write(written_, log_store_.get());
  } else {
    log_view().withdraw();
    log_channel = nullptr;
  }
  return written;
}

bool OutputChannel::write_buffer() noexcept {
  if (fd_ < 0) return true;
  bool written = true;
  if (log_store_ != nullptr) written = write_log_store();
  // A record being built goes out too, as far as it got: a stop's line
  // then follows it.
  if (written && !buffer_.empty()) {
    if (log_store_ != nullptr) {
      written = write_log_record(buffer_.data(), buffer_.size());
    } else {
      written = write_all(fd_, buffer_.data(), buffer_.size(), room_wait());
      written_ += static_cast<long long>(buffer_.size());
    }
  }
  // What could not be written is dropped, so the stop does not try again.
  buffer_.clear();
  return written;
}

void OutputChannel::stop_on_write_error() {
  if (fd_ == STDOUT_FILENO && number_ == 0) {
    fatal_stop(fatal::kWriteError, "error during write, standard output", {});
  }
  fatal_stop(fatal::kWriteError, {number_, path_});
}

void OutputChannel::flush() {
  if (!write_buffer() && !stopping) stop_on_write_error();
}

void OutputChannel::close() {
  if (fd_ < 0) return;
  flush();
  if (fd_ == STDOUT_FILENO) return;  // the console stays open to the end
  forget(open_outputs(), this);
  if (log_channel == this) {
    log_view().withdraw();
    log_channel = nullptr;
  }
  int fd = fd_;
  fd_ = -1;
  // A delayed write error may first show at the close.
  if (::close(fd) != 0 && errno != EINTR && !stopping) stop_on_write_error();
}

void OutputChannel::mark_as_log() {
  if (fd_ < 0) return;
  if (log_store_ == nullptr) {
    // What the buffer holds goes out first: the store takes what follows.
    flush();
    // Not filled: only the pages the log's records reach are ever touched.
    log_store_ = std::make_unique_for_overwrite<char[]>(kBlockSize);
  }
  log_view().show(fd_, log_store_.get(), log_stored_, written_);
  log_channel = this;
}

bool OutputChannel::flush_then_write(std::string_view record) noexcept {
  return write_buffer() && fd_ >= 0 && write_all(fd_, record.data(), record.size(), &wait_);
}

// ----------------------------------------------------------------- input

InputChannel::InputChannel(int number, std::string_view path, std::string_view stop_prefix)
    : number_(number), fd_(-1), path_(trim_right(path)), stop_prefix_(stop_prefix) {
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) fatal_stop(open_failure_number(errno), {number_, path_});
  struct stat info;
  if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    fatal_stop(fatal::kOpenFailure, {number_, path_});
  }
  buffer_.resize(kInputBufferSize);
  open_inputs().push_back(this);
  try {
    start();
  } catch (...) {
    close();  // a stop that comes back as an exception (the fuzz build's) leaves nothing open
    throw;
  }
}

InputChannel::~InputChannel() { close(); }

void InputChannel::start() {
  using namespace std::string_view_literals;
  begin_ = 0;
  end_ = 0;
  line_end_ = 0;
  eof_ = false;
  records_read_ = 0;
  // Enough bytes for the longest mark; a file may hold fewer.
  while (end_ < 4 && fill()) {
  }
  const std::string_view head(buffer_.data(), end_);
  const auto opens_with = [head](std::string_view mark) { return head.starts_with(mark); };
  if (opens_with("\xFF\xFE\0\0"sv) || opens_with("\0\0\xFE\xFF"sv)) {
    stop_not_plain_text("it starts with a UTF-32 byte order mark");
  }
  if (opens_with("\xFF\xFE"sv) || opens_with("\xFE\xFF"sv)) {
    stop_not_plain_text("it starts with a UTF-16 byte order mark");
  }
  if (opens_with("\x1F\x8B"sv)) stop_not_plain_text("it starts with the signature of gzip data");
  // Spreadsheet programs start a UTF-8 file with EF BB BF.
  if (opens_with("\xEF\xBB\xBF"sv)) begin_ = 3;

  // Text without a mark in UTF-16 holds a NUL in every other byte, and
  // compressed data, pictures and other binary files hold one early on,
  // though perhaps not in their first line (a PNG's signature ends with a
  // line end). The look goes no further than the first 64 KB, so that a
  // large file is not read whole for it.
  while (end_ - begin_ < kPlainTextLook && fill()) {
  }
  const size_t look_end = std::min(end_, begin_ + kPlainTextLook);
  const void* nul = std::memchr(buffer_.data() + begin_, '\0', look_end - begin_);
  if (nul != nullptr) {
    const size_t at = static_cast<size_t>(static_cast<const char*>(nul) - buffer_.data());
    long line = 1;
    for (size_t i = begin_; i < at; ++i) {
      const char c = buffer_[i];
      if (c == '\r' || (c == '\n' && (i == begin_ || buffer_[i - 1] != '\r'))) ++line;
    }
    stop_not_plain_text("line " + std::to_string(line) +
                        " holds a NUL byte, as text in UTF-16 without a byte order mark and "
                        "compressed or other binary data do");
  }
}

void InputChannel::stop_not_plain_text(std::string_view found) {
  std::string text = stop_prefix_;
  text += fatal_text(fatal::kNotPlainText);
  text += ": ";
  text += found;
  text += "; save it as UTF-8 or ASCII text";
  fatal_stop(fatal::kNotPlainText, text, {number_, path_});
}

size_t InputChannel::find_line_end(size_t from) const {
  const char* const data = buffer_.data();
  size_t at = from;
#if defined(__SSE2__)
  // Sixteen bytes a step, both line ends at once: a file with CR LF ends
  // costs no more than one with LF ends.
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; at + 16 <= end_; at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    const int hits =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr)));
    if (hits != 0) return at + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(hits)));
  }
#endif
  for (; at < end_; ++at) {
    if (data[at] == '\n' || data[at] == '\r') return at;
  }
  return end_;
}

bool InputChannel::fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    line_end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (n > 0) {
      const size_t searched = end_;  // a line end not found so far is not before here
      end_ += static_cast<size_t>(n);
      if (line_end_ == searched) line_end_ = find_line_end(searched);
      return true;
    }
    if (n == 0) {
      eof_ = true;
      return false;
    }
    if (errno == EINTR) continue;
    // Taken as the end, a failing disk would shorten the file unnoticed.
    std::string text(fatal_text(fatal::kReadFailure));
    text += ": ";
    text += std::strerror(errno);
    fatal_stop(fatal::kReadFailure, text, {number_, path_});
  }
}

bool InputChannel::next_record(std::string_view& record) {
  if (fd_ < 0) return false;
  for (;;) {
    size_t next;
    if (line_end_ == end_) {
      if (fill()) continue;
      if (begin_ == end_) return false;
      next = end_;  // a last record without a line end
    } else if (buffer_[line_end_] == '\n') {
      next = line_end_ + 1;
    } else {
      // A CR ends the record, together with an LF right after it; that LF
      // may come only with the next fill.
      if (line_end_ + 1 == end_ && fill()) continue;
      next = line_end_ + 1 < end_ && buffer_[line_end_ + 1] == '\n' ? line_end_ + 2 : line_end_ + 1;
    }
    // A fill may have moved the bytes: the record ends at line_end_ as it is now.
    record = std::string_view(buffer_.data() + begin_, line_end_ - begin_);
    begin_ = next;
    ++records_read_;
    line_end_ = find_line_end(begin_);
    return true;
  }
}

bool InputChannel::peek_record(std::string_view& record) {
  if (!next_record(record)) return false;
  // The record holds no line end, so the first one from its start on is
  // its own end (or the end of the buffer, for a last record without one).
  const size_t start = static_cast<size_t>(record.data() - buffer_.data());
  line_end_ = start + record.size();
  begin_ = start;
  --records_read_;
  return true;
}

void InputChannel::rewind() {
  if (fd_ < 0) return;
  if (::lseek(fd_, 0, SEEK_SET) != 0) fatal_stop(fatal::kNotRewindable, {number_, path_});
  start();
}

void InputChannel::close() {
  if (fd_ < 0) return;
  forget(open_inputs(), this);
  ::close(fd_);
  fd_ = -1;
}

// ------------------------------------------------------------ registry

void write_last_log_record(std::string_view record) noexcept {
  OutputChannel* log = log_channel;
  log_view().withdraw();
  log_channel = nullptr;  // one try: a failure here must not come back
  stopping = true;
  if (log != nullptr && log->is_open()) (void)log->flush_then_write(record);
}

void write_interrupt_record(std::string_view record) noexcept { log_view().write_pending(record); }

void close_all_channels() noexcept {
  stopping = true;
  auto& outputs = open_outputs();
  for (size_t i = outputs.size(); i-- > 0;) {
    if (i < outputs.size()) outputs[i]->close();
  }
  auto& inputs = open_inputs();
  while (!inputs.empty()) inputs.back()->close();
}

}  // namespace torvalen
