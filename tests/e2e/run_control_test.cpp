// The run's spine seen from outside: the echo of the instruction file, the
// log header, and the fatal stops of the instruction phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base_job.h"
#include "binary_runner.h"
#include "expected_records.h"

namespace torvalen::testing {
namespace {

// A whole small job: the base job under `instructions`.
void write_job(const ScratchFolder& dir, const std::string& instructions) {
  lay_out(dir, {{"in.txt", instructions}});
}

const char* const kSingleInstructions =
    "!# comment records do not count\r\n"
    "ped.txt !# the pedigree\r\n"
    "1 2 3\r\n"
    "incl.txt\r\n"
    "comp.txt\r\n"
    "!Calculate   !# any case\r\n"
    "single 0\r\n"
    "mk.txt mkpop.txt\r\n"
    "4 quantiles\r\n"
    "run.log\r\n";

// The records of kSingleInstructions's settings that the console echo and
// the log header share; the echo alone adds line 6 itself and the log name.
std::vector<std::string> single_settings_records(bool echo) {
  return calculating_job_records(echo, "incl.txt", "comp.txt");
}

TEST(RunControl, EchoesEveryInstructionLine) {
  ScratchFolder dir;
  write_job(dir, kSingleInstructions);
  const RunResult run = run_torvalen(dir, {"in.txt"});

  const std::string echo = records(single_settings_records(true));
  ASSERT_GE(run.out.size(), echo.size()) << run.out;
  EXPECT_EQ(run.out.substr(0, echo.size()), echo);
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST(RunControl, LogOpensWithBannerAndSettings) {
  ScratchFolder dir;
  write_job(dir, kSingleInstructions);
  dir.write("run.log", std::string(5000, '#'));  // a longer earlier log is replaced
  run_torvalen(dir, {"in.txt"});

  std::vector<std::string> expected = banner_records();
  append(expected, single_settings_records(false));
  const std::string header = records(expected);
  const std::string log = dir.read("run.log");
  ASSERT_GE(log.size(), header.size()) << log;
  EXPECT_EQ(log.substr(0, header.size()), header);
  EXPECT_EQ(log.find('#'), std::string::npos);
}

TEST(RunControl, MultipleModeWithInbreedingFileInEchoAndLog) {
  ScratchFolder dir;
  write_job(dir,
            "ped.txt\n1 2 3\nincl.txt\ncomp.txt\nInbr.txt 1 2\nmultiple X RIGHT 2\n"
            "mk.txt mkpop.txt\n4\nrun.log\n");
  dir.write("Inbr.txt", "A 0.0\nB 0.0\nC 0.0\nD 0.0\n");
  const RunResult run = run_torvalen(dir, {"in.txt"});

  // Label and number of the ID field do not fit one record together: 72
  // columns plus 12.
  const std::vector<std::string> inbreeding = inbreeding_file_records("Inbr.txt", 1, 2);
  const std::vector<std::string> marker = multiple_base_records("X", 2, "right");

  std::vector<std::string> echo = inbreeding;
  echo.push_back(" multiple X RIGHT 2");
  append(echo, marker);
  EXPECT_NE(run.out.find(records(echo)), std::string::npos) << run.out;

  std::vector<std::string> log = inbreeding;
  append(log, marker);
  EXPECT_NE(dir.read("run.log").find(records(log)), std::string::npos);
  EXPECT_FALSE(dir.exists("TVN_InbrCoef.txt"));
}

// Fatal stops of the instruction phase: status, the diagnostic, and what
// the console holds by then.
struct InstructionStop {
  const char* name;
  const char* instructions;  // nullptr: no instruction file at all
  int status;
  const char* message;
  size_t echoed_records;
};

void PrintTo(const InstructionStop& c, std::ostream* os) { *os << c.name; }

class InstructionStops : public ::testing::TestWithParam<InstructionStop> {};

TEST_P(InstructionStops, StopWithStatusAndMessage) {
  const InstructionStop& c = GetParam();
  ScratchFolder dir;
  if (c.instructions != nullptr) write_job(dir, c.instructions);
  const RunResult run = run_torvalen(dir, {"in.txt"});
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(static_cast<size_t>(std::count(run.out.begin(), run.out.end(), '\n')), c.echoed_records)
      << run.out;
  EXPECT_FALSE(dir.exists("run.log"));
}

INSTANTIATE_TEST_SUITE_P(
    RunControl, InstructionStops,
    ::testing::Values(
        InstructionStop{"MissingFile", nullptr, 29, "file not found", 0},
        InstructionStop{"BlankLine2", "ped.txt\n\nincl.txt\n", 24, "end-of-file during read", 3},
        InstructionStop{"CommentOnlyLine2", "ped.txt\n   !# note\n", 24, "end-of-file during read",
                        3},
        InstructionStop{"NotAnInteger", "ped.txt\n1 two 3\n", 59, "", 3},
        InstructionStop{"OutOfRange", "ped.txt\n1 2 99999999999\n", 64, "input conversion error",
                        3},
        InstructionStop{"LeadingBlankCalculate",
                        "ped.txt\n1 2 3\nincl.txt\ncomp.txt\n !calculate\n", 24,
                        "end-of-file during read", 12},
        InstructionStop{"FewerThanNineLines",
                        "ped.txt\n1 2 3\nincl.txt\ncomp.txt\n!calculate\nsingle 0\nmk pop\n", 24,
                        "end-of-file during read", 22}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunControl, MissingInstructionFileNamesChannelAndFullPath) {
  ScratchFolder dir;
  const RunResult run = run_torvalen(dir, {"in.txt"});
  EXPECT_EQ(run.status, 29);
  EXPECT_NE(run.err.find("10"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find((dir.path() / "in.txt").string()), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST(RunControl, NoArgumentGivesUsage) {
  ScratchFolder dir;
  const RunResult run = run_torvalen(dir, {});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("usage"), std::string::npos);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
  EXPECT_EQ(run.out, "");
}

TEST(RunControl, NeitherKeywordOnLine6WritesTheHeaderThenStops) {
  ScratchFolder dir;
  write_job(dir, "ped.txt\n1 2 3\nincl.txt\ncomp.txt\n!calculate\nunknown 0\nmk pop\n4\nrun.log\n");
  const RunResult run = run_torvalen(dir, {"in.txt"});
  EXPECT_EQ(run.status, 4);
  EXPECT_NE(run.err.find("line 6"), std::string::npos) << run.err;
  // The line-6 settings are still initial: a NUL marker, position 0, right.
  const std::string marker = records(multiple_base_records(std::string(1, '\0'), 0, "right"));
  const std::string log = dir.read("run.log");
  EXPECT_NE(log.find(marker), std::string::npos) << log;
  // The header, then the stop's message.
  ASSERT_GE(log.size(), run.err.size() + 14) << log;
  EXPECT_EQ(log.substr(log.size() - run.err.size() - 14), std::string(11, ' ') + "4\r\n" + run.err);
  EXPECT_EQ(run.out.find("Reading"), std::string::npos);
}

TEST(RunControl, BlankLogNameIsRefusedNamingItsLine) {
  ScratchFolder dir;
  write_job(dir, "ped.txt\n1 2 3\nincl.txt\ncomp.txt\n!calculate\nsingle 0\nmk pop\n4\n\n");
  const RunResult run = run_torvalen(dir, {"in.txt"});
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("instruction line 9"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace torvalen::testing
