#include "records/write_all.h"

#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace torvalen {
namespace {

// A wait looks again this often whether the run is ending or the budget is
// spent, and a blocked write to a terminal is cut short this often.
constexpr int kStepMs = 50;

// tcgetattr rather than isatty: it is on the list of calls a signal handler
// may make.
bool is_terminal(int fd) noexcept {
  termios settings;
  return ::tcgetattr(fd, &settings) == 0;
}

// The ticker's timer: made once at start-up, before any write that may
// wait, then only armed and disarmed.
constinit timer_t write_timer{};
constinit bool write_timer_made = false;

void on_tick(int) {}

// While it lives, SIGALRM comes every kStepMs and cuts a blocked write
// short. A terminal shows room when it has any: a write longer than that
// room would otherwise block until the reader comes back, paused output
// (XOFF) or not. SIGALRM is unblocked while it lives, as a mask inherited
// across exec may block it. The signal's handler, the timer and the signal
// mask are as it found them once it ends; the descriptor and the terminal
// are never touched.
class WriteTicker {
 public:
  explicit WriteTicker(bool on) noexcept : on_(on && write_timer_made) {
    if (!on_) return;
    struct sigaction tick {};
    tick.sa_handler = on_tick;  // without SA_RESTART, so that the write returns
    sigemptyset(&tick.sa_mask);
    ::sigaction(SIGALRM, &tick, &old_action_);
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    ::sigprocmask(SIG_UNBLOCK, &alarm, &old_mask_);
    const itimerspec every{{0, kStepMs * 1'000'000L}, {0, kStepMs * 1'000'000L}};
    ::timer_settime(write_timer, 0, &every, &old_timer_);
  }
  ~WriteTicker() {
    if (!on_) return;
    ::timer_settime(write_timer, 0, &old_timer_, nullptr);
    ::sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
    ::sigaction(SIGALRM, &old_action_, nullptr);
  }
  WriteTicker(const WriteTicker&) = delete;
  WriteTicker& operator=(const WriteTicker&) = delete;

 private:
  bool on_;
  struct sigaction old_action_ {};
  sigset_t old_mask_{};
  itimerspec old_timer_{};
};

}  // namespace

bool is_regular_file(int fd) noexcept {
  struct stat info;
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

void create_write_timer() noexcept {
  if (write_timer_made) return;
  sigevent tick{};
  tick.sigev_notify = SIGEV_SIGNAL;
  tick.sigev_signo = SIGALRM;
  write_timer_made = ::timer_create(CLOCK_MONOTONIC, &tick, &write_timer) == 0;
}

long long monotonic_ns() noexcept {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void RoomWait::charge_since(long long start_ns) noexcept {
  if (ending_ == nullptr || ending_()) spent_ns_ += monotonic_ns() - start_ns;
}

bool RoomWait::wait_for_room(int fd) noexcept {
  for (;;) {
    const long long left_ns = budget_ns_ - spent_ns_;
    if (left_ns <= 0) return false;
    const long long step_ns = std::min<long long>(left_ns, kStepMs * 1'000'000LL);
    const long long start = monotonic_ns();
    pollfd room{fd, POLLOUT, 0};
    const int ready = ::poll(&room, 1, static_cast<int>((step_ns + 999'999) / 1'000'000));
    charge_since(start);
    if (ready > 0) return true;  // room, or an error the write will report
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool write_all(int fd, const char* data, size_t size, RoomWait* wait) noexcept {
  // A disk file always has room: only pipes, sockets and terminals wait.
  if (wait != nullptr && is_regular_file(fd)) wait = nullptr;
  const WriteTicker ticker(wait != nullptr && is_terminal(fd));
  while (size > 0) {
    // A blocking write of no more than PIPE_BUF bytes to a pipe that shows
    // room takes them at once instead of waiting for more room.
    if (wait != nullptr && !wait->wait_for_room(fd)) return false;
    const size_t piece = wait != nullptr && size > PIPE_BUF ? PIPE_BUF : size;
    const long long start = wait != nullptr ? monotonic_ns() : 0;
    const ssize_t n = ::write(fd, data, piece);
    if (wait != nullptr) wait->charge_since(start);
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
