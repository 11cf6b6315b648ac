#include "records/interrupt_stop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "records/channel.h"
#include "records/fatal_stop.h"
#include "testing/files.h"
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

// A signal that comes once the end is under way, a fatal stop's or the
// normal one, waits: the stop's line stays the only message and its number
// the status.
TEST(InterruptStopDeathTest, HeldDuringAFatalStopAndAfterTheRun) {
  testing::ScratchFolder dir;
  const std::string log = dir.path("log.txt");
  const std::string line = "torvalen: error 29: file not found\r\n";
  EXPECT_EXIT(
      {
        stop_on_interrupt();
        OutputChannel log_channel(31, log);
        log_channel.mark_as_log();
        log_channel.write_record("header");
        hold_interrupts();
        std::raise(SIGINT);
        fatal_stop(fatal::kFileNotFound);
      },
      ExitedWithCode(29), Eq(line));
  EXPECT_EQ(testing::read_file(log), "header\r\n" + line);
  EXPECT_EXIT(
      {
        stop_on_interrupt();
        hold_interrupts();
        std::raise(SIGTERM);
        std::exit(0);
      },
      ExitedWithCode(0), Eq(""));
}

}  // namespace
}  // namespace torvalen
