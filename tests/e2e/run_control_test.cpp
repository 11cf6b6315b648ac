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
  std::string instructions;  // empty: no instruction file at all
  int status;
  std::string message;  // the diagnostic before ", channel 10, file <in.txt>"
  size_t echoed_records;
};

void PrintTo(const InstructionStop& c, std::ostream* os) { *os << c.name; }

class InstructionStops : public ::testing::TestWithParam<InstructionStop> {};

TEST_P(InstructionStops, StopWithStatusAndMessage) {
  const InstructionStop& c = GetParam();
  ScratchFolder dir;
  if (!c.instructions.empty()) write_job(dir, c.instructions);
  const auto before = dir.snapshot();
  const RunResult run = run_torvalen(dir, {"in.txt"});
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(run.err, "torvalen: error " + std::to_string(c.status) + ": " + c.message +
                         ", channel 10, file " + (dir.path() / "in.txt").string() + "\r\n");
  EXPECT_EQ(static_cast<size_t>(std::count(run.out.begin(), run.out.end(), '\n')), c.echoed_records)
      << run.out;
  EXPECT_EQ(dir.snapshot(), before) << "a file was created or changed";
}

// The lines up to line 4 of the base job; what the rows add after them.
const std::string kFirstFourLines = "ped.txt\n1 2 3\nincl.txt\ncomp.txt\n";

// The stop of a free-form line that lacks a value or holds a malformed
// one: the line, what is wrong, and the form the line must have.
std::string value_slip(int line, const std::string& what) {
  static const char* const kForms[] = {
      "",
      "",
      "<field of individual> <field of sire> <field of dam>",
      "",
      "",
      "!calculate or <file> <field of ID> <field of coefficient>",
      "single <code> or multiple <marker> <left or right> <position>",
      "<file of mean kinship per individual> <file of mean kinship per individual in breeding "
      "population>",
      "<number of quantiles>"};
  return "instruction line " + std::to_string(line) + ": " + what + "; expected " + kForms[line];
}

// The stop of a file name longer than a name holds, measured in bytes.
std::string long_name(int line, size_t length) {
  return "instruction line " + std::to_string(line) + ": a file name has " +
         std::to_string(length) + " bytes, more than the 100 bytes a name holds";
}

const std::string kName101 = std::string(97, 'n') + ".txt";
const std::string kName110 = "out_" + std::string(102, 'm') + ".txt";
const std::string kName51Umlauts = [] {
  std::string name;
  for (int k = 0; k < 51; ++k) name += "\xC3\xA4";
  return name;
}();

INSTANTIATE_TEST_SUITE_P(
    RunControl, InstructionStops,
    ::testing::Values(
        InstructionStop{"MissingFile", "", 29, "file not found", 0},
        // ---- values missing, malformed or out of range, each naming its line
        InstructionStop{"BlankLine2", "ped.txt\n\nincl.txt\n", 24, value_slip(2, "too few values"),
                        3},
        InstructionStop{"CommentOnlyLine2", "ped.txt\n   !# note\n", 24,
                        value_slip(2, "too few values"), 3},
        InstructionStop{"NotAnInteger", "ped.txt\n1 two 3\n", 59,
                        value_slip(2, "\"two\" is not a whole number"), 3},
        InstructionStop{"OutOfRange", "ped.txt\n1 2 99999999999\n", 64,
                        value_slip(2, "99999999999 is outside the range of a 32-bit integer"), 3},
        // The keyword stands alone on its line, blanks and TABs aside.
        InstructionStop{"CalculateWithMoreOnTheLine", kFirstFourLines + " !calculate now\n", 59,
                        value_slip(5, "\"now\" is not a whole number"), 12},
        InstructionStop{"CalculateWithoutItsMark", kFirstFourLines + "calculate\n", 24,
                        value_slip(5, "too few values"), 12},
        InstructionStop{"BlankLineInserted", kFirstFourLines + "\n!calculate\nsingle 0\n", 24,
                        value_slip(5, "too few values"), 12},
        InstructionStop{"FieldNumberNotANumber", kFirstFourLines + "inbr.txt 1 x\n", 59,
                        value_slip(5, "\"x\" is not a whole number"), 12},
        // Line 6 is echoed as written before its values are read.
        InstructionStop{"MultipleWithoutASide", kFirstFourLines + "!calculate\nmultiple U 1\n", 24,
                        value_slip(6, "too few values"), 14},
        InstructionStop{"MultipleWithoutAPosition",
                        kFirstFourLines + "!calculate\nmultiple X left\n", 24,
                        value_slip(6, "too few values"), 14},
        InstructionStop{"SingleWithoutACode", kFirstFourLines + "!calculate\nsingle\n", 24,
                        value_slip(6, "too few values"), 14},
        InstructionStop{"PositionNotANumber", kFirstFourLines + "!calculate\nmultiple X left two\n",
                        59, value_slip(6, "\"two\" is not a whole number"), 14},
        InstructionStop{"OneResultFile", kFirstFourLines + "!calculate\nsingle 0\nmk.txt\n", 24,
                        value_slip(7, "too few values"), 16},
        InstructionStop{"QuantilesNotANumber",
                        kFirstFourLines + "!calculate\nsingle 0\nmk pop\nfour\n", 59,
                        value_slip(8, "\"four\" is not a whole number"), 22},
        InstructionStop{"QuantilesOutOfRange",
                        kFirstFourLines + "!calculate\nsingle 0\nmk pop\n2147483648\n", 64,
                        value_slip(8, "2147483648 is outside the range of a 32-bit integer"), 22},
        InstructionStop{"FewerThanNineLines", kFirstFourLines + "!calculate\nsingle 0\nmk pop\n",
                        24, value_slip(8, "too few values"), 22},

        // ---- file names longer than the 100 bytes a name holds,
        // stopped before anything is created, trailing blanks and TABs aside
        InstructionStop{"LongPedigreeName", kName101 + " \t \n1 2 3\n", 4, long_name(1, 101), 0},
        // 51 letters of two bytes each in UTF-8.
        InstructionStop{"LongUtf8PedigreeName", kName51Umlauts + "\n1 2 3\n", 4, long_name(1, 102),
                        0},
        InstructionStop{"LongReferenceList", "ped.txt\n1 2 3\n" + kName110 + "!# c\n", 4,
                        long_name(3, 110), 6},
        InstructionStop{"LongReportList", "ped.txt\n1 2 3\nincl.txt\n" + kName101 + "\n", 4,
                        long_name(4, 101), 9},
        InstructionStop{"LongInbreedingFile", kFirstFourLines + kName101 + " 1 2\n", 4,
                        long_name(5, 101), 12},
        // Two long names run past the line's 200 characters: the second is
        // not taken for missing.
        InstructionStop{
            "TwoLongResultNames",
            kFirstFourLines + "!calculate\nsingle 0\n'" + kName110 + "' '" + kName110 + "'\n", 4,
            long_name(7, 110), 16},
        InstructionStop{"LongSecondResultName",
                        kFirstFourLines + "!calculate\nsingle 0\nmk.txt " + kName101 + "\n", 4,
                        long_name(7, 101), 16},
        InstructionStop{"LongLogName",
                        kFirstFourLines + "!calculate\nsingle 0\nmk pop\n4\n" +
                            std::string(150, 'l') + "\t!# log\n",
                        4, long_name(9, 150), 23}),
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
  // The line-6 settings were never read: the marker shows as a blank,
  // with position 0 and the side right; no NUL byte reaches the log.
  const std::string marker = records(multiple_base_records(" ", 0, "right"));
  const std::string log = dir.read("run.log");
  EXPECT_NE(log.find(marker), std::string::npos) << log;
  EXPECT_EQ(log.find('\0'), std::string::npos) << log;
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
