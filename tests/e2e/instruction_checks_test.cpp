// Slips in the instruction file, tried on the binary: every one stops before
// a data file is read or a file is destroyed, with a message naming the line
// at fault; where the log may be written, it holds the header and then that
// message. Sound variants of the same lines run to the end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base_job.h"
#include "binary_runner.h"
#include "expected_records.h"
#include "run_checks.h"

namespace torvalen::testing {
namespace {

namespace fs = std::filesystem;

// ------------------------------------------------------ files named twice

// The files a run names, in the order the check compares them; each with
// its name in the base job, the instruction line and the channel it is
// written on (0: only read), and how the message calls it.
struct Role {
  const char* key;
  const char* name;
  const char* what;
  int line;
  int channel;
};
const Role kRoles[] = {
    {"Instructions", "in.txt", "the instruction file", 0, 0},
    {"Pedigree", "ped.txt", "the pedigree file", 1, 0},
    {"ReferenceList", "incl.txt", "the file with individuals in MK calculation", 3, 0},
    {"ReportList", "comp.txt", "the file with individuals for which MK is calculated", 4, 0},
    {"InbreedingInput", "inbr.txt", "the file with inbreeding coefficients", 5, 0},
    {"InbreedingOutput", "TVN_InbrCoef.txt",
     "TVN_InbrCoef.txt, the file of the calculated inbreeding coefficients", 5, 991},
    {"IndividualFile", "mk.txt", "the file with mean kinship per individual", 7, 991},
    {"PopulationFile", "pop.txt",
     "the file with mean kinship per individual in breeding population", 7, 991},
    {"Log", "run.log", "the log file", 9, 31},
};
constexpr size_t kInbreedingInput = 4;
constexpr size_t kInbreedingOutput = 5;
constexpr size_t kRoleCount = sizeof kRoles / sizeof kRoles[0];

std::string describe(const Role& role) {
  std::string text = role.what;
  if (role.line > 0) text += " (instruction line " + std::to_string(role.line) + ")";
  return text;
}

// Two of the roles given one file: the later one names the earlier one's
// file in another spelling ("./x"), or the earlier one names the fixed
// inbreeding output so. Every pair with a file the run writes.
struct NamedTwice {
  size_t first;
  size_t second;
};

void PrintTo(const NamedTwice& c, std::ostream* os) {
  *os << kRoles[c.first].key << "And" << kRoles[c.second].key;
}

std::vector<NamedTwice> named_twice_pairs() {
  std::vector<NamedTwice> pairs;
  for (size_t second = 1; second < kRoleCount; ++second) {
    for (size_t first = 0; first < second; ++first) {
      if (kRoles[first].channel == 0 && kRoles[second].channel == 0) continue;
      // Coefficients are read or written, never both.
      if (first == kInbreedingInput && second == kInbreedingOutput) continue;
      pairs.push_back({first, second});
    }
  }
  return pairs;
}

class FilesNamedTwice : public ::testing::TestWithParam<NamedTwice> {};

TEST_P(FilesNamedTwice, StopBeforeAnythingIsWritten) {
  const NamedTwice& c = GetParam();
  std::vector<std::string> names;
  for (const Role& role : kRoles) names.push_back(role.name);
  if (c.second == kInbreedingOutput) {
    names[c.first] = "./TVN_InbrCoef.txt";
  } else {
    names[c.second] = "./" + names[c.first];
  }
  const bool reads_coefficients = c.first == kInbreedingInput || c.second == kInbreedingInput;

  ScratchFolder dir;
  const std::string instructions =
      names[1] + "\n1 2 3\n" + names[2] + "\n" + names[3] + "\n" +
      (reads_coefficients ? "'" + names[4] + "' 1 2" : std::string("!calculate")) +
      "\nsingle 0\n'" + names[6] + "' '" + names[7] + "'\n4\n" + names[8] + "\n";
  // Every input holds its own text under the name it is given.
  auto file_of = [](const std::string& name) {
    return name.rfind("./", 0) == 0 ? name.substr(2) : name;
  };
  dir.write(file_of(names[1]), kPedigree);
  dir.write(file_of(names[2]), kReferenceList);
  dir.write(file_of(names[3]), kReportList);
  dir.write(file_of(names[4]), kCoefficients);
  dir.write(file_of(names[0]), instructions);
  const auto before = dir.snapshot();

  const RunResult run = run_torvalen(dir, {names[0]});

  const Role& written = kRoles[c.second];
  EXPECT_EQ(run.status, 10) << run.err;
  EXPECT_EQ(run.err, "torvalen: error 10: " + describe(written) + " is also " +
                         describe(kRoles[c.first]) + "; nothing has been written, channel " +
                         std::to_string(written.channel) + ", file " +
                         (dir.path() / names[c.second]).string() + "\r\n");
  EXPECT_EQ(dir.snapshot(), before) << "a file was created or changed";
}

INSTANTIATE_TEST_SUITE_P(InstructionChecks, FilesNamedTwice,
                         ::testing::ValuesIn(named_twice_pairs()), [](const auto& info) {
                           return std::string(kRoles[info.param.first].key) + "And" +
                                  kRoles[info.param.second].key;
                         });

// Links name the file they lead to; character devices may take several
// outputs at once.
TEST(FilesNamedTwice, LinksCountAndDevicesMayBeShared) {
  for (const bool hard : {true, false}) {
    ScratchFolder dir;
    lay_out(dir, {{"in.txt", instructions_with(9, "other.log")}});
    if (hard) {
      fs::create_hard_link(dir.path() / "ped.txt", dir.path() / "other.log");
    } else {
      fs::create_symlink("ped.txt", dir.path() / "other.log");
    }
    const RunResult run = run_torvalen(dir, {"in.txt"});
    EXPECT_EQ(run.status, 10) << (hard ? "hard link: " : "symbolic link: ") << run.err;
    EXPECT_EQ(dir.read("ped.txt"), kPedigree);
  }

  ScratchFolder dir;
  lay_out(dir, {{"in.txt", instructions_with({{7, "'/dev/null' '/dev/null'"}, {9, "/dev/null"}})}});
  const RunResult run = run_torvalen(dir, {"in.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(dir.exists("TVN_InbrCoef.txt"));
}

// ------------------------------------------------ the other instant checks

// The stop for an unquoted slash in `value` on instruction line `line`.
std::string slash_message(int line, const std::string& value) {
  return "instruction line " + std::to_string(line) + ": the slash in " + value +
         " ends the values of the line; names holding a slash must be quoted, e.g. '" + value + "'";
}

// The stop for a file name left blank on instruction line `line`: the
// advice to quote a slash only where a free-form read takes the name.
std::string blank_name_message(int line) {
  return "the file name on instruction line " + std::to_string(line) + " is blank" +
         (line == 5 || line == 7 ? " or was not read (quote a name that holds a slash)" : "");
}

struct LineCheck {
  const char* name;
  int line;
  std::string text;
  int status;
  // The message before ", channel ...": the instruction file's channel for
  // status 4 and 64, the file's own for status 3 (whose name is blank).
  // Status 0: a record the log must hold.
  std::string message;
};

void PrintTo(const LineCheck& c, std::ostream* os) { *os << c.name; }

class LineChecks : public ::testing::TestWithParam<LineCheck> {};

TEST_P(LineChecks, StopRightAfterTheHeaderOrRunToTheEnd) {
  const LineCheck& c = GetParam();
  ScratchFolder dir;
  lay_out(dir, {{"in.txt", instructions_with(c.line, c.text)}, {"inbr.txt", kCoefficients}});
  fs::create_directory(dir.path() / "out");
  auto before = dir.snapshot();

  const RunResult run = run_torvalen(dir, {"in.txt"});

  EXPECT_EQ(run.status, c.status) << run.err;
  const std::string log = dir.read("run.log");
  if (c.status == 0) {
    EXPECT_EQ(run.err, "");
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    EXPECT_TRUE(dir.exists("mk.txt") || dir.exists("out/mk.txt"));
    return;
  }
  const std::string place = c.status != 3 ? ", channel 10, file " + (dir.path() / "in.txt").string()
                                          : ", channel " + std::string(c.line == 7 ? "991" : "11") +
                                                ", file " + dir.path().string() + "/";
  EXPECT_EQ(run.err,
            "torvalen: error " + std::to_string(c.status) + ": " + c.message + place + "\r\n");
  // Nothing but the header before the stop's message: no data file read.
  expect_log_tail(log, {quantiles_record(c.line == 8 ? std::stoi(c.text) : 4)}, run.err);
  EXPECT_EQ(log.find('\0'), std::string::npos) << "a NUL byte in the log";
  EXPECT_EQ(run.out.find("Reading"), std::string::npos) << run.out;
  before["run.log"] = log;
  EXPECT_EQ(dir.snapshot(), before) << "a file other than the log was created or changed";
}

INSTANTIATE_TEST_SUITE_P(
    InstructionChecks, LineChecks,
    ::testing::Values(
        // ---- unquoted slashes, and the quoted names that mend them
        LineCheck{"SlashInSecondResultName", 7, "mk.txt res2/pop.txt", 4,
                  slash_message(7, "res2/pop.txt")},
        LineCheck{"SlashInFirstResultName", 7, "out/mk.txt pop.txt", 4,
                  slash_message(7, "out/mk.txt")},
        LineCheck{"SlashInInbreedingFileName", 5, "data/inbr.txt 1 2", 4,
                  slash_message(5, "data/inbr.txt")},
        LineCheck{"SlashBetweenFieldNumbers", 5, "inbr.txt 1/2", 4, slash_message(5, "1/2")},
        LineCheck{"QuotedResultNamesWithSlashes", 7, "'out/mk.txt' \"out/pop.txt\"", 0,
                  " file with mean kinship per individual: "},
        LineCheck{"SlashAfterTheLastValue", 8, "4 / quantiles", 0, " Number of quantiles: "},
        // The check stops on what the read met: here the repeat fills the
        // last field number and more, and the read ends before the slash.
        LineCheck{"SlashBeyondARepeatedFieldNumber", 5, "inbr.txt 1 2*2 x/y", 0,
                  " field number with inbreeding coefficient:            2\r\n"},
        LineCheck{"SlashEndingTheLastValueRead", 7, "mk.txt pop.txt/x", 4,
                  slash_message(7, "pop.txt/x")},

        // ---- names left blank
        LineCheck{"BlankPedigreeName", 1, "", 3, blank_name_message(1)},
        LineCheck{"BlankReferenceList", 3, " \t ", 3, blank_name_message(3)},
        LineCheck{"BlankResultName", 7, "'' pop.txt", 3, blank_name_message(7)},
        LineCheck{"BlankInbreedingFileName", 5, "'' 1 2", 3, blank_name_message(5)},

        // ---- line 5: blanks and TABs around the keyword, in any case
        LineCheck{"BlanksAroundCalculate", 5, " \t!CalCulate \t !# computed", 0,
                  " inbreeding coefficients will be calculated\r\n"},

        // ---- line 2: one field read as two of the IDs
        LineCheck{"DamFieldIsTheSireField", 2, "1 2 2", 4,
                  "instruction line 2: the field numbers 1, 2 and 2 of the individual, its sire "
                  "and its dam must differ"},
        LineCheck{"SireFieldIsTheIndividualField", 2, "1 1 3", 4,
                  "instruction line 2: the field numbers 1, 1 and 3 of the individual, its sire "
                  "and its dam must differ"},

        // ---- line 5 field numbers
        LineCheck{"FieldNumberZero", 5, "inbr.txt 0 2", 4,
                  "instruction line 5: the field numbers 0 and 2 of the inbreeding-coefficient "
                  "file must be at least 1"},
        LineCheck{"FieldNumberNegative", 5, "inbr.txt 1 -2", 4,
                  "instruction line 5: the field numbers 1 and -2 of the inbreeding-coefficient "
                  "file must be at least 1"},

        // ---- line 6: the two rules and their side word
        LineCheck{"MisspeltSide", 6, "multiple X lefft 2", 4,
                  "instruction line 6: the side \"lefft\" is neither \"left\" nor \"right\""},
        LineCheck{"SideInCapitals", 6, "multiple X LEFT 2", 0,
                  "  ==> marker: X; position: character 2 from the left\r\n"},
        LineCheck{"SideRight", 6, "multiple X Right 2", 0,
                  "  ==> marker: X; position: character 2 from the right\r\n"},
        LineCheck{"NullSideMeansRight", 6, "multiple X,,2", 0,
                  "  ==> marker: X; position: character 2 from the right\r\n"},
        // One character is found at one position: a marker of one UTF-8
        // character is taken whole, one of two characters is refused.
        LineCheck{"MarkerOfOneCharacterOfTwoBytes", 6, "multiple \xC2\xA7 left 2", 0,
                  "  ==> marker: \xC2\xA7; position: character 2 from the left\r\n"},
        LineCheck{"MarkerOfTwoCharacters", 6, "multiple XY left 2", 4,
                  "instruction line 6: the marker \"XY\" holds 2 characters; give one"},
        LineCheck{
            "MarkerOfTwoUtf8Characters", 6, "multiple '\xC2\xA7\xC2\xA7' left 2", 4,
            "instruction line 6: the marker \"\xC2\xA7\xC2\xA7\" holds 2 characters; give one"},
        LineCheck{"MarkerPositionOutsideTheId", 6, "multiple X left 26", 4,
                  "instruction line 6: the marker position 26 lies outside 1 to 25, the "
                  "characters of an ID"},
        LineCheck{"NeitherRule", 6, "singles 0", 4,
                  "instruction line 6 names neither \"single\" nor \"multiple\", so unknown "
                  "parents cannot be recognised"},

        // ---- line 8: from 0 to a million classes
        LineCheck{"NegativeQuantiles", 8, "-3", 4,
                  "instruction line 8: the number of quantiles -3 is below 0"},
        LineCheck{"MillionQuantiles", 8, "1000000", 0, " from 999999 to 1000000: 0.250\r\n"},
        LineCheck{"MoreThanAMillionQuantiles", 8, "1000001", 64,
                  "instruction line 8: the number of quantiles 1000001 is above 1000000, the "
                  "most there may be"},
        LineCheck{"LargestIntegerOfQuantiles", 8, "2147483647", 64,
                  "instruction line 8: the number of quantiles 2147483647 is above 1000000, the "
                  "most there may be"},

        // ---- trailing TABs before a comment are cut from a name, as blanks
        // are: the files are found, and the log is written under its name
        LineCheck{"TabBeforeCommentOnPedigree", 1, "ped.txt\t!# pedigree", 0,
                  " ped.txt" + std::string(72, ' ') + "\r\n"},
        LineCheck{"TabsOnReferenceList", 3, "incl.txt \t\t!# reference", 0,
                  " incl.txt" + std::string(71, ' ') + "\r\n"},
        LineCheck{"TabOnReportList", 4, "comp.txt\t", 0,
                  " comp.txt" + std::string(71, ' ') + "\r\n"},
        LineCheck{"TabBeforeCommentOnLog", 9, "run.log\t!# the log", 0, " Boundaries:"},
        // "!#" is looked for in the whole record: a comment starting at
        // column 200 leaves no "!" in the name.
        LineCheck{"CommentAtColumn200", 1, "ped.txt" + std::string(192, ' ') + "!# pedigree", 0,
                  " ped.txt" + std::string(72, ' ') + "\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------- the outputs and inputs

// A result file the run could not write, or an input it could not read,
// stops it right after the header, before any data file is read or
// anything computed, with the number the opening would give. The result
// files of an earlier run are left as they were.
struct FileCheck {
  const char* name;
  std::vector<std::pair<int, std::string>> lines;  // instruction lines changed
  std::vector<File> files;                         // files changed or added
  std::string locked;  // a file (made read-only) or a folder (made unwritable)
  int status;
  std::string message;  // before ", channel ..., file ..."; status 0: none
  std::string file;     // the file the message names
  int channel = 991;
  unsigned locked_mode = 0;  // the mode of `locked` when not the one above
};

void PrintTo(const FileCheck& c, std::ostream* os) { *os << c.name; }

class FileChecks : public ::testing::TestWithParam<FileCheck> {};

// The result files of an earlier run, where a row does not set them.
const std::vector<File> kEarlierResults = {{"TVN_InbrCoef.txt", "earlier coefficients\n"},
                                           {"mk.txt", "earlier individuals\n"},
                                           {"pop.txt", "earlier population\n"}};

TEST_P(FileChecks, StopRightAfterTheHeaderCreatingNothing) {
  const FileCheck& c = GetParam();
  ScratchFolder dir;
  std::vector<File> files = kEarlierResults;
  for (const File& f : c.files) files.push_back(f);  // in place of an earlier result
  files.push_back({"in.txt", instructions_with(c.lines)});
  lay_out(dir, files);
  // The run, unprivileged, writes its log and the results here; the locked
  // entry it may not.
  chmod(dir.path().c_str(), 0777);
  for (const File& f : kEarlierResults) {
    if (fs::is_regular_file(dir.path() / f.name)) chmod((dir.path() / f.name).c_str(), 0666);
  }
  if (!c.locked.empty()) {
    const fs::path locked = dir.path() / c.locked;
    if (!fs::exists(locked)) fs::create_directory(locked);
    const unsigned mode = c.locked_mode != 0         ? c.locked_mode
                          : fs::is_directory(locked) ? 0555
                                                     : 0444;
    chmod(locked.c_str(), mode);
  }
  auto before = dir.snapshot();

  const RunResult run = run_torvalen(dir, {"in.txt"}, {.unprivileged = true});

  EXPECT_EQ(run.status, c.status) << run.err;
  const std::string log = dir.read("run.log");
  if (c.status == 0) {
    EXPECT_EQ(run.err, "");
    EXPECT_NE(dir.read("mk.txt"), "earlier individuals\n");
    return;
  }
  EXPECT_EQ(run.err, "torvalen: error " + std::to_string(c.status) + ": " + c.message +
                         ", channel " + std::to_string(c.channel) + ", file " +
                         (dir.path() / c.file).string() + "\r\n");
  expect_log_tail(log, {quantiles_record(4)}, run.err);
  EXPECT_EQ(run.out.find("Reading"), std::string::npos) << run.out;
  before["run.log"] = log;
  EXPECT_EQ(dir.snapshot(), before) << "a file other than the log was created or changed";
}

const char* const kIndividualFile = "the file with mean kinship per individual";
const char* const kPopulationFile =
    "the file with mean kinship per individual in breeding population";

std::string cannot_write(int line, const std::string& what, const std::string& reason) {
  return "instruction line " + std::to_string(line) + ": cannot write " + what + ": " + reason;
}
std::string cannot_read(int line, const std::string& what, const std::string& reason) {
  return "instruction line " + std::to_string(line) + ": cannot read " + what + ": " + reason;
}
const char* const kInbreedingOutputFile =
    "TVN_InbrCoef.txt, the file of the calculated inbreeding coefficients";
const char* const kPedigreeFile = "the pedigree file";
const char* const kReferenceListFile = "the file with individuals in MK calculation";
const char* const kReportListFile = "the file with individuals for which MK is calculated";
const char* const kCoefficientFile = "the file with inbreeding coefficients";
const std::string kReadCoefficients = "inbr.txt 1 2";

INSTANTIATE_TEST_SUITE_P(
    InstructionChecks, FileChecks,
    ::testing::Values(
        FileCheck{"MissingFolder",
                  {{7, "'nowhere/mk.txt' pop.txt"}},
                  {},
                  "",
                  29,
                  cannot_write(7, kIndividualFile, "its folder does not exist"),
                  "nowhere/mk.txt"},
        FileCheck{"FolderThatIsAFile",
                  {{7, "mk.txt 'ped.txt/pop.txt'"}},
                  {},
                  "",
                  30,
                  cannot_write(7, kPopulationFile, "a part of its folder is not a directory"),
                  "ped.txt/pop.txt"},
        FileCheck{"DirectoryAsResultFile",
                  {},
                  {{"pop.txt", kDirectory}},
                  "",
                  30,
                  cannot_write(7, kPopulationFile, "it is a directory"),
                  "pop.txt"},
        FileCheck{"DirectoryAsInbreedingOutput",
                  {},
                  {{"TVN_InbrCoef.txt", kDirectory}},
                  "",
                  30,
                  cannot_write(5, kInbreedingOutputFile, "it is a directory"),
                  "TVN_InbrCoef.txt"},
        FileCheck{"ReadOnlyResultFile",
                  {},
                  {{"mk.txt", "an older result\n"}},
                  "mk.txt",
                  9,
                  cannot_write(7, kIndividualFile, "the file does not allow writing"),
                  "mk.txt"},
        FileCheck{"FolderThatAllowsNoWriting",
                  {{7, "mk.txt 'locked/pop.txt'"}},
                  {},
                  "locked",
                  9,
                  cannot_write(7, kPopulationFile, "its folder does not allow writing"),
                  "locked/pop.txt"},
        // A link is judged by the file it leads to: into a missing folder,
        // it used to pass here and stop only after the computing.
        FileCheck{"LinkIntoAMissingFolder",
                  {},
                  {{"pop.txt", std::string(kLinkTo) + "nowhere/pop.txt"}},
                  "",
                  29,
                  cannot_write(7, kPopulationFile,
                               "its folder does not exist (it is a symbolic link to " +
                                   (fs::path("nowhere") / "pop.txt").string() + ")"),
                  "pop.txt"},
        FileCheck{"LinkToTheInbreedingOutputInALockedFolder",
                  {},
                  {{"TVN_InbrCoef.txt", std::string(kLinkTo) + "locked/inbr.txt"}},
                  "locked",
                  9,
                  cannot_write(5, kInbreedingOutputFile,
                               "its folder does not allow writing (it is a symbolic link to "
                               "locked/inbr.txt)"),
                  "TVN_InbrCoef.txt"},

        // ---- inputs, in line order, opened as their readers open them
        FileCheck{"MissingPedigree",
                  {},
                  {{"ped.txt", kRemove}},
                  "",
                  29,
                  cannot_read(1, kPedigreeFile, "it does not exist"),
                  "ped.txt",
                  11},
        FileCheck{"PedigreeInAMissingFolder",
                  {{1, "data/ped.txt"}},
                  {},
                  "",
                  29,
                  cannot_read(1, kPedigreeFile, "its folder does not exist"),
                  "data/ped.txt",
                  11},
        // A mistyped list name used to be found after the computing.
        FileCheck{"MissingReferenceList",
                  {{3, "reff.txt"}},
                  {},
                  "",
                  29,
                  cannot_read(3, kReferenceListFile, "it does not exist"),
                  "reff.txt",
                  11},
        FileCheck{"ReportListNotAllowedToBeRead",
                  {},
                  {},
                  "comp.txt",
                  9,
                  cannot_read(4, kReportListFile, "the file does not allow reading"),
                  "comp.txt",
                  11,
                  0200},
        FileCheck{"ReferenceListIsADirectory",
                  {},
                  {{"incl.txt", kDirectory}},
                  "",
                  30,
                  cannot_read(3, kReferenceListFile, "it is a directory"),
                  "incl.txt",
                  11},
        FileCheck{"ReportListThroughAFile",
                  {{4, "ped.txt/comp.txt"}},
                  {},
                  "",
                  30,
                  cannot_read(4, kReportListFile, "a part of its folder is not a directory"),
                  "ped.txt/comp.txt",
                  11},
        FileCheck{"Utf16ReportList",
                  {},
                  {{"comp.txt", std::string("\xFF\xFE"
                                            "A\0\n\0C\0\n\0",
                                            10)}},
                  "",
                  11,
                  cannot_read(4, kReportListFile,
                              "file is not plain text: it starts with a UTF-16 byte order mark; "
                              "save it as UTF-8 or ASCII text"),
                  "comp.txt",
                  11},
        FileCheck{"MissingCoefficientFile",
                  {{5, kReadCoefficients}},
                  {},
                  "",
                  29,
                  cannot_read(5, kCoefficientFile, "it does not exist"),
                  "inbr.txt",
                  11},
        FileCheck{"CoefficientFileIsADirectory",
                  {{5, kReadCoefficients}},
                  {{"inbr.txt", kDirectory}},
                  "",
                  30,
                  cannot_read(5, kCoefficientFile, "it is a directory"),
                  "inbr.txt",
                  11},
        FileCheck{"BinaryCoefficientFile",
                  {{5, kReadCoefficients}},
                  {{"inbr.txt", std::string("A\0 0\n", 5)}},
                  "",
                  11,
                  cannot_read(5, kCoefficientFile,
                              "file is not plain text: line 1 holds a NUL byte, as text in UTF-16 "
                              "without a byte order mark and compressed or other binary data "
                              "do; save it as UTF-8 or ASCII text"),
                  "inbr.txt",
                  11},
        // The first fault in line order is the one named.
        FileCheck{"FirstFaultInLineOrder",
                  {{5, kReadCoefficients}},
                  {{"comp.txt", kDirectory}, {"incl.txt", kRemove}},
                  "",
                  29,
                  cannot_read(3, kReferenceListFile, "it does not exist"),
                  "incl.txt",
                  11},
        // Every result file is checked before any input.
        FileCheck{"ResultFileBeforeInput",
                  {},
                  {{"ped.txt", kRemove}, {"pop.txt", kDirectory}},
                  "",
                  30,
                  cannot_write(7, kPopulationFile, "it is a directory"),
                  "pop.txt"},

        // Read coefficients: TVN_InbrCoef.txt is not written, so a folder of
        // that name is no fault.
        FileCheck{"InbreedingOutputNotWrittenWhenRead",
                  {{5, "inbr.txt 1 2"}},
                  {{"TVN_InbrCoef.txt", kDirectory}, {"inbr.txt", kCoefficients}},
                  "",
                  0,
                  "",
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvalen::testing
