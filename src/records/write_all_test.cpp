#include "records/write_all.h"

#include <gtest/gtest.h>
#include <limits.h>

#include <cstdlib>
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

}  // namespace
}  // namespace torvalen
