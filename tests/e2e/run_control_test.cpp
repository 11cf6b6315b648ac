// The run's spine seen from outside: the echo of the instruction file, the
// log header, and the fatal stops of the instruction phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "binary_runner.h"
#include "testing/fixed_width.h"

namespace torvalen::testing {
namespace {

// The three records of a 100-character file name after its label.
std::vector<std::string> name_records(const std::string& label, const std::string& name) {
  return {" " + label, " " + padded(name, 79), " " + std::string(21, ' ')};
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// A whole small job: two founders and their two offspring.
void write_job(const ScratchFolder& dir, const std::string& instructions) {
  dir.write("in.txt", instructions);
  dir.write("ped.txt", "A 0 0\nB 0 0\nC A B\nD A B\n");
  dir.write("incl.txt", "C\nD\n");
  dir.write("comp.txt", "A\nC\n");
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
  std::vector<std::string> r;
  append(r, name_records(" pedigree file: ", "ped.txt"));
  r.push_back("  field of individual in pedigree record: " + std::string(11, ' ') + "1");
  r.push_back("  field of sire in pedigree record: " + std::string(11, ' ') + "2");
  r.push_back("  field of dam in pedigree record: " + std::string(11, ' ') + "3");
  append(r, name_records(" file with individuals in MK calculation: ", "incl.txt"));
  append(r, name_records(" file with individuals for which MK is calculated: ", "comp.txt"));
  r.push_back("  inbreeding coefficients will be calculated");
  if (echo) r.push_back(" single 0");
  // The 80-character label ends in a blank that goes to the next record.
  r.push_back("  all unknown parents are from a single large base population and are coded with");
  r.push_back("  0");
  append(r, name_records(" file with mean kinship per individual: ", "mk.txt"));
  append(r, name_records(" file with mean kinship per individual in breeding population: ",
                         "mkpop.txt"));
  r.push_back("  number of quantiles for presenting mean kinship: " + std::string(11, ' ') + "4");
  if (echo) append(r, name_records(" file with log: ", "run.log"));
  return r;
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

  std::vector<std::string> expected = {"  T O R V A L E N   Version 1.0 ", ""};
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

  std::vector<std::string> inbreeding;
  append(inbreeding, name_records(" file with inbreeding coefficients: ", "Inbr.txt"));
  // Label and number do not fit one record together: 72 columns plus 12.
  inbreeding.push_back(
      "  field number with individual ID in file with inbreeding coefficients: ");
  inbreeding.push_back(std::string(11, ' ') + "1");
  inbreeding.push_back("  field number with inbreeding coefficient: " + std::string(11, ' ') +
                       "2");
  const std::vector<std::string> marker = {
      "  unknown parents are from multiple base populations",
      "  ==> marker: X; position: character 2 from the right"};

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
  EXPECT_EQ(static_cast<size_t>(std::count(run.out.begin(), run.out.end(), '\n')),
            c.echoed_records)
      << run.out;
  EXPECT_FALSE(dir.exists("run.log"));
}

INSTANTIATE_TEST_SUITE_P(
    RunControl, InstructionStops,
    ::testing::Values(
        InstructionStop{"MissingFile", nullptr, 29, "file not found", 0},
        InstructionStop{"BlankLine2", "ped.txt\n\nincl.txt\n", 24, "end-of-file during read", 3},
        InstructionStop{"CommentOnlyLine2", "ped.txt\n   !# note\n", 24,
                        "end-of-file during read", 3},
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
  const std::string marker = records({"  unknown parents are from multiple base populations",
                                      std::string("  ==> marker: ") + '\0' +
                                          "; position: character 0 from the right"});
  const std::string log = dir.read("run.log");
  EXPECT_NE(log.find(marker), std::string::npos) << log;
  // The header, then the stop's message.
  ASSERT_GE(log.size(), run.err.size() + 14) << log;
  EXPECT_EQ(log.substr(log.size() - run.err.size() - 14),
            std::string(11, ' ') + "4\r\n" + run.err);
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
