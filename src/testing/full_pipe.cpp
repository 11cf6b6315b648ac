#include "testing/full_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <stdexcept>

namespace torvalen::testing {

namespace {

// What `fd` holds, read until it has nothing more at once (`seconds` 0) or
// until its end, waiting at most `seconds` for it.
std::string read_for(int fd, int seconds) {
  fcntl(fd, F_SETFL, O_NONBLOCK);
  std::string text;
  char buffer[65536];
  for (int waited = 0;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || waited >= seconds * 100) {
      return text;
    } else {
      pollfd more{fd, POLLIN, 0};
      poll(&more, 1, 10);
      ++waited;
    }
  }
}

}  // namespace

FullPipe::FullPipe() {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
  read_end_ = ends[0];
  write_end_ = ends[1];
  // Whole pages: the pipe then holds no part page a small write could use.
  fcntl(write_end_, F_SETFL, O_NONBLOCK);
  const std::string page(4096, 'x');
  for (ssize_t n; (n = write(write_end_, page.data(), page.size())) > 0;) {
    filled_ += static_cast<size_t>(n);
  }
  fcntl(write_end_, F_SETFL, 0);
}

FullPipe::~FullPipe() {
  close(read_end_);
  close_write_end();
}

std::string FullPipe::path() const { return "/proc/self/fd/" + std::to_string(write_end_); }

void FullPipe::free_room(size_t bytes) {
  std::string buffer(bytes, '\0');
  for (size_t got = 0; got < bytes;) {
    const ssize_t n = read(read_end_, buffer.data(), bytes - got);
    if (n <= 0) throw std::runtime_error("the pipe held less than was to be read");
    got += static_cast<size_t>(n);
  }
}

void FullPipe::close_write_end() {
  if (write_end_ >= 0) close(write_end_);
  write_end_ = -1;
}

std::string FullPipe::drain() { return read_for(read_end_, 0); }

std::string FullPipe::read_to_end(int seconds) { return read_for(read_end_, seconds); }

}  // namespace torvalen::testing
