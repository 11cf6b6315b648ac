/*
 * Checks the fixed-width mean-kinship and inbreeding records byte for byte, then runs the three
 * writers on a three-individual fixture and compares whole files. In the fixture, new numbers
 * differ from old ones and list positions differ from new numbers, so a lookup through the wrong
 * array shows up as a wrong ID or count. Files are written in a scratch folder, and the inbreeding
 * tests also move into it because WRITE_F writes under a fixed relative name.
 */
#include "kinship/result_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/files.h"
#include "testing/fixed_width.h"
#include "testing/scratch_folder.h"

namespace torvalen {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

// Exactly the ID width, so no padding blank comes before the separating blank.
const std::string kLongId = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 characters

std::string blanks(size_t n) { return std::string(n, ' '); }

TEST(MeanKinshipRecord, Layouts) {
  struct Case {
    std::string id;
    double mk;
    int32_t cls;
    int32_t ncg;
    double ecg;
    std::string record;
  } cases[] = {
      // The mean kinship always takes columns 27 to 33, the class starts at 35.
      {"A42", 0.0437, 3, 4, 5.61, "A42" + blanks(22) + "  0.0437 3 4   5.6"},
      // Ties go to the even digit on the binary value.
      {kLongId, 0.03125, 10, 0, 12.25, kLongId + "  0.0312 10 0  12.2"},
      // 999.95 rounds to 1000.0, too wide for five columns.
      {"X", 1.0, 1, 123, 999.95, "X" + blanks(24) + "  1.0000 1 123 *****"},
  };
  for (const Case& c : cases) {
    // The prefix shows that the record is appended to what the buffer already holds rather than
    // written over it.
    std::string out = "prefix|";
    append_mean_kinship_record(out, c.id, c.mk, c.cls, c.ncg, c.ecg);
    EXPECT_EQ(out, "prefix|" + c.record);
  }
  std::string a42;
  append_mean_kinship_record(a42, "A42", 0.0437, 3, 4, 5.61);
  // 25 ID columns, a blank, seven kinship columns, then "3", "4" and five ECG columns with a blank
  // before each: 43.
  EXPECT_EQ(a42.size(), 43u);
}

TEST(InbreedingRecord, Layout) {
  std::string out;
  append_inbreeding_record(out, "A42", 0.0625);
  EXPECT_EQ(out, "A42" + blanks(22) + "  0.0625");
  // 25 ID columns, one blank and seven columns for F make 33.
  EXPECT_EQ(out.size(), 33u);
}

// Three individuals whose new numbers differ from their old ones: new 1 is
// old 3 (kLongId), new 2 is old 1 (A42), new 3 is old 2 (B7).
class ResultFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    pedigree_.IDTABLE = TABLECHAR_T(25);
    for (const char* id : {"A42", "B7", kLongId.c_str()}) pedigree_.IDTABLE.ADD(id);
    pedigree_.N = 3;
    pedigree_.NEW2OLD = {0, 3, 1, 2};
    pedigree_.OLD2NEW = {0, 2, 3, 1};
    // F(0) is a value no record may show, so a record written for entry 0 would be caught.
    statistics_.F = {-1.0, 0.0, 0.0625, 0.03125};
    statistics_.NCG = {0, 1, 2, 3};
    statistics_.ECG = {0, 1.5, 2.25, 3.0};
    settings_.NQUANT = 2;
    // With NQUANT 2, 0.03 lies below the boundary 0.05 and gets class 1, while 0.05 itself gets
    // class 2.
    results_.QUANTILES = {0, 0.05, 0.1};
    // Sorted rows, each naming its position in INCL_AV.
    lists_.INCL_AV = {0, 3, 1};
    lists_.NINCL = 2;
    // Row 1 names position 2, and INCL_AV(2) is new 1, the long ID. Row 2 names position 1, and
    // INCL_AV(1) is new 3, B7. The file lists them in row order with NCG 1 and 3.
    results_.POPAVREL = {{0, 0}, {0.03, 2}, {0.05, 1}};
    lists_.COMP_AV = {0, 2, 3};
    lists_.NC = 2;
    // COMP_AV gives new 2 (A42, 0.05, class 2) and then new 3 (B7, 0.0437, class 1); ECG 2.25
    // prints as 2.2 by the tie rule.
    results_.AVREL = {{0, 0, 0}, {0.05, 0, 0}, {0.0437, 0, 0}};
  }

  // A file name as the instruction file leaves it: 100 characters.
  static std::string setting(const fs::path& path) { return testing::padded(path.string(), 100); }

  const testing::ScratchFolder folder_;
  // Declared after folder_, so the folder exists when its path is taken.
  const fs::path dir_ = folder_.path();
  Settings settings_;
  Pedigree pedigree_;
  Statistics statistics_;
  Lists lists_;
  Results results_;
};

const std::string kPopRecords = kLongId + "  0.0300 1 1   1.5\r\n" +           // new 1, 0.03 < 0.05
                                "B7" + blanks(23) + "  0.0500 2 3   3.0\r\n";  // equal: class above
const std::string kAvRecords =
    "A42" + blanks(22) + "  0.0500 2 2   2.2\r\n" + "B7" + blanks(23) + "  0.0437 1 3   3.0\r\n";

TEST_F(ResultFiles, BreedingPopulationFileFollowsTheSortedRows) {
  // The padded name reaches the channel, which drops the trailing blanks before opening the file.
  settings_.MKPOPFILE = setting(dir_ / "pop.txt");
  WRITE_POP_AV_REL(settings_.MKPOPFILE, settings_, pedigree_, statistics_, lists_, results_);
  EXPECT_EQ(read_file(dir_ / "pop.txt"), kPopRecords);
}

TEST_F(ResultFiles, PerIndividualFileFollowsTheReportList) {
  settings_.MKFILE = setting(dir_ / "ind.txt");
  WRITE_AV_REL(settings_.MKFILE, settings_, pedigree_, statistics_, lists_, results_);
  EXPECT_EQ(read_file(dir_ / "ind.txt"), kAvRecords);
}

TEST_F(ResultFiles, EmptyReportListEmptiesAnExistingFile) {
  std::ofstream(dir_ / "ind.txt") << "old content\n";
  settings_.MKFILE = setting(dir_ / "ind.txt");
  lists_.NC = 0;
  // The open truncates, so a run with no records still leaves an empty file.
  WRITE_AV_REL(settings_.MKFILE, settings_, pedigree_, statistics_, lists_, results_);
  EXPECT_TRUE(fs::exists(dir_ / "ind.txt"));
  EXPECT_EQ(read_file(dir_ / "ind.txt"), "");
}

TEST_F(ResultFiles, SameNameForBothFilesKeepsThePerIndividualRecords) {
  settings_.MKFILE = setting(dir_ / "both.txt");
  settings_.MKPOPFILE = settings_.MKFILE;
  // The second writer reopens the same path with truncation, so the population records are lost.
  WRITE_POP_AV_REL(settings_.MKPOPFILE, settings_, pedigree_, statistics_, lists_, results_);
  WRITE_AV_REL(settings_.MKFILE, settings_, pedigree_, statistics_, lists_, results_);
  EXPECT_EQ(read_file(dir_ / "both.txt"), kAvRecords);
}

// WRITE_F writes into the working directory; the test moves there and back.
class InbreedingResultFile : public ResultFiles {
 protected:
  void SetUp() override {
    ResultFiles::SetUp();
    // Saved before the move, so that TearDown can return to it even after a failed expectation.
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override { fs::current_path(previous_); }
  fs::path previous_;
};

TEST_F(InbreedingResultFile, OneRecordPerIndividualInNewNumberOrder) {
  WRITE_F(pedigree_, statistics_);
  // Entries 1 to 3 come out in new-number order; 0.03125 prints as 0.0312.
  EXPECT_EQ(read_file("TVN_InbrCoef.txt"), kLongId + "  0.0000\r\n" +  //
                                               "A42" + blanks(22) + "  0.0625\r\n" + "B7" +
                                               blanks(23) + "  0.0312\r\n");
}

TEST_F(InbreedingResultFile, NoIndividualsEmptiesAnExistingFile) {
  std::ofstream("TVN_InbrCoef.txt") << "old content\n";
  pedigree_.N = 0;
  WRITE_F(pedigree_, statistics_);
  EXPECT_TRUE(fs::exists("TVN_InbrCoef.txt"));
  EXPECT_EQ(read_file("TVN_InbrCoef.txt"), "");
}

}  // namespace
}  // namespace torvalen
