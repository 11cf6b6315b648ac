#include "records/fatal_stop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "records/channel.h"
#include "records/memory_stop.h"
#include "testing/files.h"
#include "testing/scratch_folder.h"

namespace torvalen {
namespace {

using ::testing::Eq;
using ::testing::ExitedWithCode;

TEST(FatalText, TheConditionsOfARun) {
  const std::pair<int, const char*> cases[] = {
      {9, "permission to access file denied"},
      {10, "same file named twice"},
      {24, "end-of-file during read"},
      {29, "file not found"},
      {30, "open failure"},
      {38, "error during write"},
      {41, "insufficient virtual memory"},
      {59, "syntax error in input value"},
      {64, "input conversion error"},
      {128, "too many collisions"},
      {7, "file read more than once cannot be rewound"},
      {8, "file changed while it was read"},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(fatal_text(number), text) << number;
}

std::string current_dir() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer);
}

TEST(FatalStopDeathTest, OneLineOnStandardError) {
  EXPECT_EXIT(fatal_stop(fatal::kConversionError), ExitedWithCode(64),
              Eq("torvalen: error 64: input conversion error\r\n"));
  EXPECT_EXIT(fatal_stop(fatal::kFileNotFound, {11, "/data/ped.txt   "}), ExitedWithCode(29),
              Eq("torvalen: error 29: file not found, channel 11, file /data/ped.txt\r\n"));
  EXPECT_EXIT(fatal_stop(fatal::kFileNotFound, {11, "sub/ped.txt"}), ExitedWithCode(29),
              Eq("torvalen: error 29: file not found, channel 11, file " + current_dir() +
                 "/sub/ped.txt\r\n"));
  EXPECT_EXIT(fatal_stop(fatal::kFileNameUnset, "file name of line 5 not set", {11, "x"}),
              ExitedWithCode(3),
              Eq("torvalen: error 3: file name of line 5 not set, channel 11, file " +
                 current_dir() + "/x\r\n"));
}

TEST(FatalStopDeathTest, PlainLineAndItsOwnStatus) {
  EXPECT_EXIT(fatal_stop_plain(fatal::kTooManyCollisions, "too many collisions"),
              ExitedWithCode(128), Eq("too many collisions\r\n"));
}

TEST(FatalStopDeathTest, OpenChannelsAreFlushedAndClosed) {
  testing::ScratchFolder dir;
  const std::string log = dir.path("log.txt");
  const std::string result = dir.path("result.txt");
  EXPECT_EXIT(
      {
        OutputChannel log_channel(31, log);
        log_channel.write_record("header");
        OutputChannel result_channel(991, result);
        result_channel.write_record("record 1");
        result_channel.append("half a rec");
        InputChannel input(11, log);
        fatal_stop(fatal::kEndOfFile, {10, "instr.txt"});
      },
      ExitedWithCode(24), "error 24");
  EXPECT_EQ(testing::read_file(log), "header\r\n");
  EXPECT_EQ(testing::read_file(result), "record 1\r\nhalf a rec");
}

TEST(FatalStopDeathTest, TheLogEndsWithTheDiagnostic) {
  testing::ScratchFolder dir;
  const std::string log = dir.path("log.txt");
  const std::string result = dir.path("result.txt");
  const std::string line = "torvalen: error 5: individual is its own ancestor\r\n";
  EXPECT_EXIT(
      {
        OutputChannel log_channel(31, log);
        log_channel.mark_as_log();
        log_channel.write_record("header");
        OutputChannel result_channel(991, result);
        result_channel.write_record("record 1");
        fatal_stop(fatal::kPedigreeLoop);
      },
      ExitedWithCode(5), Eq(line));
  EXPECT_EQ(testing::read_file(log), "header\r\n" + line);
  EXPECT_EQ(testing::read_file(result), "record 1\r\n");
}

TEST(FatalStopDeathTest, ALogThatCannotBeWrittenGetsNoDiagnostic) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  // The stop comes from the log's own flush; trying the log again would
  // fail again, so the diagnostic goes to standard error alone, once.
  EXPECT_EXIT(
      {
        OutputChannel log_channel(31, "/dev/full");
        log_channel.mark_as_log();
        log_channel.write_record("header");
        log_channel.flush();
      },
      ExitedWithCode(38),
      Eq("torvalen: error 38: error during write, channel 31, file /dev/full\r\n"));
}

TEST(FatalStopDeathTest, FailedAllocationStopsWith41) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reports a failed allocation itself";
#else
  EXPECT_EXIT(
      {
        stop_on_allocation_failure();
        std::vector<char> huge;
        huge.reserve(size_t{1} << 62);
        huge.push_back('x');
      },
      ExitedWithCode(41), Eq("torvalen: error 41: insufficient virtual memory\r\n"));
#endif
}

}  // namespace
}  // namespace torvalen
