#include "records/fatal_stop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "records/channel.h"
#include "records/memory_stop.h"
#include "testing/child_process.h"
#include "testing/files.h"
#include "testing/full_pipe.h"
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

// In a child of its own, standard error goes nowhere.
void quiet_standard_error() {
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, STDERR_FILENO);
}

// A stop's writes to a stream whose reader stopped reading (a full pipe
// here) wait for room at most the stream's budget, then give up: the stop
// ends with its own status within seconds, whatever it had to write where.
TEST(FatalStop, StalledStreamsCostItNoMoreThanTheirBudgets) {
  struct Case {
    const char* what;
    std::function<void(const testing::FullPipe&)> stop;
  };
  const Case cases[] = {
      {"a console record being built",
       [](const testing::FullPipe& pipe) {
         ::dup2(pipe.write_end(), STDOUT_FILENO);
         OutputChannel::console().append("half a rec");
         fatal_stop(fatal::kFileNotFound);
       }},
      {"log records not written yet",
       [](const testing::FullPipe& pipe) {
         OutputChannel log(unit::kLog, pipe.path());
         log.mark_as_log();
         log.write_record("header");
         fatal_stop(fatal::kFileNotFound);
       }},
      {"nothing pending in the log but the stop's line",
       [](const testing::FullPipe& pipe) {
         OutputChannel log(unit::kLog, pipe.path());
         log.mark_as_log();
         fatal_stop(fatal::kFileNotFound);
       }},
      {"a result file's records",
       [](const testing::FullPipe& pipe) {
         OutputChannel result(unit::kResult, pipe.path());
         result.write_record("record 1");
         fatal_stop(fatal::kFileNotFound);
       }},
  };
  // The children run side by side: each stop's wait is its own.
  std::vector<std::unique_ptr<testing::FullPipe>> pipes;
  std::vector<pid_t> children;
  for (const Case& c : cases) {
    pipes.push_back(std::make_unique<testing::FullPipe>());
    const testing::FullPipe& pipe = *pipes.back();
    children.push_back(testing::start_child([&] {
      quiet_standard_error();
      c.stop(pipe);
    }));
  }
  for (size_t k = 0; k < children.size(); ++k) {
    EXPECT_EQ(testing::finish_child_within(children[k], 10), fatal::kFileNotFound)
        << cases[k].what << " (-1: still waiting after 10 s)";
  }
}

// All the waits of a stop on one stream share its budget. The log's flush
// waits 1 s before its reader frees a page, which the log's record fills;
// the stop's line, which never gets room, then has about 1 s left, not 2,
// and the stop ends well before a line with a budget of its own would give
// up: 2 s after the page was freed at the earliest. Either way the log
// holds the record and not the line.
TEST(FatalStop, TheLogsWaitsShareOneBudget) {
  testing::FullPipe pipe;
  const std::string record = std::string(4094, 'h') + "\r\n";
  const pid_t child = testing::start_child([&] {
    quiet_standard_error();
    OutputChannel log(unit::kLog, pipe.path());
    log.mark_as_log();
    log.write_record(std::string_view(record).substr(0, record.size() - 2));
    fatal_stop(fatal::kFileNotFound);
  });
  ASSERT_TRUE(testing::wait_until_holding(child, SIGTERM, 60));
  usleep(1000000);
  pipe.free_room(record.size());
  EXPECT_EQ(testing::finish_child_within(child, std::chrono::milliseconds(1900)),
            fatal::kFileNotFound)
      << "-1: the line still waited 1.9 s after the record got room";
  const std::string held = pipe.drain();
  EXPECT_TRUE(held == std::string(pipe.filled() - record.size(), 'x') + record)
      << held.size() << " bytes; the end: " << held.substr(held.size() - 100);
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
