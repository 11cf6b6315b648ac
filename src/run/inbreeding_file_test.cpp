#include "run/inbreeding_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "records/channel.h"
#include "testing/files.h"
#include "testing/fixed_width.h"
#include "testing/log_lines.h"
#include "testing/scratch_folder.h"
#include "testing/test_pedigrees.h"

namespace torvalen {
namespace {

using testing::file_line;
using testing::padded;
using testing::pedigree_of;
using testing::read_file;
using testing::ScratchFolder;

constexpr std::string_view kNotInPedigree =
    "  Individual in inbreeding file does not exist in pedigree. Check ";

// The count of the individuals with both parents known that the file
// leaves out, which closes the log of a file that does not name all three.
std::string no_coefficient(int32_t individuals) {
  return testing::count_line(" Individuals with known parents and no coefficient (F = 0): ",
                             individuals);
}

Settings inbreeding_settings(int32_t id_field, int32_t f_field) {
  Settings settings;
  settings.INSTRFILE = padded("instructions.txt", 100);
  settings.IFIELDIDINBR = id_field;
  settings.IFIELDINBR = f_field;
  return settings;
}

// A, B, C with old numbers 1, 2, 3 and new numbers 3, 1, 2, each with both
// parents known, so that the file's values stand. The parents are the
// other two: the reading takes no order of the pedigree.
Pedigree three_individuals() {
  Pedigree pedigree = pedigree_of({"A", "B", "C"}, {0, 3, 1, 2});
  pedigree.PED = {{0, 0}, {2, 3}, {3, 1}, {1, 2}};
  return pedigree;
}

std::string read_into(const Pedigree& pedigree, const std::string& file, const Settings& settings,
                      Statistics& statistics, const ScratchFolder& folder) {
  {
    OutputChannel log(unit::kLog, folder.path("log.txt"));
    read_inbreeding_file(settings, file, pedigree, statistics, log);
  }
  return read_file(folder.path("log.txt"));
}

TEST(InbreedingFile, StoresByNewNumberAndWarnsAboutUnknownIds) {
  ScratchFolder folder;
  // Coefficient first, ID second; a header whose coefficient field is never
  // read, an unknown ID twice, a repeated ID whose last value stays, extra
  // fields, and B not named at all.
  const std::string file = folder.write("inbr.txt",
                                        "F ID\n"
                                        "0.25 A\n"
                                        "0.5 X\n"
                                        "0.125 C extra fields\n"
                                        "0.5 X\n"
                                        "0.375 A\n");
  const Pedigree pedigree = three_individuals();
  Statistics statistics;
  statistics.F.assign(4, 0.9);  // every entry, F(0) included, starts again at 0.0
  const std::string log = read_into(pedigree, file, inbreeding_settings(2, 1), statistics, folder);

  EXPECT_EQ(statistics.F, (std::vector<double>{0.0, 0.0, 0.125, 0.375}));
  EXPECT_EQ(log, std::string(kNotInPedigree) + "ID\r\n" + std::string(kNotInPedigree) + "X\r\n" +
                     std::string(kNotInPedigree) + "X\r\n" +
                     "  Repeated ID in inbreeding file; the last value counts. Check A\r\n" +
                     no_coefficient(1));
  EXPECT_EQ(pedigree.IDTABLE.GETFILLED(), 3) << "lookups never add IDs";
}

TEST(InbreedingFile, ShortRecordIsSkippedAndLogged) {
  ScratchFolder folder;
  const std::string file = folder.write("inbr.txt", "A 0.1\nA\n\nB 0.25 extra\nC, 0.125\n");
  Statistics statistics;
  statistics.F.assign(4, 0.0);
  const std::string log =
      read_into(three_individuals(), file, inbreeding_settings(1, 2), statistics, folder);
  // The short record takes nothing from the next one: A keeps 0.1, B and C
  // get theirs.
  EXPECT_EQ(statistics.F, (std::vector<double>{0.0, 0.25, 0.125, 0.1}));
  EXPECT_EQ(log, file_line(" Too few values; record skipped. Check ", file, 2));
}

// A record that cannot be read is skipped and the reading goes on; a slash
// inside a value belongs to it, and one followed by a blank ends the record.
TEST(InbreedingFile, UnreadableRecordIsSkippedAndASlashInsideAValueKept) {
  ScratchFolder folder;
  const std::string file = folder.write("inbr.txt", "A 0.1\n'B 0.2\nC/1 0.3\nC 0.375/ x\n");
  Statistics statistics;
  statistics.F.assign(4, 0.0);
  std::string console;
  std::string log;
  {
    ::testing::internal::CaptureStdout();
    log = read_into(three_individuals(), file, inbreeding_settings(1, 2), statistics, folder);
    console = ::testing::internal::GetCapturedStdout();
  }
  EXPECT_EQ(statistics.F, (std::vector<double>{0.0, 0.0, 0.375, 0.1}));
  const std::string unreadable = file_line(" Unreadable record skipped. Check ", file, 2);
  EXPECT_EQ(log, unreadable + std::string(kNotInPedigree) + "C/1\r\n" + no_coefficient(1));
  EXPECT_EQ(console, unreadable + no_coefficient(1));
}

// Individuals with both parents known that the file leaves out are counted
// on the console and in the log; one with an unknown parent is not.
TEST(InbreedingFile, CountsIndividualsWithKnownParentsAndNoCoefficient) {
  struct Case {
    const char* file;
    Parents parents_of_c;  // A and B are founders
    std::string said;      // on the console and in the log
  };
  const std::string count =
      testing::count_line(" Individuals with known parents and no coefficient (F = 0): ", 1);
  const Case cases[] = {
      {"A 0\nB 0\n", {1, 2}, count},
      {"A 0\nC 0.25\n", {1, 2}, ""},
      {"A 0\nB 0\n", {1, 0}, ""},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    const std::string file = folder.write("inbr.txt", c.file);
    Pedigree pedigree = three_individuals();
    pedigree.PED = {{0, 0}, {0, 0}, {0, 0}, c.parents_of_c};
    Statistics statistics;
    statistics.F.assign(4, 0.0);
    ::testing::internal::CaptureStdout();
    const std::string log =
        read_into(pedigree, file, inbreeding_settings(1, 2), statistics, folder);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.said) << c.file;
    EXPECT_EQ(log, c.said) << c.file;
  }
}

// The relationships of the run give an individual with an unknown parent a
// self-relationship of 1: a coefficient above 0 for it is taken as 0, and
// logged and counted beyond rounding noise. One with both parents known
// keeps the file's value.
TEST(InbreedingFile, CoefficientAboveZeroWithAnUnknownParentIsTakenAsZero) {
  ScratchFolder folder;
  // A a founder, B of sire A alone, C of A and B.
  Pedigree pedigree = three_individuals();
  pedigree.PED = {{0, 0}, {0, 0}, {1, 0}, {1, 2}};
  const std::string file = folder.write("inbr.txt", "A 0.5\nB 1e-12\nC 0.25\nB 0.125\n");
  Statistics statistics;
  statistics.F.assign(4, 0.0);
  ::testing::internal::CaptureStdout();
  const std::string log = read_into(pedigree, file, inbreeding_settings(1, 2), statistics, folder);
  const std::string console = ::testing::internal::GetCapturedStdout();

  // By new number: B 1, C 2, A 3.
  EXPECT_EQ(statistics.F, (std::vector<double>{0.0, 0.0, 0.25, 0.0}));
  const std::string count =
      testing::count_line(" Coefficients above 0 with an unknown parent, taken as 0: ", 2);
  const auto taken = [](const char* id) {
    return std::string("  Coefficient of an individual with an unknown parent taken as 0. Check ") +
           id + "\r\n";
  };
  EXPECT_EQ(log, taken("A") +
                     "  Repeated ID in inbreeding file; the last value counts. Check B\r\n" +
                     taken("B") + count);
  EXPECT_EQ(console, count);
}

// The coefficient is read whole, however long, and must be a number in 0..1.
TEST(InbreedingFile, CoefficientsAreReadWhole) {
  const std::pair<const char*, double> cases[] = {
      {"2.50000000000000000000000000e-2", 0.025},
      {"0.000000000000000000000000000000000000000000000000000000001", 1e-57},
      {"1", 1.0},
      {"0", 0.0},
      {"1.0D0", 1.0},
      {"'0.5'", 0.5},
      {",0,25", 0.0},  // values separated by commas: 25 is a third value
  };
  for (const auto& [text, value] : cases) {
    ScratchFolder folder;
    const std::string file = folder.write("inbr.txt", std::string("B ") + text + "\n");
    Statistics statistics;
    statistics.F.assign(4, 0.0);
    read_into(three_individuals(), file, inbreeding_settings(1, 2), statistics, folder);
    EXPECT_EQ(statistics.F[1], value) << text;
  }
}

// A pipe is read in one pass: its first record is looked at for the field
// count without a rewind.
TEST(InbreedingFile, ReadsAPipe) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string content = "A 0.25\nC 0.5\n";
  ASSERT_EQ(write(ends[1], content.data(), content.size()), static_cast<ssize_t>(content.size()));
  close(ends[1]);
  ScratchFolder folder;
  Statistics statistics;
  statistics.F.assign(4, 0.0);
  const std::string log = read_into(three_individuals(), "/proc/self/fd/" + std::to_string(ends[0]),
                                    inbreeding_settings(1, 2), statistics, folder);
  close(ends[0]);
  EXPECT_EQ(statistics.F, (std::vector<double>{0.0, 0.0, 0.5, 0.25}));
  EXPECT_EQ(log, no_coefficient(1));
}

// Another program's rounding of 0 or 1 is read as that bound: R writes a
// coefficient of 0 as -1.1e-16.
TEST(InbreedingFile, RoundingNoiseOutsideZeroToOneIsTheBound) {
  ScratchFolder folder;
  const std::string file =
      folder.write("inbr.txt", "A -1.1102230246251565e-16\nB 1.0000000000005\nC -1e-12\n");
  Statistics statistics;
  statistics.F.assign(4, 0.5);
  EXPECT_EQ(read_into(three_individuals(), file, inbreeding_settings(1, 2), statistics, folder),
            "");
  // By new number: B 1, C 2, A 3; every zero a positive one.
  EXPECT_EQ(statistics.F, (std::vector<double>{0.0, 1.0, 0.0, 0.0}));
  for (const double f : statistics.F) EXPECT_FALSE(std::signbit(f));
}

TEST(InbreedingFile, LongIdGoesOnTheNextLogRecord) {
  ScratchFolder folder;
  const std::string file = folder.write("inbr.txt", "ABCDEFGHIJKLMNO 0.1\nA 0.1\n");
  Statistics statistics;
  statistics.F.assign(4, 0.0);
  EXPECT_EQ(read_into(three_individuals(), file, inbreeding_settings(1, 2), statistics, folder),
            std::string(kNotInPedigree) + "\r\n ABCDEFGHIJKLMNO\r\n" + no_coefficient(2));
}

TEST(InbreedingFileDeathTest, FieldNumbersBeyondTheFirstRecordStopWith4) {
  struct Case {
    const char* file;
    int32_t id_field, f_field;
    const char* message;
  };
  const Case cases[] = {
      {"A 0.1 x\nB 0.2\n", 1, 4,
       "instruction line 5: the field numbers 1 and 4 must lie between 1 "
       "and 3, the number of fields in the first record of the "
       "inbreeding-coefficient file"},
      {"A,\n", 3, 1, "between 1 and 2"},  // an empty last cell counts
      {"A 0.1\n", 1, 100000000, "between 1 and 2"},
      {"\nA 0.1\n", 1, 2, "the first record of the inbreeding-coefficient file holds no value"},
      {"/A 0.1\nB 0.2\n", 1, 2, "file holds no value the read can take \\(it opens with a slash"},
      // No record gives no coefficient at all: not a file of zeros.
      {"", 1, 2,
       "the inbreeding-coefficient file holds no record, so it has no fields for instruction "
       "line 5 to name"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    const std::string file = folder.write("inbr.txt", c.file);
    Statistics statistics;
    statistics.F.assign(4, 0.0);
    EXPECT_EXIT(read_into(three_individuals(), file, inbreeding_settings(c.id_field, c.f_field),
                          statistics, folder),
                ::testing::ExitedWithCode(4),
                std::string("error 4: .*") + c.message + ".*channel 11, file .*inbr.txt")
        << c.file;
  }
}

// A file none of whose IDs is in the pedigree, as one whose fields are
// named the wrong way round, gives no coefficient: it stops the run once it
// is read, with what it logged, and says where its first record holds an
// ID of the pedigree, if it does.
TEST(InbreedingFileDeathTest, FileWithoutAnIdOfThePedigreeStopsWith4) {
  struct Case {
    const char* file;
    const char* after_field_numbers;  // the message's end before the channel
  };
  const Case cases[] = {
      {"0.25 A\n0.5 C\n", ": the first record holds an ID of the pedigree in field 2"},
      {"X 0.5\n'B 0.5\nC\n", ""},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    const std::string file = folder.write("inbr.txt", c.file);
    Statistics statistics;
    statistics.F.assign(4, 0.0);
    EXPECT_EXIT(read_into(three_individuals(), file, inbreeding_settings(1, 2), statistics, folder),
                ::testing::ExitedWithCode(4),
                std::string("error 4: instruction line 5: no ID of the inbreeding-coefficient file "
                            "is in the pedigree; check the field numbers 1 \\(ID\\) and 2 "
                            "\\(coefficient\\)") +
                    c.after_field_numbers + ", channel 11, file .*inbr.txt")
        << c.file;
    EXPECT_NE(read_file(folder.path("log.txt")).find(std::string(kNotInPedigree)),
              std::string::npos)
        << c.file;
  }
}

// A coefficient that is missing, no number or outside 0..1 stops the run,
// naming the value, the ID and the line.
TEST(InbreedingFileDeathTest, CoefficientOutsideItsGrammarOrRangeStopsTheRun) {
  struct Case {
    const char* record;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"B high", 59, "the coefficient \"high\" of B is not a number, at line 2"},
      {"B NaN", 59, "\"NaN\" of B is not a number, at line 2"},
      {"B -Infinity", 59, "\"-Infinity\" of B is not a number, at line 2"},
      {"B 1.5", 64,
       "input conversion error: the coefficient \"1.5\" of B lies outside 0 to 1, at line 2"},
      {"B -0.2", 64, "\"-0.2\" of B lies outside 0 to 1, at line 2"},
      // Just beyond what rounding explains.
      {"B -2e-12", 64, "\"-2e-12\" of B lies outside 0 to 1, at line 2"},
      {"B 1.000000000002", 64, "\"1.000000000002\" of B lies outside 0 to 1, at line 2"},
      {"B 1e999", 64, "\"1e999\" of B lies outside 0 to 1, at line 2"},
      {"B,", 24, "end-of-file during read: the coefficient of B holds no value, at line 2"},
      // A decimal comma would read as the value before it, with no word.
      {"B 0,25", 59,
       "syntax error in input value: the coefficient \"0,25\" of B has a decimal comma; "
       "write 0.25, at line 2"},
      {"B\t1,0\t2014", 59, "\"1,0\" of B has a decimal comma; write 1.0, at line 2"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    const std::string file = folder.write("inbr.txt", std::string("A 0.25\n") + c.record + "\n");
    Statistics statistics;
    statistics.F.assign(4, 0.0);
    EXPECT_EXIT(read_into(three_individuals(), file, inbreeding_settings(1, 2), statistics, folder),
                ::testing::ExitedWithCode(c.status),
                std::string("error ") + std::to_string(c.status) + ": .*" + c.message +
                    ", channel 11, file .*inbr.txt")
        << c.record;
  }
}

}  // namespace
}  // namespace torvalen
