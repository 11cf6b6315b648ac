// A function run in a child process of its own, for tests of what holds
// the process's signals, waits on a stalled reader or ends the process:
// the test goes on, and sees the end, whatever the child does.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>

namespace torvalen::testing {

// Forks a child that runs `body` and exits 0 when it returns.
pid_t start_child(const std::function<void()>& body);

// Waits at most `seconds` for the end of `child`; a child still running
// then is killed. Its exit status, or -1 when it was killed or ended by a
// signal. A guard against a hang, not a measure of time.
int finish_child_within(pid_t child, int seconds);
// The same with a time of finer grain, on the monotonic clock from the
// call on.
int finish_child_within(pid_t child, std::chrono::milliseconds time);

// Waits at most `seconds` until `child` holds `signal` back (blocks it) or
// has ended; false when it does neither.
bool wait_until_holding(pid_t child, int signal, int seconds);

// start_child, then finish_child_within.
int run_in_child(const std::function<void()>& body, int seconds);

}  // namespace torvalen::testing
