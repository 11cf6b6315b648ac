// The instruction file read into the settings: comment handling, the
// whole-line and free-form lines, and the keyword lines 5 and 6.
#include "run/instructions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testing/files.h"
#include "testing/fixed_width.h"
#include "testing/scratch_folder.h"

namespace torvalen {
namespace {

using testing::padded;
using testing::ScratchFolder;
using testing::write_file;

// Reads the instruction file `content` into fresh settings.
Settings read_instruction_file(const std::string& content) {
  ScratchFolder dir;
  write_file(dir.path("in.txt"), content);
  Settings settings;
  settings.INSTRFILE = padded(dir.path("in.txt"), 100);
  READINSTRUCTIONS(settings);
  return settings;
}

// Reads the nine lines of a file whose lines are the defaults below, with
// line `number` (1..9) replaced by `line`.
Settings read_with_line(int number, const std::string& line) {
  std::string lines[9] = {"ped.txt",  "1 2 3",          "incl.txt", "comp.txt", "!calculate",
                          "single 0", "mk.txt pop.txt", "4",        "run.log"};
  lines[number - 1] = line;
  std::string content;
  for (const std::string& l : lines) content += l + "\n";
  return read_instruction_file(content);
}

struct LineCase {
  const char* name;
  int number;
  std::string line;
  std::function<void(const Settings&)> check;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class InstructionLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(InstructionLines, SetTheSettings) {
  const LineCase& c = GetParam();
  c.check(read_with_line(c.number, c.line));
}

const std::string kNul1 = std::string(1, '\0');

INSTANTIATE_TEST_SUITE_P(
    Instructions, InstructionLines,
    ::testing::Values(
        LineCase{"CommentCutsTheName", 1, "ped.txt !# the pedigree",
                 [](const Settings& s) { EXPECT_EQ(s.PEDFILE, padded("ped.txt ", 100)); }},
        LineCase{
            "LoneExclamationIsText", 1, "ped.txt ! the pedigree",
            [](const Settings& s) { EXPECT_EQ(s.PEDFILE, padded("ped.txt ! the pedigree", 100)); }},
        LineCase{"LeadingBlanksStay", 1, "  ped.txt",
                 [](const Settings& s) { EXPECT_EQ(s.PEDFILE, padded("  ped.txt", 100)); }},
        LineCase{"FieldsAndExtraValues", 2, "4,5 6 7",
                 [](const Settings& s) {
                   EXPECT_EQ(s.IFIELDANIM, 4);
                   EXPECT_EQ(s.IFIELDSIRE, 5);
                   EXPECT_EQ(s.IFIELDDAM, 6);
                 }},
        LineCase{"CalculateInAnyCase", 5, "!CALCULATE",
                 [](const Settings& s) {
                   EXPECT_TRUE(s.CALCINBR);
                   EXPECT_EQ(s.INBRFILE, std::string(100, ' '));
                   EXPECT_EQ(s.IFIELDIDINBR, 0);
                 }},
        LineCase{"CalculateWithValuesIsAFileName", 5, "!calculate 1 2",
                 [](const Settings& s) {
                   EXPECT_FALSE(s.CALCINBR);
                   EXPECT_EQ(s.INBRFILE, padded("!calculate", 100));
                   EXPECT_EQ(s.IFIELDIDINBR, 1);
                   EXPECT_EQ(s.IFIELDINBR, 2);
                 }},
        LineCase{"InbreedingFileKeepsItsCase", 5, "Inbr.txt 1 2",
                 [](const Settings& s) {
                   EXPECT_FALSE(s.CALCINBR);
                   EXPECT_EQ(s.INBRFILE, padded("Inbr.txt", 100));
                 }},
        LineCase{"SingleInCapitals", 6, "SINGLE 0",
                 [](const Settings& s) {
                   EXPECT_EQ(s.UNKNOWNMODE, 1);
                   EXPECT_EQ(s.UNKNOWNCODE, padded("0", 25));
                   EXPECT_EQ(s.MARKER, kNul1);  // never reached in mode 1
                 }},
        LineCase{"SingleCodeKeepsItsCase", 6, "Single Unknown",
                 [](const Settings& s) { EXPECT_EQ(s.UNKNOWNCODE, padded("Unknown", 25)); }},
        LineCase{"MultipleFromTheLeft", 6, "multiple X LEFT 2",
                 [](const Settings& s) {
                   EXPECT_EQ(s.UNKNOWNMODE, 2);
                   EXPECT_EQ(s.MARKER, "X");
                   EXPECT_TRUE(s.LEFTSIDE);
                   EXPECT_EQ(s.MARKERPOS, 2);
                   EXPECT_EQ(s.UNKNOWNCODE, std::string(25, '\0'));
                 }},
        LineCase{"AnyOtherSideIsRight", 6, "multiple X up 2",
                 [](const Settings& s) {
                   EXPECT_EQ(s.UNKNOWNMODE, 2);
                   EXPECT_FALSE(s.LEFTSIDE);
                 }},
        LineCase{"NullSideIsRight", 6, "multiple X,,3",
                 [](const Settings& s) {
                   EXPECT_EQ(s.MARKER, "X");
                   EXPECT_FALSE(s.LEFTSIDE);
                   EXPECT_EQ(s.MARKERPOS, 3);
                 }},
        LineCase{"KeywordCutToEight", 6, "multiples # left 3",
                 [](const Settings& s) {
                   EXPECT_EQ(s.UNKNOWNMODE, 2);
                   EXPECT_EQ(s.MARKER, "#");
                 }},
        LineCase{"NeitherKeyword", 6, "singles 0",
                 [](const Settings& s) {
                   EXPECT_EQ(s.UNKNOWNMODE, 0);
                   EXPECT_EQ(s.UNKNOWNCODE, std::string(25, '\0'));
                 }},
        LineCase{"NullKeyword", 6, ", single 0",
                 [](const Settings& s) { EXPECT_EQ(s.UNKNOWNMODE, 0); }},
        LineCase{"SlashKeyword", 6, "/single 0",
                 [](const Settings& s) { EXPECT_EQ(s.UNKNOWNMODE, 0); }},
        LineCase{"QuotedResultNames", 7, "'out/mk.txt' \"out/pop.txt\"",
                 [](const Settings& s) {
                   EXPECT_EQ(s.MKFILE, padded("out/mk.txt", 100));
                   EXPECT_EQ(s.MKPOPFILE, padded("out/pop.txt", 100));
                 }},
        LineCase{"SlashLeavesSecondNameUnset", 7, "out/mk.txt out/pop.txt",
                 [](const Settings& s) {
                   EXPECT_EQ(s.MKFILE, padded("out", 100));
                   EXPECT_EQ(s.MKPOPFILE, std::string(100, '\0'));
                 }},
        LineCase{"ExtraWordNeverRead", 8, "4 quantiles",
                 [](const Settings& s) { EXPECT_EQ(s.NQUANT, 4); }},

        // ---- names: trailing blanks and TABs are no part of them, and a
        // name of 100 characters fits
        LineCase{"TrailingTabsAndBlanksCut", 1, "ped.txt \t \t",
                 [](const Settings& s) { EXPECT_EQ(s.PEDFILE, padded("ped.txt", 100)); }},
        LineCase{"InnerTabStays", 9, "run\t.log\t!# log",
                 [](const Settings& s) { EXPECT_EQ(s.LOGFILE, padded("run\t.log", 100)); }},
        LineCase{"HundredCharacterName", 3, "  " + std::string(98, 'i') + " \t",
                 [](const Settings& s) { EXPECT_EQ(s.INCLFILE, "  " + std::string(98, 'i')); }},
        LineCase{"HundredCharacterResultNames", 7,
                 std::string(100, 'm') + " '" + std::string(100, 'p') + "   '",
                 [](const Settings& s) {
                   EXPECT_EQ(s.MKFILE, std::string(100, 'm'));
                   EXPECT_EQ(s.MKPOPFILE, std::string(100, 'p'));
                 }},
        // Lines 5 and 7 are read from the whole record, so that a name is
        // measured whole: a value beyond the 200 characters of a line counts.
        LineCase{"ResultNameBeyondColumn200", 7, "mk.txt" + std::string(200, ' ') + "pop.txt",
                 [](const Settings& s) { EXPECT_EQ(s.MKPOPFILE, padded("pop.txt", 100)); }},

        // ---- a line is its first 200 characters; "!#" is looked for in the
        // whole record first, so a comment from column 200 on leaves no "!"
        LineCase{"LineCutAt200Characters", 8, std::string(199, ' ') + "12",
                 [](const Settings& s) { EXPECT_EQ(s.NQUANT, 1); }},
        LineCase{"CalculateWithCommentAtColumn200", 5,
                 "!calculate" + std::string(189, ' ') + "!# computed",
                 [](const Settings& s) { EXPECT_TRUE(s.CALCINBR); }}),
    [](const auto& info) { return std::string(info.param.name); });

// What the reads of lines 5 and 7 found about slashes: the value an unquoted
// slash cut, from its start to the next blank or comma, which the checks
// after the log header stop on. A slash beyond the values read is never met.
TEST(Instructions, KeepTheValueAnUnquotedSlashCut) {
  struct Case {
    int number;
    const char* line;
    const char* found;
  };
  const Case cases[] = {
      {7, "mk.txt pop.txt", ""},
      {7, "mk.txt res2/pop.txt", "res2/pop.txt"},  // would write pop to "res2"
      {7, "res/mk.txt pop.txt", "res/mk.txt"},
      {7, "mk.txt pop.txt/x", "pop.txt/x"},       // the last value read, cut all the same
      {7, "/abs/mk.txt pop.txt", "/abs/mk.txt"},  // a slash where a value starts
      {7, "'out/mk.txt' \"out/pop.txt\"", ""},
      {7, "'it''s/x' b/c,d", "b/c"},      // a doubled quote stays inside
      {7, "mk.txt pop.txt extra/x", ""},  // beyond the values read
      {7, ",,x/y", ""},                   // the two null values were the ones read
      {7, "mk.txt\tres/pop.txt", "res/pop.txt"},
      {5, "inbr.txt 1/2", "1/2"},
      {5, "inbr.txt,1,2", ""},
      {5, "inbr.txt,,3/4", "3/4"},
      {5, "inbr.txt 2*1 x/y", ""},  // the repeat fills both field numbers
      {5, "inbr.txt 1 1 x/y", ""},
  };
  for (const Case& c : cases) {
    const Settings s = read_with_line(c.number, c.line);
    EXPECT_EQ(c.number == 5 ? s.slash_cut_line5 : s.slash_cut_line7, c.found) << c.line;
  }
}

// Records that begin with "!#" are no instruction lines; one with blanks
// before "!#" is a blank line, and so is each line missing at the end.
TEST(Instructions, CommentRecordsDoNotCountAndMissingLinesAreBlank) {
  const Settings s = read_instruction_file(
      "!# first\n!#second\nped.txt\n!# fields\n1 2 3\n   !# blank line\ncomp.txt\n"
      "!calculate\nsingle 0\nmk.txt pop.txt\n4\n");
  EXPECT_EQ(s.PEDFILE, padded("ped.txt", 100));
  EXPECT_EQ(s.IFIELDDAM, 3);
  EXPECT_EQ(s.INCLFILE, std::string(100, ' '));
  EXPECT_EQ(s.COMPFILE, padded("comp.txt", 100));
  EXPECT_EQ(s.NQUANT, 4);
  EXPECT_EQ(s.LOGFILE, std::string(100, ' '));
}

TEST(Instructions, MakeLowerTouchesOnlyCapitals) {
  std::string line = "AbZ@[`{\xC4\xE4 ";
  MAKELOWER(line);
  EXPECT_EQ(line, "abz@[`{\xC4\xE4 ");
}

}  // namespace
}  // namespace torvalen
