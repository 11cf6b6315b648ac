#include "records/fatal_stop.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "records/channel.h"
#include "records/control_bytes.h"
#include "records/interrupt_stop.h"
#include "records/open_channels.h"
#include "records/write_all.h"

namespace torvalen {
namespace {

// Builds the diagnostic in a fixed buffer: the stop may be reached because
// memory ran out, so it must not allocate.
class LineBuffer {
 public:
  void add(std::string_view text) {
    size_t n = text.size() < room() ? text.size() : room();
    text.copy(data_ + size_, n);
    size_ += n;
  }
  void add(int value) {
    auto result = std::to_chars(data_ + size_, data_ + kCapacity - 2, value);
    if (result.ec == std::errc()) size_ = static_cast<size_t>(result.ptr - data_);
  }
  // Ends the record with CR LF; room for it is always kept.
  void end_record() {
    data_[size_++] = '\r';
    data_[size_++] = '\n';
  }
  void clear() { size_ = 0; }
  // This ended record as a terminal is shown it: the bytes of an input that
  // would control the terminal as `?`, the CR LF kept.
  void show_into(LineBuffer& shown) const {
    std::memcpy(shown.data_, data_, size_);
    shown.size_ = size_;
    mask_control_bytes(shown.data_, size_ >= 2 ? size_ - 2 : 0);
  }
  const char* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  static constexpr size_t kCapacity = 16384;
  size_t room() const { return kCapacity - 2 - size_; }
  char data_[kCapacity];
  size_t size_ = 0;
};

void add_absolute_path(LineBuffer& line, std::string_view path) {
  path = trim_right(path);
  if (path.empty() || path.front() != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) {
      std::string_view dir(cwd);
      line.add(dir);
      if (dir.empty() || dir.back() != '/') line.add("/");
    }
  }
  line.add(path);
}

// Waits for room only so long: a reader of standard error that stopped
// reading must not keep the process alive with the signals held. The stop
// is the run's ending, and this its one write to standard error, so the
// budget is the stream's whole one.
void write_to_stderr(const LineBuffer& line) {
  static LineBuffer shown;
  line.show_into(shown);
  RoomWait wait;
  (void)write_all(STDERR_FILENO, shown.data(), shown.size(), &wait);
}

// The diagnostic goes to standard error, then to the log, so that a log read
// later says why it ends where it does.
[[noreturn]] void finish(const LineBuffer& line, int status) {
  write_to_stderr(line);
  write_last_log_record(std::string_view(line.data(), line.size()));
  close_all_channels();
  std::fflush(nullptr);
  // Static destructors must not run: channels are closed already, and the
  // stop may come from inside one of them.
  std::_Exit(status);
}

}  // namespace

void fatal_stop(int number, FatalPlace place) { fatal_stop(number, fatal_text(number), place); }

void fatal_stop(int number, std::string_view text, FatalPlace place) {
  hold_interrupts();       // this stop's line is the last word, and its number the status
  static LineBuffer line;  // static: large, and the stack may be short too
  line.clear();
  line.add("torvalen: error ");
  line.add(number);
  line.add(": ");
  line.add(text);
  if (place.channel != 0) {
    line.add(", channel ");
    line.add(place.channel);
    line.add(", file ");
    add_absolute_path(line, place.path);
  }
  line.end_record();
  finish(line, number);
}

void fatal_stop_plain(int status, std::string_view text) {
  hold_interrupts();
  static LineBuffer line;
  line.clear();
  line.add(text);
  line.end_record();
  finish(line, status);
}

}  // namespace torvalen
