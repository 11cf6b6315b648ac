// Writing every byte of a buffer to a descriptor, the one loop the channels,
// the fatal stop and the interrupt handler share. It allocates nothing,
// takes no lock and makes only calls a signal handler may make (write,
// poll, fstat, tcgetattr, clock_gettime, and for a terminal sigaction,
// sigprocmask and timer_settime on the timer made at start-up), so a signal
// handler may call it.
#pragma once

#include <cstddef>

namespace torvalen {

// How long the writes of a run that is ending wait for room, in all, on one
// stream: a reader that stopped reading (a stuck pipe, a paused terminal)
// must not keep the process alive.
inline constexpr int kEndingWriteWaitMs = 2000;

// The waiting one stream may cost a run that is ending: kEndingWriteWaitMs
// in all, however many writes that takes; once spent, every later write to
// the stream gives up at once. The budget runs only while `ending` says the
// run is ending (a stop, a pending signal); before, a wait has no bound but
// looks again every few milliseconds, so that it notices the ending. A null
// `ending` means the run is ending already: the interrupt handler, and the
// fatal stop's write to standard error.
class RoomWait {
 public:
  using Ending = bool (*)() noexcept;
  explicit RoomWait(Ending ending = nullptr, int budget_ms = kEndingWriteWaitMs) noexcept
      : ending_(ending), budget_ns_(static_cast<long long>(budget_ms) * 1'000'000) {}

  // Waits until `fd` shows room, one short step at most; false when the
  // budget is spent or the system refuses.
  bool wait_for_room(int fd) noexcept;
  // Counts the time since `start_ns` (on the monotonic clock) against the
  // budget, when the run is ending.
  void charge_since(long long start_ns) noexcept;

 private:
  Ending ending_;
  long long budget_ns_;
  long long spent_ns_ = 0;
};

// Now on the monotonic clock, in nanoseconds.
long long monotonic_ns() noexcept;

// Makes the timer that cuts a blocked write to a terminal short (see
// write_all), once, at start-up: a signal handler may arm a timer but not
// make one. Where the system refuses one, such a write is not cut short.
void create_write_timer() noexcept;

// Whether `fd` is open on a regular file, which always has room.
bool is_regular_file(int fd) noexcept;

// Writes all `size` bytes of `data` to `fd`, again after an interrupted
// call; false when the system refuses. With `wait`, a descriptor that is no
// regular file gets bytes only as it shows room for them, in pieces no
// larger than a pipe takes at once, and the write gives up when the wait
// does; a terminal, whose room may be less than a piece, has its write cut
// short every few milliseconds instead of blocking. Without `wait`, it
// blocks as long as the system makes it.
bool write_all(int fd, const char* data, size_t size, RoomWait* wait = nullptr) noexcept;

}  // namespace torvalen
