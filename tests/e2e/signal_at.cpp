// Test support, preloaded into the binary by the end-to-end tests: raises
// SIGTERM at an exact point of the work on one file, where a signal from
// outside could land only by chance. TORVALEN_TEST_SIGNAL_FILE gives the
// file's full path and TORVALEN_TEST_SIGNAL_AT the point:
//   before-close:N just before the file's Nth close
//   cut-write:N    inside the write that passes byte N of the file, once
//                  its first N bytes are written
// The signal comes once; every other call goes through unchanged.
#undef _FORTIFY_SOURCE  // write() is defined here, not wrapped
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "descriptor_file.h"

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);
using CloseFunction = int (*)(int);

enum class Point { kNone, kBeforeClose, kCutWrite };

struct Trigger {
  Point point = Point::kNone;
  std::string file;
  size_t cut = 0;  // for a cut write: bytes before the signal
  int closes = 0;  // for a close: the one that brings the signal
};

const Trigger& trigger() {
  static const Trigger t = [] {
    Trigger made;
    const char* file = std::getenv("TORVALEN_TEST_SIGNAL_FILE");
    const char* at = std::getenv("TORVALEN_TEST_SIGNAL_AT");
    if (file == nullptr || at == nullptr) return made;
    made.file = file;
    const std::string_view point(at);
    const size_t colon = point.find(':');
    const std::string_view kind = point.substr(0, colon);
    const char* count = colon == std::string_view::npos ? "" : at + colon + 1;
    if (kind == "before-close") made.point = Point::kBeforeClose;
    if (kind == "cut-write") made.point = Point::kCutWrite;
    made.cut = std::strtoull(count, nullptr, 10);
    made.closes = std::atoi(count);
    return made;
  }();
  return t;
}

bool fired = false;        // the signal came; from then on every call goes through
size_t bytes_written = 0;  // of the file, so far
int closes = 0;            // of the file, so far

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t count) {
  static const auto real_write = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
  if (fired || trigger().point != Point::kCutWrite ||
      !torvalen::testing::descriptor_is_file(fd, trigger().file)) {
    return real_write(fd, data, count);
  }
  if (bytes_written + count <= trigger().cut) {
    const ssize_t n = real_write(fd, data, count);
    if (n > 0) bytes_written += static_cast<size_t>(n);
    return n;
  }
  const size_t part = trigger().cut - bytes_written;
  const ssize_t n = real_write(fd, data, part);
  if (n > 0) bytes_written += static_cast<size_t>(n);
  fired = true;
  raise(SIGTERM);
  return n;
}

extern "C" int close(int fd) {
  static const auto real_close = reinterpret_cast<CloseFunction>(dlsym(RTLD_NEXT, "close"));
  if (fired || trigger().point != Point::kBeforeClose ||
      !torvalen::testing::descriptor_is_file(fd, trigger().file) || ++closes < trigger().closes) {
    return real_close(fd);
  }
  fired = true;
  raise(SIGTERM);
  return real_close(fd);
}
