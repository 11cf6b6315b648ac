// Whole runs on small pedigrees whose every output byte was worked out by
// hand: console, log, inbreeding-coefficient file and both mean-kinship
// files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "binary_runner.h"
#include "expected_records.h"
#include "testing/herdbook_model.h"

namespace torvalen::testing {
namespace {

const char* const kNotInPedigree =
    " Individual in file with individuals in MK does not exist in pedigree. Check ";
// The report list's own warning, 73 characters: a short ID follows it in
// the same record.
const char* const kReportIdNotInPedigree =
    "  Individual for which MK is calculated does not exist in pedigree. Check ";

// Job 1: computed inbreeding, one base population coded 0, four quantiles.
//
// Pedigree records in file order (ID sire dam), offspring before parents:
//   J G H / G A B / H A C / A 0 0 / K J Y / B 0 0 / C X 0 / G A 0 / M J K / P M K
// G's second record (record 8) is logged as a duplicate; its dam 0 is
// unknown, so G keeps dam B. Y (dam in record 5) and X (sire in record 7)
// have no record: logged, old numbers 10 and 11; N = 11 = CAP (10 records).
// Old numbers J1 G2 H3 A4 K5 B6 C7 M8 P9 Y10 X11; the depth-first walk
// from J numbers A1 B2 G3 X4 C5 H6 J7, then Y8 K9 (from K), M10, P11.
//
// Inbreeding (A by the tabular method):
//   J = G x H, half sibs through A: F = a(G,H)/2 = (1/4)/2 = 0.125.
//   K = J x Y: unrelated parents, F = 0.
//   M = J x K, K being J's daughter: a(J,K) = (1 + 1/8)/2 = 9/16,
//       F = 9/32 = 0.28125, written 0.2812 (tie to even).
//   P = M x K: a(M,K) = (9/16 + 1)/2 = 25/32, F = 25/64 = 0.390625.
// Generations: A B X Y | G C | H | J | K | M | P, so 7 generations with
// 4, 2, 1, 1, 1, 1, 1 individuals. ECG: C 0.5 (one parent), H = 0.5*1 +
// 0.5*1.5 = 1.25 (written 1.2, tie to even), J 2.125, K 2.0625,
// M 3.09375, P 3.578125; NCG: G H 1, J 2, K 1 (Y is a founder), M P 2.
//
// Reference list J K Z99 M P G H (Z99 unknown: the warning and the ID need
// 81 columns, so the ID goes to the next console record): NINCL 7 logged,
// 6 used. Mean kinship with the other five members, sum of a(i,y) over
// y != i halved and divided by 5: G and H 131/640 = 0.2046875 each,
// K 183/640, J 43/128, P 109/320, M 23/64. The heap sort leaves the two
// equal values H before G. Boundary positions for 4 quantiles and 6
// members are 2, 3, 5, 6: boundaries 0.2046875, 0.2859375, 0.340625, so G
// and H sit on the first boundary and fall into class 2, and class 1 stays
// empty. Population mean kinship (1108/640)/6 = 0.28854166...
//
// Both warnings go to the console and, after their list's count, to the
// log.
//
// Report list A C W P Y (W unknown, with its label's second record): NC 5
// logged, 4 used.
// Mean kinship with the six members, self included, over 6: A 39/192 =
// 0.203125, C 39/384 = 0.1015625, P 0.39973958..., Y 9/96 = 0.09375,
// written 0.0938 (tie to even).
TEST(WholeRun, ComputedInbreedingSingleBasePopulation) {
  ScratchFolder dir;
  dir.write("in.txt",
            "!# whole-run job\r\n"
            "ped.txt\r\n"
            "1 2 3\r\n"
            "ref.txt\r\n"
            "report.txt\r\n"
            "!calculate\r\n"
            "single 0   !# code of an unknown parent\r\n"
            "mk.txt mkpop.txt\r\n"
            "4\r\n"
            "run.log\r\n");
  // Mixed separators, line ends and a blank line read like plain records.
  dir.write("ped.txt",
            "J G H\r\nG\tA B\nH,A,C\nA 0 0\n\nK J Y\nB 0 0\nC X 0\nG A 0\nM J K\nP M K\n");
  dir.write("ref.txt", "J\nK\nZ99\nM\nP\nG\nH\n");
  dir.write("report.txt", "A\nC\nW\nP\nY\n");

  const RunResult run = run_torvalen(dir, {"in.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");

  std::vector<std::string> console = calculating_job_records(true, "ref.txt", "report.txt");
  append(console,
         {"  Reading & storing individuals from pedigree ...",
          "  Reading & storing parents from pedigree ...", "  Sorting pedigree records...",
          "  Retrieving inbreeding coefficients...",
          "  Reading individuals in mean kinship calculation...", " " + std::string(kNotInPedigree),
          " Z99", "  Reading individuals for which mean kinship is calculated...",
          kReportIdNotInPedigree + std::string("W"), "  Calculating elements of D matrix...",
          "  Calculating population mean kinship and quantiles ...",
          "  Calculating individual mean kinships ..."});
  EXPECT_EQ(run.out, records(console));

  std::vector<std::string> log = banner_records();
  append(log, calculating_job_records(false, "ref.txt", "report.txt"));
  log.push_back(count_record(" Number of individuals with a record in the pedigree file: ", 10));
  log.push_back("  Duplicate ID in pedigree file. Check G in record " + free_int(8));
  log.push_back("  Dam ID not in pedigree file. Check Y in record " + free_int(5));
  log.push_back("  Sire ID not in pedigree file. Check X in record " + free_int(7));
  log.push_back(count_record(" Number of parents without a record in the pedigree file: ", 2));
  log.push_back(new_number_record(11));
  append(log, generation_records({4, 2, 1, 1, 1, 1, 1}));
  const std::vector<std::string> counts = list_count_records(7, 5);
  append(log, {counts[0], " " + std::string(kNotInPedigree), " Z99", counts[1],
               kReportIdNotInPedigree + std::string("W")});
  append(log, mean_kinship_records("0.288541666666667", {"0.205", "0.286", "0.341"}));
  EXPECT_EQ(dir.read("run.log"), records(log));

  // New-number order: parents before offspring, parents without a record
  // where the walk first reaches them.
  EXPECT_EQ(dir.read("TVN_InbrCoef.txt"),
            records({inbreeding_record("A", " 0.0000"), inbreeding_record("B", " 0.0000"),
                     inbreeding_record("G", " 0.0000"), inbreeding_record("X", " 0.0000"),
                     inbreeding_record("C", " 0.0000"), inbreeding_record("H", " 0.0000"),
                     inbreeding_record("J", " 0.1250"), inbreeding_record("Y", " 0.0000"),
                     inbreeding_record("K", " 0.0000"), inbreeding_record("M", " 0.2812"),
                     inbreeding_record("P", " 0.3906")}));

  EXPECT_EQ(
      dir.read("mkpop.txt"),
      records({mk_record("H", " 0.2047", 2, 1, "  1.2"), mk_record("G", " 0.2047", 2, 1, "  1.0"),
               mk_record("K", " 0.2859", 3, 1, "  2.1"), mk_record("J", " 0.3359", 3, 2, "  2.1"),
               mk_record("P", " 0.3406", 4, 2, "  3.6"),
               mk_record("M", " 0.3594", 4, 2, "  3.1")}));

  EXPECT_EQ(dir.read("mk.txt"), records({mk_record("A", " 0.2031", 1, 0, "  0.0"),
                                         mk_record("C", " 0.1016", 1, 0, "  0.5"),
                                         mk_record("P", " 0.3997", 4, 2, "  3.6"),
                                         mk_record("Y", " 0.0938", 1, 0, "  0.0")}));
}

// Job 2: inbreeding coefficients read from a file, several base
// populations (an unknown parent has X second from the right: X1, X2),
// three quantiles.
//
// Pedigree records (year ID sire dam): O1 S1 D1 / O2 S1 D1 / O3 O1 X1 /
// S1 X1 X2 / D1 X2 X1 / O4 O3 O2. New numbers S1 1, D1 2, O1 3, O2 4,
// O3 5, O4 6.
// The coefficient file names S1 0.25, D1 0.125, O1 0.0625 and
// O4 3.125D-2; O2 and O3 are absent and get 0 (O2, of two known parents,
// is counted on the console and in the log); its header record and QQ
// are not in the pedigree and are logged. S1 and D1 have unknown parents:
// to the relationships of the run they come from the base, so their
// values are taken as 0, logged and counted. O1's value stands, though it
// does not follow from the pedigree: DI of O1 and O2 is 0.5, of O3
// 0.75 - 0.0625/4 = 0.734375, of O4 0.5.
// Reference list O1 O2 O3 O4 S1: V = A x 1 (A = T D T') is 3, 2.875,
// 2.6015625, 3.23828125 and 2.625. The self-relationship taken out is
// the one A holds, by the walk with DI: S1 1; O1 and O2
// 0.5 + (1 + 1)/4 = 1 (not O1's 1.0625 of the file); O3
// 0.734375 + 1/4 = 0.984375; O4 (walk O4 O3 O2 O1 D1 S1, L 1, 1/2, 1/2,
// 1/4, 3/8, 3/8): 0.5 + 0.734375/4 + 0.5/4 + 0.5/16 + 9/64 + 9/64 =
// 1.12109375 (not 1.03125). Halving the rest over 4 gives O1 0.25,
// O2 0.234375, O3 0.2021484375, O4 0.2646484375, S1 0.203125; their sum
// in sorted order 1.154296875, over 5 0.230859375.
// Positions for 3 quantiles and 5 members, in single precision:
// 5/3 + 0.5 and 10/3 + 0.5 truncate to 2 and 3.
TEST(WholeRun, InbreedingFromFileMultipleBasePopulations) {
  ScratchFolder dir;
  dir.write("in.txt",
            "ped.txt\n2 3 4\nref.txt\nreport.txt\ninbr.txt 1 2\nmultiple X right 2\n"
            "mk.txt mkpop.txt\n3\nrun.log\n");
  dir.write("ped.txt",
            "2020 O1 S1 D1\n2020 O2 S1 D1\n2021 O3 O1 X1\n2018 S1 X1 X2\n2018 D1 X2 X1\n"
            "2022 O4 O3 O2\n");
  dir.write("inbr.txt", "ID F\nS1 0.25\nD1 0.125 extra\nO1 0.0625\nQQ 0.5\nO4 3.125D-2\n");
  dir.write("ref.txt", "O1\nO2\nO3\nO4\nS1\n");
  dir.write("report.txt", "S1\nO4\nD1\n");
  dir.write("TVN_InbrCoef.txt", "from an earlier run\r\n");

  const RunResult run = run_torvalen(dir, {"in.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string no_coefficient =
      count_record(" Individuals with known parents and no coefficient (F = 0): ", 1);
  const std::string taken_as_0 =
      count_record(" Coefficients above 0 with an unknown parent, taken as 0: ", 2);
  EXPECT_NE(
      run.out.find(records({"  Retrieving inbreeding coefficients...", no_coefficient, taken_as_0,
                            "  Reading individuals in mean kinship calculation..."})),
      std::string::npos)
      << run.out;

  std::vector<std::string> log = banner_records();
  append(log, input_file_records("ped.txt", 2, 3, 4, "ref.txt", "report.txt"));
  append(log, inbreeding_file_records("inbr.txt", 1, 2));
  append(log, multiple_base_records("X", 2, "right"));
  append(log, result_file_records("mk.txt", "mkpop.txt", 3));
  log.push_back(count_record(" Number of individuals with a record in the pedigree file: ", 6));
  log.push_back(count_record(" Number of parents without a record in the pedigree file: ", 0));
  log.push_back(new_number_record(6));
  log.push_back("  Individual in inbreeding file does not exist in pedigree. Check ID");
  for (const char* id : {"S1", "D1"}) {
    log.push_back(
        std::string("  Coefficient of an individual with an unknown parent taken as 0. Check ") +
        id);
  }
  log.push_back("  Individual in inbreeding file does not exist in pedigree. Check QQ");
  // O2, of S1 and D1, is not in the file; O3, whose dam X1 is unknown, is
  // not counted.
  log.push_back(no_coefficient);
  log.push_back(taken_as_0);
  append(log, generation_records({2, 2, 1, 1}));
  append(log, list_count_records(5, 3));
  append(log, mean_kinship_records("0.230859375000000", {"0.203", "0.234"}));
  EXPECT_EQ(dir.read("run.log"), records(log));

  EXPECT_EQ(dir.read("TVN_InbrCoef.txt"), "from an earlier run\r\n");

  // S1 and O2 sit exactly on the two boundaries and take the class above.
  EXPECT_EQ(
      dir.read("mkpop.txt"),
      records({mk_record("O3", " 0.2021", 1, 0, "  1.0"), mk_record("S1", " 0.2031", 2, 0, "  0.0"),
               mk_record("O2", " 0.2344", 3, 1, "  1.0"), mk_record("O1", " 0.2500", 3, 1, "  1.0"),
               mk_record("O4", " 0.2646", 3, 1, "  2.0")}));

  // Self included, over 5: S1 0.5 x 2.625 / 5, O4 0.5 x 3.23828125 / 5,
  // D1 0.5 x 1.625 / 5.
  EXPECT_EQ(dir.read("mk.txt"), records({mk_record("S1", " 0.2625", 3, 0, "  0.0"),
                                         mk_record("O4", " 0.3238", 3, 1, "  2.0"),
                                         mk_record("D1", " 0.1625", 1, 0, "  0.0")}));
}

// The population file's values by ID.
std::map<std::string, double> population_values(const std::string& file) {
  std::map<std::string, double> values;
  std::istringstream lines(file);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string id;
    double value = 0.0;
    fields >> id >> value;
    values[id] = value;
  }
  return values;
}

// A generated herd book run twice: computing the coefficients, then
// reading the TVN_InbrCoef.txt the first run wrote. The file holds 4
// decimals, so the D diagonal moves by at most 0.00005 / 4 per parent;
// each population value is the same to its last printed digit, give or
// take one. The reference population, a sample of the last two cohorts,
// is small, so that a self-relationship taken out wrongly shows.
TEST(WholeRun, OwnCoefficientFileGivesThePopulationValuesOfTheComputingRun) {
  HerdBookOptions options;
  options.animals = 3000;
  options.generations = 8;
  options.sires = 48;
  options.nucleus = 40;
  options.growth = 1.1;
  options.seed = 3;
  const std::vector<HerdBookAnimal> animals = generate_herd_book(options);
  auto id = [](int32_t a) { return a == 0 ? std::string("0") : "HB" + std::to_string(a); };
  std::string pedigree, reference;
  for (size_t a = 1; a < animals.size(); ++a) {
    const auto index = static_cast<int32_t>(a);
    pedigree += id(index) + " " + id(animals[a].sire) + " " + id(animals[a].dam) + "\n";
    if (animals[a].generation >= options.generations - 2 && a % 30 == 0) {
      reference += id(index) + "\n";
    }
  }
  ScratchFolder dir;
  dir.write("ped.txt", pedigree);
  dir.write("ref.txt", reference);
  dir.write("report.txt", "HB1\n");
  const std::string instructions = "ped.txt\n1 2 3\nref.txt\nreport.txt\n";
  const std::string rest = "\nsingle 0\nmk.txt mkpop.txt\n4\nrun.log\n";

  dir.write("in.txt", instructions + "!calculate" + rest);
  RunResult run = run_torvalen(dir, {"in.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::map<std::string, double> computed = population_values(dir.read("mkpop.txt"));
  const std::string coefficients = dir.read("TVN_InbrCoef.txt");

  dir.write("in.txt", instructions + "TVN_InbrCoef.txt 1 2" + rest);
  run = run_torvalen(dir, {"in.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.read("TVN_InbrCoef.txt"), coefficients);
  const std::map<std::string, double> read = population_values(dir.read("mkpop.txt"));

  // Inbred members, whose self-relationships are not 1.
  const std::map<std::string, double> F = population_values(coefficients);
  int inbred = 0;
  for (const auto& [member, value] : computed) inbred += F.at(member) > 0.01 ? 1 : 0;
  EXPECT_GT(inbred, 10);
  ASSERT_EQ(read.size(), computed.size());
  for (const auto& [member, value] : computed) {
    ASSERT_EQ(read.count(member), 1u) << member;
    EXPECT_LE(std::fabs(read.at(member) - value), 1e-4 + 1e-9) << member;
  }
}

}  // namespace
}  // namespace torvalen::testing
