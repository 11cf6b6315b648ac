#include "records/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>

#include "testing/child_process.h"
#include "testing/full_pipe.h"

namespace torvalen {
namespace {

using testing::FullPipe;

// The waits of one stream share one budget: once a pipe nobody reads has
// used it up, a later write to the stream gives up at once, even when the
// pipe has room again. Another stream's budget is its own.
TEST(RoomWait, OneBudgetForEveryWaitOfAStream) {
  FullPipe pipe;
  RoomWait stream(nullptr, 200);
  EXPECT_FALSE(write_all(pipe.write_end(), "a", 1, &stream));
  pipe.drain();
  EXPECT_FALSE(write_all(pipe.write_end(), "b", 1, &stream)) << "the budget started again";
  RoomWait other(nullptr, 200);
  EXPECT_TRUE(write_all(pipe.write_end(), "c", 1, &other));
  EXPECT_EQ(pipe.drain(), "c");
}

// A pipe that shows room has a page of it, PIPE_BUF bytes; a longer write
// would take the page and then block until the reader came back. With one
// page free and a reader that never comes, the write takes the page and
// gives up within its budget.
TEST(WriteAll, PipeGetsPiecesItTakesAtOnce) {
  FullPipe pipe;
  pipe.free_room(PIPE_BUF);
  const std::string bytes(4 * PIPE_BUF, 'y');
  const int status = testing::run_in_child(
      [&] {
        RoomWait wait(nullptr, 300);
        std::_Exit(write_all(pipe.write_end(), bytes.data(), bytes.size(), &wait) ? 1 : 0);
      },
      10);
  EXPECT_EQ(status, 0) << "-1: the write blocked";
  const std::string held = pipe.drain();
  EXPECT_EQ(held.size(), pipe.filled());
  EXPECT_EQ(held.substr(held.size() - PIPE_BUF), std::string(PIPE_BUF, 'y'));
}

void alarm_of_the_test(int) {}

// The run's side of a new pseudo-terminal, or -1 where there is none to be
// had. The other side stays open, unread, until the process ends.
int pseudo_terminal() {
  const int reader = posix_openpt(O_RDWR | O_NOCTTY);
  if (reader < 0 || grantpt(reader) != 0 || unlockpt(reader) != 0) return -1;
  const char* name = ptsname(reader);
  return name != nullptr ? ::open(name, O_RDWR | O_NOCTTY) : -1;
}

// A write to a terminal that may wait runs the ticker, which unblocks
// SIGALRM, takes it over and arms the write timer. Once the write is done,
// the process has the handler, the signal mask and the timer it had: a
// handler of its own with its flags, SIGALRM blocked, and no tick to come,
// which the blocked signal would keep pending. In a child of its own, which
// sets all three.
TEST(WriteAll, TerminalWriteLeavesTheAlarmAsItFoundIt) {
  const int status = testing::run_in_child(
      [] {
        const int terminal = pseudo_terminal();
        if (terminal < 0) std::_Exit(9);
        create_write_timer();
        struct sigaction mine {};
        mine.sa_handler = alarm_of_the_test;
        mine.sa_flags = SA_RESTART;
        sigemptyset(&mine.sa_mask);
        sigaddset(&mine.sa_mask, SIGUSR1);
        ::sigaction(SIGALRM, &mine, nullptr);
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        sigset_t blocked = alarm;
        sigaddset(&blocked, SIGUSR2);
        ::sigprocmask(SIG_SETMASK, &blocked, nullptr);

        RoomWait wait(nullptr, 1000);
        if (!write_all(terminal, "x", 1, &wait)) std::_Exit(1);

        struct sigaction after {};
        ::sigaction(SIGALRM, nullptr, &after);
        if (after.sa_handler != alarm_of_the_test || (after.sa_flags & SA_RESTART) == 0 ||
            sigismember(&after.sa_mask, SIGUSR1) != 1) {
          std::_Exit(2);
        }
        sigset_t mask;
        ::sigprocmask(SIG_SETMASK, nullptr, &mask);
        if (sigismember(&mask, SIGALRM) != 1 || sigismember(&mask, SIGUSR2) != 1 ||
            sigismember(&mask, SIGUSR1) != 0) {
          std::_Exit(3);
        }
        const timespec four_ticks{0, 200'000'000};
        if (::sigtimedwait(&alarm, nullptr, &four_ticks) == SIGALRM) std::_Exit(4);
        std::_Exit(0);
      },
      10);
  if (status == 9) GTEST_SKIP() << "no pseudo-terminal to be had";
  EXPECT_EQ(status, 0) << "1: the write failed, 2: another handler, 3: another mask, 4: the "
                          "timer still ticks";
}

}  // namespace
}  // namespace torvalen
