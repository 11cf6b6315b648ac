#include "records/write_all.h"

#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace torvalen {
namespace {

long long now_ms() noexcept {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

bool is_regular_file(int fd) noexcept {
  struct stat info;
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool RoomWait::wait_for_room(int fd) noexcept {
  if (deadline_ms_ < 0) deadline_ms_ = now_ms() + budget_ms_;
  for (;;) {
    const long long left = deadline_ms_ - now_ms();
    if (left <= 0) return false;
    pollfd room{fd, POLLOUT, 0};
    const int ready = ::poll(&room, 1, static_cast<int>(left));
    if (ready > 0) return true;  // room, or an error the write will report
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool write_all(int fd, const char* data, size_t size, RoomWait* wait) noexcept {
  // A disk file always has room: only pipes, sockets and terminals wait.
  if (wait != nullptr && is_regular_file(fd)) wait = nullptr;
  while (size > 0) {
    // A blocking write of no more than PIPE_BUF bytes to a pipe that shows
    // room takes them at once instead of waiting for more room.
    if (wait != nullptr && !wait->wait_for_room(fd)) return false;
    const size_t piece = wait != nullptr && size > PIPE_BUF ? PIPE_BUF : size;
    const ssize_t n = ::write(fd, data, piece);
    if (n < 0) {
      if (errno == EINTR || (wait != nullptr && (errno == EAGAIN || errno == EWOULDBLOCK))) {
        continue;
      }
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace torvalen
