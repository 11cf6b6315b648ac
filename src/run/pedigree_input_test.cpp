#include "run/pedigree_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "records/channel.h"
#include "testing/files.h"
#include "testing/fixed_width.h"
#include "testing/log_lines.h"
#include "testing/scratch_folder.h"
#include "testing/test_settings.h"

namespace torvalen {
namespace {

using testing::count_line;
using testing::file_line;
using testing::id25;
using testing::pedigree_settings;
using testing::read_file;
using testing::ScratchFolder;

constexpr std::string_view kRecords = " Number of individuals with a record in the pedigree file: ";
constexpr std::string_view kNoRecord = " Number of parents without a record in the pedigree file: ";
constexpr std::string_view kNewNumber = " New number of individuals in pedigree: ";

// A warning line with a short ID: text, ID, " in record ", 12 columns.
std::string warning(std::string_view text, std::string_view id, int32_t record) {
  std::string line = " " + std::string(text) + std::string(id) + " in record ";
  const std::string digits = std::to_string(record);
  return line + std::string(12 - digits.size(), ' ') + digits + "\r\n";
}
std::string duplicate(std::string_view id, int32_t record) {
  return warning(" Duplicate ID in pedigree file. Check ", id, record);
}
std::string sire_missing(std::string_view id, int32_t record) {
  return warning(" Sire ID not in pedigree file. Check ", id, record);
}
std::string dam_missing(std::string_view id, int32_t record) {
  return warning(" Dam ID not in pedigree file. Check ", id, record);
}
std::string selfed(std::string_view id, int32_t record) {
  return warning(" Sire and dam are the same individual. Check ", id, record);
}
// An individual whose ID reads as an unknown parent: the label and a
// short ID share one record.
std::string coded_unknown(std::string_view id) {
  return "  ID coded as unknown parent; its offspring are not linked to it. Check " +
         std::string(id) + "\r\n";
}
// The line that counts the individuals whose sire and dam are one, when
// there are any.
std::string selfed_count(int32_t individuals) {
  return individuals == 0
             ? ""
             : count_line(" Individuals whose sire and dam are the same individual: ", individuals);
}
// The two count lines that close the log of the pedigree phase.
std::string counts(int32_t no_record, int32_t n) {
  return count_line(kNoRecord, no_record) + count_line(kNewNumber, n);
}

// --- field count -------------------------------------------------------

TEST(GetNumberFieldsInRecord, CountsValuesOfTheFirstRecordAndLeavesItToBeRead) {
  struct Case {
    std::string first_line;
    int32_t fields;
  };
  const Case cases[] = {
      {"A B C", 3},
      {"A, B", 2},
      {"A B C   \r", 3},
      {"  A   B  ", 2},
      // Empty cells count, a trailing TAB does not, quotes are honoured.
      {"A,,B", 3},
      {"A,,", 3},
      {"A,B,C,", 4},
      {"A\tB\t", 2},
      {"'A B' C", 2},
      {"\"DE,25\" 0 0", 3},
      {"", 0},
      {" \t ", 0},
      {"A/B C", 2},  // a slash inside a value belongs to it
      {"A /B C", 1},
      {"\xEF\xBB\xBF"
       "A B C",
       3},  // a byte order mark is no part of the record
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    const std::string file = folder.write("ped.txt", c.first_line + "\nX Y Z W V\n");
    InputChannel channel(unit::kInput, file);
    EXPECT_EQ(GETNUMBERFIELDSINRECORD(channel), c.fields) << "first line: " << c.first_line;
    std::string_view record;
    ASSERT_TRUE(channel.next_record(record));
    EXPECT_EQ(record, std::string_view(c.first_line)
                          .substr(c.first_line.rfind('\xBF') + 1, c.first_line.find('\r')))
        << "the channel is still at its first record";
  }
}

TEST(GetNumberFieldsInRecord, EmptyFileGivesNoField) {
  ScratchFolder folder;
  InputChannel channel(unit::kInput, folder.write("ped.txt", ""));
  EXPECT_EQ(GETNUMBERFIELDSINRECORD(channel), 0);
}

TEST(GetNumberFieldsInRecord, CountsEveryFieldOfALongFirstRecord) {
  ScratchFolder folder;
  // 600 fields of "A " fill 1200 characters: every one counts, as every one
  // is read.
  std::string line;
  for (int i = 0; i < 600; ++i) line += "A ";
  InputChannel channel(unit::kInput, folder.write("ped.txt", line + "\n"));
  EXPECT_EQ(GETNUMBERFIELDSINRECORD(channel), 600);
}

// --- capacity ----------------------------------------------------------

TEST(PedigreeCapacity, IsTheCountTimesOnePointOneInSinglePrecisionTruncated) {
  const std::pair<int32_t, int32_t> cases[] = {
      {0, 0},     {1, 1},       {9, 9},        {10, 11},
      {100, 110}, {1000, 1100}, {9999, 10998}, {1000000, 1100000}};
  for (const auto& [records, capacity] : cases) {
    EXPECT_EQ(pedigree_capacity(records), capacity) << records << " records";
  }
}

// --- unknown parents ---------------------------------------------------

TEST(RealParent, SingleCodeComparesWithoutTrailingBlanks) {
  Settings settings;
  settings.UNKNOWNMODE = 1;
  settings.UNKNOWNCODE = id25("0");
  EXPECT_FALSE(REALPARENT(settings, id25("0")));
  EXPECT_TRUE(REALPARENT(settings, id25("00")));
  EXPECT_TRUE(REALPARENT(settings, id25(" 0")));  // leading blanks count
  settings.UNKNOWNCODE = id25("Unknown");
  EXPECT_FALSE(REALPARENT(settings, id25("Unknown")));
  EXPECT_TRUE(REALPARENT(settings, id25("unknown")));  // so does letter case
}

TEST(RealParent, MarkerAtAPositionCountedFromEitherSide) {
  struct Case {
    bool left;
    int32_t position;
    std::string id;
    bool real;
  };
  const Case cases[] = {
      {true, 3, "XXG123", false},
      {true, 3, "XX123", true},
      {true, 3, "  XXG1", false},  // moved to the left first
      {true, 5, "ABG", true},      // beyond the ID's text: a blank
      {true, 25, "ABCDEFGHIJKLMNOPQRSTUVWXG", false},
      {false, 1, "ABCG", false},
      {false, 1, "ABGC", true},
      {false, 2, "ABGC", false},
      {false, 4, "GBC", true},
      {false, 25, "GBCDEFGHIJKLMNOPQRSTUVWXY", false},
  };
  Settings settings;
  settings.UNKNOWNMODE = 2;
  settings.MARKER = "G";
  for (const Case& c : cases) {
    settings.LEFTSIDE = c.left;
    settings.MARKERPOS = c.position;
    EXPECT_EQ(REALPARENT(settings, id25(c.id)), c.real)
        << c.id << " position " << c.position << (c.left ? " left" : " right");
  }
}

// Positions count the characters of UTF-8 text, and bytes of an ID that is
// not UTF-8; a marker of several bytes is matched whole.
TEST(RealParent, PositionsCountCharacters) {
  struct Case {
    std::string marker;
    bool left;
    int32_t position;
    std::string id;
    bool real;
  };
  const std::string section = "\xC2\xA7";   // §
  const std::string micro = "\xC2\xB5";     // µ: the same first byte as §
  const std::string a_umlaut = "\xC3\x84";  // Ä
  const Case cases[] = {
      {section, true, 1, section + "1", false},
      {section, true, 1, micro + "SIRE", true},
      {section, false, 1, "AB" + section, false},
      {section, false, 2, "A" + section + "B", false},
      {section, false, 2, "A" + micro + "B", true},
      {section, true, 1, "S1", true},  // an ASCII ID never holds it
      {"X", true, 2, a_umlaut + "X", false},
      {"X", true, 2, a_umlaut + "Y", true},
      {"X", true, 3, a_umlaut + a_umlaut + "X", false},
      {"X", false, 3, "X" + a_umlaut + a_umlaut, false},
      {"X", false, 4, "X" + a_umlaut + a_umlaut, true},  // beyond the text: a blank
      {"X", true, 2, "\xE4X", false},                    // Latin-1 ä: one byte
      {"X", false, 2, "X\xE4", false},
  };
  Settings settings;
  settings.UNKNOWNMODE = 2;
  for (const Case& c : cases) {
    settings.MARKER = c.marker;
    settings.LEFTSIDE = c.left;
    settings.MARKERPOS = c.position;
    EXPECT_EQ(REALPARENT(settings, id25(c.id)), c.real)
        << c.id << " position " << c.position << (c.left ? " left" : " right");
  }
}

// --- the three passes --------------------------------------------------

// What the pedigree phase leaves: the pedigree, the log and the console.
struct ReadResult {
  Pedigree pedigree;
  std::string log;
  std::string console;
};

ReadResult read(const ScratchFolder& folder, const std::string& file,
                const Settings& settings = pedigree_settings()) {
  ReadResult result;
  result.pedigree.IDTABLE = TABLECHAR_T(25);
  const std::string log_file = folder.path("log.txt");
  {
    OutputChannel log(unit::kLog, log_file);
    ::testing::internal::CaptureStdout();
    read_pedigree(settings, file, result.pedigree, log);
    result.console = ::testing::internal::GetCapturedStdout();
  }
  result.log = read_file(log_file);
  return result;
}

// A record the counting pass skips, with the line it is logged with.
struct Skipped {
  std::string_view text;
  long line;
};
constexpr std::string_view kTooFew = " Too few values; record skipped. Check ";
constexpr std::string_view kNoId = " No ID; record skipped. Check ";

// One pedigree file with the table, counts, PED rows and log it must give.
struct PedigreeCase {
  const char* name;
  std::string file;
  std::string log;  // between the record count and the closing counts
  int32_t records, NREC, NPARENTNOREC;
  std::vector<Parents> PED;  // rows 1..N
  Settings (*settings)() = pedigree_settings;
  std::vector<Skipped> skipped = {};  // logged before the record count
  int32_t selfed = 0;                 // counted after the closing counts
};

void PrintTo(const PedigreeCase& c, std::ostream* os) { *os << c.name; }

Settings marker_left_3() {
  Settings settings = pedigree_settings();
  settings.UNKNOWNMODE = 2;
  settings.MARKER = "G";
  settings.MARKERPOS = 3;
  settings.LEFTSIDE = true;
  return settings;
}
Settings marker_right_1() {
  Settings settings = marker_left_3();
  settings.MARKERPOS = 1;
  settings.LEFTSIDE = false;
  return settings;
}

const PedigreeCase kPedigreeCases[] = {
    {"renumbering example, CR LF and a blank line",
     "A G H\r\nB A K\r\n\r\nG 0 0\r\nH 0 0\r\n",
     dam_missing("K", 2),
     4,
     4,
     1,
     {{3, 4}, {1, 5}, {0, 0}, {0, 0}, {0, 0}}},
    {"duplicates: known parents overwrite, unknown ones leave the earlier",
     "A S1 D1\nB 0 0\nA S2 0\nA 0 X\n",
     duplicate("A", 3) + duplicate("A", 4) + sire_missing("S1", 1) + dam_missing("D1", 1) +
         sire_missing("S2", 3) + dam_missing("X", 4),
     4,
     2,
     4,
     {{5, 6}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    {"parents recorded after offspring; a parent without record logged once",
     "C A P\nD A P\nA 0 0\n",
     dam_missing("P", 1),
     3,
     3,
     1,
     {{3, 4}, {3, 4}, {0, 0}, {0, 0}}},
    {"more parents without a record than spare rows",
     "A P1 Q1\nB P2 Q2\nC P3 Q3\n",
     sire_missing("P1", 1) + dam_missing("Q1", 1) + sire_missing("P2", 2) + dam_missing("Q2", 2) +
         sire_missing("P3", 3) + dam_missing("Q3", 3),
     3,
     3,
     6,
     {{4, 5}, {6, 7}, {8, 9}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    // Entered as any individual, but where it stands as a parent it reads as
    // unknown: logged at its first record, once.
    {"an individual named like the unknown code is entered and logged",
     "0 A 0\nA 0 0\nB 0 0\nC 0 A\n0 A B\n",
     coded_unknown("0") + duplicate("0", 5),
     5,
     4,
     0,
     {{2, 3}, {0, 0}, {0, 0}, {0, 2}}},
    {"an individual carrying the marker is logged once and linked to no offspring",
     "XXG1 XXG8 XXG9\nA XXG1 XXG7\nXXG1 XXG8 XXG9\n",
     coded_unknown("XXG1") + duplicate("XXG1", 3),
     3,
     2,
     0,
     {{0, 0}, {0, 0}},
     marker_left_3},
    {"marker counted from the left",
     "A XXG123 XX123\nB '  XXG1' XXG9\n",
     dam_missing("XX123", 1),
     2,
     2,
     1,
     {{0, 3}, {0, 0}, {0, 0}},
     marker_left_3},
    {"marker counted from the right",
     "A S1G D1\nB S2 D2G\n",
     dam_missing("D1", 1) + sire_missing("S2", 2),
     2,
     2,
     2,
     {{0, 3}, {4, 0}, {0, 0}, {0, 0}},
     marker_right_1},
    // One record is one entry: nothing is taken from a neighbouring line.
    {"records ending in a comma are read one by one",
     "A,0,0,\nB,0,0,\nC,A,0,\nD,C,0,\n",
     "",
     4,
     4,
     0,
     {{0, 0}, {0, 0}, {1, 0}, {3, 0}}},
    {"an empty cell is an unknown parent, not the parent of the record before",
     "S 0 0\nT 0 0\nA S 0\nB T 0\nC,,0\n",
     "",
     5,
     5,
     0,
     {{0, 0}, {0, 0}, {1, 0}, {2, 0}, {0, 0}}},
    {"an empty cell in the first record is an unknown parent",
     "X,,0,E\nY S 0\n",
     sire_missing("S", 2),
     2,
     2,
     1,
     {{0, 0}, {3, 0}, {0, 0}}},
    {"empty cells are unknown parents under a marker too",
     "A,,\nB A,\nC,,XXG1\n",
     "",
     3,
     3,
     0,
     {{0, 0}, {1, 0}, {0, 0}},
     marker_left_3},
    {"an optional last column missing on one line",
     "A 0 0 1990\nB 0 0\nC A B 1991\n",
     "",
     3,
     3,
     0,
     {{0, 0}, {0, 0}, {1, 2}}},
    // A slash inside a value belongs to it, quoted or not; one at the end of
    // a value (D/) ends the record after it, one after a blank cuts it short.
    {"a slash after a blank cuts the values after it: too few; inside a value it is part of the ID",
     "S 0 0\nD 0 0\nNL/123 S D\n'NL/124' S 0\nC NL/123 D/\nB /S 0\n",
     "",
     5,
     5,
     0,
     {{0, 0}, {0, 0}, {1, 2}, {1, 0}, {3, 2}},
     pedigree_settings,
     {{kTooFew, 6}}},
    // D/1, D/2 and D/3 are three dams, none of them D; a slash at the end of
    // a value and before nothing, or after a blank, is no part of a value.
    {"a slash inside a value makes an ID of its own",
     "S 0 0\nA S D/1\nB S D/2\nC S 'D/3'\nE S 0/\nF S 0 /x\nG,S/1/2,0\n",
     dam_missing("D/1", 2) + dam_missing("D/2", 3) + dam_missing("D/3", 4) +
         sire_missing("S/1/2", 7),
     7,
     7,
     4,
     {{0, 0}, {1, 8}, {1, 9}, {1, 10}, {1, 0}, {1, 0}, {11, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    // Each record that leaves sire and dam one individual: B's second
    // record sets the dam its first record's sire; A's second record sets
    // no parent and is not logged.
    {"selfing is logged at the record that sets it",
     "S 0 0\nA S S\nB S 0\nB 0 S\nC S 0\nA 0 0\n",
     duplicate("B", 4) + duplicate("A", 6) + selfed("A", 2) + selfed("B", 4),
     6,
     4,
     0,
     {{0, 0}, {1, 1}, {1, 1}, {1, 0}},
     pedigree_settings,
     {},
     2},
    {"skipped records are not numbered",
     "A 0 0\nB A\n,A,0\n\n  \nC A P\n'' 0 0\nD 0 Q\n",
     dam_missing("P", 2) + dam_missing("Q", 3),
     3,
     3,
     2,
     {{0, 0}, {1, 4}, {0, 5}, {0, 0}, {0, 0}},
     pedigree_settings,
     {{kTooFew, 2}, {kNoId, 3}, {kNoId, 7}}},
    {"a byte order mark before the first ID",
     "\xEF\xBB\xBF"
     "A 0 0\nB A 0\n",
     "",
     2,
     2,
     0,
     {{0, 0}, {1, 0}}},
    {"quoted values with commas and blanks in the first record",
     "\"DE,25\" 0 0\nB \"DE,25\" 0\n",
     "",
     2,
     2,
     0,
     {{0, 0}, {1, 0}}},
};

// Runs the pedigree phase on one case of the table.
class PedigreeInputTest : public ::testing::TestWithParam<PedigreeCase> {};

TEST_P(PedigreeInputTest, FillsTableCountsPedAndLog) {
  const PedigreeCase& c = GetParam();
  ScratchFolder folder;
  const std::string file = folder.write("ped.txt", c.file);
  const ReadResult result = read(folder, file, c.settings());
  const Pedigree& pedigree = result.pedigree;
  const int32_t N = c.NREC + c.NPARENTNOREC;

  std::string skipped;
  for (const Skipped& skip : c.skipped) {
    skipped += file_line(skip.text, file, static_cast<int32_t>(skip.line));
  }
  EXPECT_EQ(result.log, skipped + count_line(kRecords, c.records) + c.log +
                            counts(c.NPARENTNOREC, N) + selfed_count(c.selfed));
  EXPECT_EQ(pedigree.NREC, c.NREC);
  EXPECT_EQ(pedigree.NPARENTNOREC, c.NPARENTNOREC);
  EXPECT_EQ(pedigree.N, N);
  EXPECT_EQ(pedigree.IDTABLE.GETFILLED(), N);
  EXPECT_EQ(pedigree.CAP, pedigree_capacity(c.records));

  // Every individual has its row even when N exceeds CAP; IPED is left to
  // the renumbering.
  const size_t rows = static_cast<size_t>(std::max(pedigree.CAP, N)) + 1;
  ASSERT_EQ(pedigree.PED.size(), rows);
  std::vector<Parents> expected_ped(rows, Parents{0, 0});
  std::copy(c.PED.begin(), c.PED.end(), expected_ped.begin() + 1);
  EXPECT_EQ(pedigree.PED, expected_ped);
  EXPECT_TRUE(pedigree.IPED.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PedigreeInputTest, ::testing::ValuesIn(kPedigreeCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(PedigreeInput, OldNumbersAreRecordsInFileOrderThenParentsAsFirstSeen) {
  ScratchFolder folder;
  const ReadResult result = read(folder, folder.write("ped.txt", "A G H\nB A K\nG 0 0\nH 0 0\n"));
  const char* ids[] = {"A", "B", "G", "H", "K"};
  for (int32_t old_number = 1; old_number <= 5; ++old_number) {
    EXPECT_EQ(result.pedigree.IDTABLE.GET(old_number), id25(ids[old_number - 1]));
  }
}

TEST(PedigreeInput, WritesBothProgressLinesToTheConsole) {
  ScratchFolder folder;
  const ReadResult result = read(folder, folder.write("ped.txt", "A 0 0\n"));
  EXPECT_EQ(result.console,
            "  Reading & storing individuals from pedigree ...\r\n"
            "  Reading & storing parents from pedigree ...\r\n");
}

TEST(PedigreeInput, CountLinesAndWarningsHaveTheirExactLayout) {
  ScratchFolder folder;
  // A 19-character duplicate ID leaves fewer than 12 columns for the number.
  const std::string long_id = "ABCDEFGHIJKLMNOPQRS";
  const ReadResult result =
      read(folder, folder.write("ped.txt", long_id + " 0 0\n" + long_id + " 0 K\n"));
  EXPECT_EQ(result.log,
            "  Number of individuals with a record in the pedigree file:            2\r\n"
            "  Duplicate ID in pedigree file. Check ABCDEFGHIJKLMNOPQRS in record \r\n"
            "           2\r\n"
            "  Dam ID not in pedigree file. Check K in record            2\r\n"
            "  Number of parents without a record in the pedigree file:            1\r\n"
            "  New number of individuals in pedigree:            2\r\n");
}

// A record that cannot be read as values is skipped by every pass, and the
// records after it are read: warned about once, on the console and in the
// log, by the counting pass.
TEST(PedigreeInput, UnreadableRecordsAreSkippedByEveryPassAndReportedOnce) {
  ScratchFolder folder;
  const std::string file = folder.write(
      "ped.txt", "A 0 0\n'tZand A 0\nB A 0\n0*x 0 0\n" + std::string(2049, 'x') + " 0 0\nC B 0\n");
  const ReadResult result = read(folder, file);

  std::string warnings;
  for (const int32_t line : {2, 4, 5}) {
    warnings += file_line(" Unreadable record skipped. Check ", file, line);
  }
  EXPECT_EQ(result.log, warnings + count_line(kRecords, 3) + counts(0, 3));
  EXPECT_EQ(result.console, warnings +
                                "  Reading & storing individuals from pedigree ...\r\n"
                                "  Reading & storing parents from pedigree ...\r\n");
  EXPECT_EQ(result.pedigree.IDTABLE.GETFILLED(), 3);
  EXPECT_EQ(result.pedigree.PED[3], (Parents{2, 0}));  // C, after them all, has its sire B
}

// The passes read records ahead of their use; an empty cell stays an
// unknown parent over many more records than are read ahead at a time, and
// the last record's duplicate still overwrites.
TEST(PedigreeInput, EmptyCellsStayEmptyThroughALongFile) {
  std::string file = "S 0 0\nD 0 0\n";
  std::vector<Parents> expected(44, Parents{0, 0});  // rows 0..43
  for (int32_t i = 1; i <= 40; ++i) {
    const std::string id = "A" + std::to_string(i);
    int32_t sire = 0;
    if (i % 7 == 1) {
      file += id + " S D\n";
      sire = 1;
    } else if (i % 7 == 4) {
      file += id + " D D\n";
      sire = 2;
    } else {
      file += id + ",,D\n";  // no sire
    }
    expected[static_cast<size_t>(i) + 2] = {sire, 2};
  }
  file += "A5 P9 0\n";  // record 43: P9 gets old number 43, the dam stays D
  expected[7] = {43, 2};

  ScratchFolder folder;
  const ReadResult result = read(folder, folder.write("ped.txt", file));
  std::string selfing;  // the records of sire and dam D
  for (int32_t i = 4; i <= 40; i += 7) selfing += selfed("A" + std::to_string(i), i + 2);
  EXPECT_EQ(result.log, count_line(kRecords, 43) + duplicate("A5", 43) + selfing +
                            sire_missing("P9", 43) + counts(1, 43) + selfed_count(6));
  const size_t rows = static_cast<size_t>(pedigree_capacity(43)) + 1;
  ASSERT_GE(result.pedigree.PED.size(), expected.size());
  expected.resize(rows, Parents{0, 0});
  EXPECT_EQ(result.pedigree.PED, expected);
}

TEST(PedigreeInputDeathTest, FieldNumbersOutsideTheFirstRecordStopNamingLineTwo) {
  struct Case {
    const char* file;
    int32_t animal, sire, dam;
  };
  const Case cases[] = {
      {"A B C\n", 0, 2, 3}, {"A B C\n", 1, 2, 4}, {"A B C\n", 1, -1, 3}, {"", 1, 2, 3}};
  for (const Case& c : cases) {
    ScratchFolder folder;
    const std::string file = folder.write("ped.txt", c.file);
    Settings settings = pedigree_settings();
    settings.IFIELDANIM = c.animal;
    settings.IFIELDSIRE = c.sire;
    settings.IFIELDDAM = c.dam;
    // Without capturing the console: the stop comes before any progress
    // line, and a capture left open by the stop would leave its file behind.
    const auto read_stopping = [&] {
      Pedigree pedigree;
      pedigree.IDTABLE = TABLECHAR_T(25);
      OutputChannel log(unit::kLog, folder.path("log.txt"));
      read_pedigree(settings, file, pedigree, log);
    };
    EXPECT_EXIT(read_stopping(), ::testing::ExitedWithCode(4), "instruction line 2")
        << c.animal << " " << c.sire << " " << c.dam;
    EXPECT_EQ(read_file(folder.path("log.txt")), "") << "stopped before the counting pass";
  }
}

}  // namespace
}  // namespace torvalen
