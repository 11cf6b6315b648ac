#include "records/fatal_stop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <regex>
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

// The README's table of exit statuses, the one whose header starts
// "| status |", as (status, text) for every row whose status is a number:
// "| 29 | file not found | ... |".
std::map<int, std::string> readme_statuses() {
  std::ifstream readme(TORVALEN_README);
  std::map<int, std::string> statuses;
  const std::regex row(R"(^\| (\d+) \| ([^|]*?) *\|)");
  std::string line;
  while (std::getline(readme, line) && !line.starts_with("| status |")) {
  }
  while (std::getline(readme, line) && line.starts_with("|")) {
    std::smatch match;
    if (std::regex_search(line, match, row)) statuses[std::stoi(match[1])] = match[2];
  }
  return statuses;
}

// The README tells users what each status means by its text: every condition
// the program can stop with stands there with the text its stop writes, and
// the README names no status the program does not have.
TEST(FatalTextDeathTest, EveryConditionStandsInTheReadmeWithTheTextItsStopWrites) {
  std::map<int, std::string> documented = readme_statuses();
  ASSERT_EQ(documented.erase(0), 1u) << "the README's status table was not found";
  for (const FatalCondition& condition : fatal_conditions()) {
    SCOPED_TRACE(condition.number);
    const auto row = documented.find(condition.number);
    ASSERT_NE(row, documented.end()) << "status missing from the README";
    EXPECT_EQ(row->second, condition.text);
    EXPECT_EQ(fatal_text(condition.number), condition.text);
    EXPECT_EXIT(fatal_stop(condition.number), ExitedWithCode(condition.number),
                Eq("torvalen: error " + std::to_string(condition.number) + ": " +
                   std::string(condition.text) + "\r\n"));
    documented.erase(row);
  }
  EXPECT_TRUE(documented.empty()) << "the README names " << documented.begin()->first
                                  << ", a status the program does not have";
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
