#include "run/lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/channel.h"
#include "testing/files.h"
#include "testing/log_lines.h"
#include "testing/scratch_folder.h"
#include "testing/test_pedigrees.h"

namespace torvalen {
namespace {

using testing::count_line;
using testing::file_line;
using testing::pedigree_of;
using testing::read_file;
using testing::ScratchFolder;

constexpr std::string_view kInclCount = " Number of individuals in calculation of mean kinship: ";
constexpr std::string_view kCompCount =
    " Number of individuals for which mean kinship is calculated: ";
constexpr std::string_view kInclProgress =
    "  Reading individuals in mean kinship calculation...\r\n";
constexpr std::string_view kCompProgress =
    "  Reading individuals for which mean kinship is calculated...\r\n";

// The warning about an ID of the reference population not in the pedigree.
std::string not_in_pedigree(std::string_view id) {
  return "  Individual in file with individuals in MK does not exist in pedigree. Check " +
         std::string(id) + "\r\n";
}
// The same for an ID of the report list, which has a label of its own.
std::string report_id_not_in_pedigree(std::string_view id) {
  return "  Individual for which MK is calculated does not exist in pedigree. Check " +
         std::string(id) + "\r\n";
}

// The lists, the log and the console after both list files are read, and
// the files' names as messages give them.
struct ListsRun {
  Lists lists;
  std::string log;
  std::string console;
  std::string incl_file;
  std::string comp_file;
};

// A, B, C with old numbers 1, 2, 3 and new numbers 3, 1, 2.
ListsRun read(const std::string& incl, const std::string& comp) {
  ScratchFolder folder;
  const Pedigree pedigree = pedigree_of({"A", "B", "C"}, {0, 3, 1, 2});
  ListsRun run;
  run.incl_file = folder.write("incl.txt", incl);
  run.comp_file = folder.write("comp.txt", comp);
  {
    OutputChannel log(unit::kLog, folder.path("log.txt"));
    ::testing::internal::CaptureStdout();
    read_lists(run.incl_file, run.comp_file, pedigree, run.lists, log);
    run.console = ::testing::internal::GetCapturedStdout();
  }
  run.log = read_file(folder.path("log.txt"));
  return run;
}

std::string repeated(std::string_view id) {
  return "  Repeated ID in file with individuals in MK. Check " + std::string(id) + "\r\n";
}

TEST(Lists, UnknownIdsAreWarnedAndSkippedReferenceRepeatsStoredOnce) {
  const ListsRun run = read("A\nX\n\nC extra values\nA\nY\nC\n", "B\nC\nZ\nB\n");
  // The reference population is a set: A and C once each, in file order.
  EXPECT_EQ(run.lists.NINCL, 2);
  EXPECT_EQ(std::vector<int32_t>(run.lists.INCL_AV.begin() + 1,
                                 run.lists.INCL_AV.begin() + 1 + run.lists.NINCL),
            (std::vector<int32_t>{3, 2}));
  EXPECT_EQ(run.lists.INCL_AV.size(), 7u) << "one entry per record counted, from entry 1";
  // The report list keeps a repeated ID.
  EXPECT_EQ(run.lists.NC, 3);
  EXPECT_EQ(std::vector<int32_t>(run.lists.COMP_AV.begin() + 1,
                                 run.lists.COMP_AV.begin() + 1 + run.lists.NC),
            (std::vector<int32_t>{1, 2, 1}));
  // The counts are those of the records, IDs not in the pedigree and
  // repeats included; an ID not in the pedigree is warned about on the
  // console and in the log, after its list's count, a repeat on the console
  // only.
  EXPECT_EQ(run.log, count_line(kInclCount, 6) + not_in_pedigree("X") + not_in_pedigree("Y") +
                         count_line(kCompCount, 4) + report_id_not_in_pedigree("Z"));
  EXPECT_EQ(run.console, std::string(kInclProgress) + not_in_pedigree("X") + repeated("A") +
                             not_in_pedigree("Y") + repeated("C") + std::string(kCompProgress) +
                             report_id_not_in_pedigree("Z"));
}

TEST(Lists, EmptyFileGivesNoEntries) {
  const ListsRun run = read("", "C\n");
  EXPECT_EQ(run.lists.NINCL, 0);
  EXPECT_EQ(run.lists.INCL_AV.size(), 1u);
  EXPECT_EQ(run.log, count_line(kInclCount, 0) + count_line(kCompCount, 1));
}

TEST(Lists, NullFirstValueIsABlankIdAndARecordWithoutValueIsSkipped) {
  const ListsRun run = read("A\n", ",\nB\n/ C\n,C\n");
  // Neither null value takes B from the record before: both are blank IDs.
  EXPECT_EQ(run.lists.NC, 1);
  EXPECT_EQ(run.lists.COMP_AV[1], 1);
  const std::string blank_id = report_id_not_in_pedigree("");
  EXPECT_EQ(run.log, count_line(kInclCount, 1) +
                         file_line(" Too few values; record skipped. Check ", run.comp_file, 3) +
                         count_line(kCompCount, 3) + blank_id + blank_id);
  // The record skipped is counted on the console at the end of the first
  // pass, before the second pass warns.
  EXPECT_EQ(run.console, std::string(kInclProgress) + std::string(kCompProgress) +
                             count_line(" Records skipped, too few values or no ID: ", 1) +
                             blank_id + blank_id);
}

// Both passes skip a record that cannot be read and go on with the next;
// the first pass warns about it once. The slash of B/1 belongs to the ID,
// which is not B's.
TEST(Lists, UnreadableRecordIsReportedOnceAndSkippedByBothPasses) {
  const ListsRun run = read("A\n" + std::string(2049, 'x') + "\nB/1\nB\nC\n", "");
  const std::string warning = file_line(" Unreadable record skipped. Check ", run.incl_file, 2);
  // The label leaves no room for an ID of three characters.
  const std::string missing =
      "  Individual in file with individuals in MK does not exist in pedigree. Check \r\n B/1\r\n";
  EXPECT_EQ(run.lists.NINCL, 3);
  EXPECT_EQ(std::vector<int32_t>(run.lists.INCL_AV.begin() + 1, run.lists.INCL_AV.begin() + 4),
            (std::vector<int32_t>{3, 1, 2}));
  EXPECT_EQ(run.log, warning + count_line(kInclCount, 4) + missing + count_line(kCompCount, 0));
  EXPECT_EQ(run.console,
            std::string(kInclProgress) + warning + missing + std::string(kCompProgress));
}

}  // namespace
}  // namespace torvalen
