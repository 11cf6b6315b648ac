// Writing every byte of a buffer to a descriptor, the one loop the channels,
// the fatal stop and the interrupt handler share. It allocates nothing and
// takes no lock (only write, poll, fstat and the monotonic clock), so a
// signal handler may call it.
#pragma once

#include <cstddef>

namespace torvalen {

// How long the writes of a run that is ending wait for room, in all, on one
// stream: a reader that stopped reading (a stuck pipe, a paused terminal)
// must not keep the process alive.
inline constexpr int kEndingWriteWaitMs = 2000;

// A budget of waiting shared by the writes to one stream. Starts with its
// first wait, not when it is made.
class RoomWait {
 public:
  explicit RoomWait(int milliseconds) noexcept : budget_ms_(milliseconds) {}
  // Waits until `fd` can take bytes or the budget is spent; false then.
  bool wait_for_room(int fd) noexcept;

 private:
  int budget_ms_;
  long long deadline_ms_ = -1;  // on the monotonic clock, once a wait began
};

// Writes all `size` bytes of `data` to `fd`, again after an interrupted
// call; false when the system refuses. With `wait`, a descriptor that is no
// regular file gets bytes only as it has room for them (in pieces no larger
// than a pipe takes at once), and the write gives up when the wait runs
// out; without, it blocks as long as the system makes it.
bool write_all(int fd, const char* data, size_t size, RoomWait* wait = nullptr) noexcept;

}  // namespace torvalen
