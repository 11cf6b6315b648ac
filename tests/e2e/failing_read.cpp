// Test support, preloaded into the binary by the end-to-end tests: read()
// fails with EIO once a given number of bytes of one file have been read,
// over all its passes, as on a failing disk or a lost network file system.
// TORVALEN_TEST_FAILING_FILE gives the file's full path and
// TORVALEN_TEST_FAIL_AFTER the number of bytes; every other read goes
// through unchanged.
#undef _FORTIFY_SOURCE  // read() is defined here, not wrapped
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "descriptor_file.h"

namespace {

using ReadFunction = ssize_t (*)(int, void*, size_t);

size_t bytes_read = 0;  // of the failing file, so far

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  static const auto real_read = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
  const char* file = std::getenv("TORVALEN_TEST_FAILING_FILE");
  const char* after = std::getenv("TORVALEN_TEST_FAIL_AFTER");
  if (file == nullptr || after == nullptr || !torvalen::testing::descriptor_is_file(fd, file)) {
    return real_read(fd, buffer, count);
  }
  const size_t limit = std::strtoull(after, nullptr, 10);
  if (bytes_read >= limit) {
    errno = EIO;
    return -1;
  }
  if (count > limit - bytes_read) count = limit - bytes_read;
  const ssize_t n = real_read(fd, buffer, count);
  if (n > 0) bytes_read += static_cast<size_t>(n);
  return n;
}
