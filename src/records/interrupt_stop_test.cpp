#include "records/interrupt_stop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "records/channel.h"
#include "records/fatal_stop.h"
#include "testing/child_process.h"
#include "testing/files.h"
#include "testing/full_pipe.h"
#include "testing/scratch_folder.h"

namespace torvalen {
namespace {

using ::testing::Eq;
using ::testing::ExitedWithCode;

const char* const kTermLine = " Run interrupted by signal 15; result files may be incomplete\r\n";

// The log's buffer holds records written since a flush and a record being
// built when the signal comes: the whole ones reach the file after those
// flushed before, each once, and the part of one stays out.
TEST(InterruptStopDeathTest, LogGetsItsCompletedRecordsThenTheLine) {
  testing::ScratchFolder dir;
  const std::string log = dir.path("log.txt");
  const std::string result = dir.path("result.txt");
  EXPECT_EXIT(
      {
        stop_on_interrupt();
        OutputChannel log_channel(31, log);
        log_channel.mark_as_log();
        log_channel.write_record("header");
        log_channel.flush();
        log_channel.write_record("warning 1");
        log_channel.write_record("warning 2");
        log_channel.append("half a warn");
        OutputChannel result_channel(991, result);
        result_channel.write_record("record 1");
        std::raise(SIGTERM);
        std::_Exit(0);
      },
      ExitedWithCode(128 + SIGTERM), Eq(kTermLine));
  EXPECT_EQ(testing::read_file(log),
            std::string("header\r\nwarning 1\r\nwarning 2\r\n") + kTermLine);
  EXPECT_EQ(testing::read_file(result), "");  // may be incomplete, as the line says
}

TEST(InterruptStopDeathTest, WithoutALogOnlyStandardError) {
  EXPECT_EXIT(
      {
        stop_on_interrupt();
        std::raise(SIGHUP);
      },
      ExitedWithCode(128 + SIGHUP),
      Eq(" Run interrupted by signal 1; result files may be incomplete\r\n"));
}

// Reads standard error of the process that started it until `line` is in,
// sends that process SIGTERM, then reads `log` (a FIFO) and the rest of
// standard error to their ends and writes both, as "<error>\n--\n<log>",
// into `out` (by a rename, so that it shows only whole). A process of its
// own: the signal must come from outside while the stop runs.
[[noreturn]] void signal_the_stop(int error, const std::string& log, const std::string& line,
                                  const std::string& out) {
  const pid_t stopping = getppid();
  const int log_fd = ::open(log.c_str(), O_RDONLY);
  auto read_some = [](int fd, std::string& into) {
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) into.append(buffer, static_cast<size_t>(n));
    return n > 0;
  };
  std::string error_text;
  while (error_text.find(line) == std::string::npos && read_some(error, error_text)) {
  }
  ::kill(stopping, SIGTERM);
  std::string log_text;
  while (read_some(log_fd, log_text)) {
  }
  while (read_some(error, error_text)) {
  }
  const std::string text = error_text + "\n--\n" + log_text;
  const std::string part = out + ".part";
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())) {
    ::close(fd);
    ::rename(part.c_str(), out.c_str());
  }
  _exit(0);
}

// A signal that comes while a fatal stop runs waits: the stop's line stays
// the only message and its number the status. Here it comes once the line
// is on standard error, while the stop's write to the log (a pipe already
// full) waits for the reader that sent it.
TEST(InterruptStopDeathTest, HeldWhileAFatalStopRuns) {
  testing::ScratchFolder dir;
  const std::string log = dir.path("log.fifo");
  const std::string out = dir.path("seen.txt");
  const std::string line = "torvalen: error 29: file not found\r\n";
  ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
  EXPECT_EXIT(
      {
        stop_on_interrupt();
        int error[2];
        if (pipe(error) != 0) std::_Exit(100);
        if (fork() == 0) {
          ::close(error[1]);
          signal_the_stop(error[0], log, line, out);
        }
        ::close(error[0]);
        ::dup2(error[1], STDERR_FILENO);
        ::close(error[1]);
        // The log's pipe is filled through an opening of its own, which
        // stays open; the stop's write then has to wait.
        const int filler = ::open(log.c_str(), O_WRONLY);
        ::fcntl(filler, F_SETFL, O_NONBLOCK);
        const std::string block(4096, 'x');
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        OutputChannel log_channel(31, log);
        log_channel.mark_as_log();
        log_channel.write_record("header");
        fatal_stop(fatal::kFileNotFound);
      },
      ExitedWithCode(29), Eq(""));
  for (int waited = 0; waited < 1000 && !dir.exists("seen.txt"); ++waited) usleep(10000);
  const std::string seen = testing::read_file(out);
  const size_t split = seen.find("\n--\n");
  ASSERT_NE(split, std::string::npos) << seen;
  EXPECT_EQ(seen.substr(0, split), line);
  const std::string log_text = seen.substr(split + 4);
  const size_t filled = log_text.find_first_not_of('x');
  EXPECT_EQ(filled == std::string::npos ? "" : log_text.substr(filled), "header\r\n" + line);
}

// The normal end: the signals are held, and the log closes with records
// for a pipe whose reader has stopped reading (full already). Returns
// once the close is done; a stop ends the process instead.
void close_the_log_held(const testing::FullPipe& pipe, const std::string& records) {
  stop_on_interrupt();
  OutputChannel log(unit::kLog, pipe.path());
  log.mark_as_log();
  log.append(records.substr(0, records.size() - 2));
  log.end_record();
  hold_interrupts();
  log.close();
}

// Held signals alone do not make the run an ending one: a complete run
// whose log reader pauses longer than the wait of an ending run, 3 s here,
// ends with 0 and a whole log.
TEST(InterruptStop, HeldSignalsAloneLeaveTheWaitUnbounded) {
  testing::FullPipe pipe;
  const std::string records = std::string(20000, 'r') + "\r\n";
  const pid_t child = testing::start_child([&] { close_the_log_held(pipe, records); });
  pipe.close_write_end();
  sleep(3);
  const std::string log = pipe.read_to_end(10);
  EXPECT_EQ(testing::finish_child_within(child, 10), 0);
  EXPECT_TRUE(log == std::string(pipe.filled(), 'x') + records) << log.size() << " bytes";
}

// A signal held while the log waits makes the run an ending one: the wait
// notices it and from then on runs out within the log's budget. The log
// could not take its last records, so the run ends with 38, naming it.
TEST(InterruptStop, APendingSignalStartsTheBudget) {
  testing::ScratchFolder dir;
  const std::string error = dir.path("error.txt");
  testing::FullPipe pipe;
  const pid_t child = testing::start_child([&] {
    const int fd = ::open(error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    close_the_log_held(pipe, "record\r\n");
  });
  ASSERT_TRUE(testing::wait_until_holding(child, SIGTERM, 60));
  usleep(300000);  // the log's wait under way
  ::kill(child, SIGTERM);
  EXPECT_EQ(testing::finish_child_within(child, 10), fatal::kWriteError) << "-1: still waiting";
  EXPECT_TRUE(testing::read_file(error).starts_with(
      "torvalen: error 38: error during write, channel 31, file /proc/"))
      << testing::read_file(error);
}

}  // namespace
}  // namespace torvalen
