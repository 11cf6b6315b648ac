// Data files as users write them, against the binary: spreadsheet and R
// exports with empty cells, trailing separators, optional columns and byte
// order marks, repeated reference IDs, coefficients long or out of range,
// pipes, a pedigree that changes while it is read, line ends of every kind
// and reads the system fails. Every row either
// gives the coefficients and mean kinships the file states, with its
// warnings, or stops with its documented status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base_job.h"
#include "binary_runner.h"
#include "expected_records.h"
#include "run_checks.h"

namespace torvalen::testing {
namespace {

// The job every row starts from: the base job's founders A and B and their
// full sibs C and D, and E, a son of C and D with F = 0.25. C and D form
// the reference population; E and C are reported on.
const char* const kPedigreeWithE = "A 0 0\nB 0 0\nC A B\nD A B\nE C D\n";
const char* const kReportOfE = "E\nC\n";
const std::vector<File> kBaseJob = {{"in.txt", kInstructions},
                                    {"ped.txt", kPedigreeWithE},
                                    {"incl.txt", kReferenceList},
                                    {"comp.txt", kReportOfE}};

// A warning about a record of a file: the text, the file, " at line " and
// the line in 12 columns, as a free-form log record.
std::string at_line(const std::string& text, const std::string& file, int line) {
  return " " + text + file + " at line " + free_int(line) + "\r\n";
}
std::string too_few(const std::string& file, int line) {
  return at_line(" Too few values; record skipped. Check ", file, line);
}
std::string no_id(const std::string& file, int line) {
  return at_line(" No ID; record skipped. Check ", file, line);
}
std::string unreadable(const std::string& file, int line) {
  return at_line(" Unreadable record skipped. Check ", file, line);
}

// An individual whose ID reads as an unknown parent: the label and a
// short ID share one record.
std::string coded_unknown(const std::string& id) {
  return "  ID coded as unknown parent; its offspring are not linked to it. Check " + id + "\r\n";
}

// The warnings about an ID of a list that is not in the pedigree, each
// list with its own label.
std::string reference_id_missing(const std::string& id) {
  return "  Individual in file with individuals in MK does not exist in pedigree. Check " + id +
         "\r\n";
}
std::string report_id_missing(const std::string& id) {
  return "  Individual for which MK is calculated does not exist in pedigree. Check " + id + "\r\n";
}

// The log's records for an ID cut to 25 bytes.
std::string id_cut(const std::string& file, int line) {
  return file_line(" ID longer than 25 bytes cut to at most 25. Check ", file, line);
}
// Two 26-byte IDs whose first 24 bytes agree and whose last character, of
// two bytes, differs: é and è.
const std::string kLongIds[] = {"ABCDEFGHIJKLMNOPQRSTUVWX\xC3\xA9",
                                "ABCDEFGHIJKLMNOPQRSTUVWX\xC3\xA8"};

// The log's record for a coefficient of an individual with an unknown
// parent, taken as 0.
std::string taken_as_0(const std::string& id) {
  return "  Coefficient of an individual with an unknown parent taken as 0. Check " + id + "\r\n";
}

// The results of founders A and B and their offspring C, each in the
// reference population and reported on, with every F = 0. A and B are
// related to C by 0.5: (1 + 0.5 - 1) / 2 / 2 = 0.125 each, C
// (0.5 + 0.5 + 1 - 1) / 2 / 2 = 0.25; with themselves, the mean kinships
// with the three are A's and B's (1 + 0.5) / 2 / 3 and C's
// (0.5 + 0.5 + 1) / 2 / 3. Four quantiles of three values: every boundary
// is 0.125, and all take the class above.
const std::vector<File> kFounderResults = {
    {"pop.txt",
     records({mk_record("B", "0.1250", 4, 0, "0.0"), mk_record("A", "0.1250", 4, 0, "0.0"),
              mk_record("C", "0.2500", 4, 1, "1.0")})},
    {"mk.txt",
     records({mk_record("A", "0.2500", 4, 0, "0.0"), mk_record("B", "0.2500", 4, 0, "0.0"),
              mk_record("C", "0.3333", 4, 1, "1.0")})}};

// The base job's results.
const std::string kInbreedingFile =
    records({inbreeding_record("A"), inbreeding_record("B"), inbreeding_record("C"),
             inbreeding_record("D"), inbreeding_record("E", "0.2500")});
const std::string kIndividualFile =
    records({mk_record("E", "0.3750", 4, 2, "2.0"), mk_record("C", "0.3750", 4, 1, "1.0")});
const std::string kPopulationFile =
    records({mk_record("D", "0.2500", 4, 1, "1.0"), mk_record("C", "0.2500", 4, 1, "1.0")});

const std::string kBom = "\xEF\xBB\xBF";

// A read of `file` that fails with EIO once `after` of its bytes, over all
// passes, have been read: the preloaded failing read does it.
struct FailingRead {
  std::string file;  // empty: every read goes through
  size_t after = 0;
};

struct Shape {
  std::string name;
  std::vector<File> files;  // changes to the base job
  int status;
  std::vector<std::string> message;  // parts of the one stderr line
  std::vector<std::string> log;      // parts the log must hold
  std::vector<std::string> console;  // parts standard output must hold
  std::vector<File> after;           // files and their exact content afterwards
  long memory_limit = 0;
  FailingRead failing_read = {};
};

void PrintTo(const Shape& c, std::ostream* os) { *os << c.name; }

// The results of a run that reads the file as the base job does.
const std::vector<File> kBaseResults = {{"TVN_InbrCoef.txt", kInbreedingFile},
                                        {"mk.txt", kIndividualFile},
                                        {"pop.txt", kPopulationFile}};

// The log's population mean kinship record.
std::string population_mean_line(const std::string& value) {
  return "  Population mean kinship: " + value + "\r\n";
}

// X of P and Q, full sibs of S1 and D1, and Y of S1 and D2 form the
// reference population; every coefficient read is 0 but X's. The walk of
// X with DI, -1 + 0.5 + (1/4)(0.5) twice + (1/2)^2 (1) twice, gives its
// self-relationship 1.25, whatever X's own coefficient, which enters no D
// here; A(X,Y) = (1/2)(1/2)(1/2 + 1/2) = 0.25, so each value is
// (1/2)(0.25)/1 = 0.125, and so is the mean. The equal values leave the
// heap sort as Y, X; the boundaries are all 0.125, every class 4. NCG and
// ECG: X 2 and 2.0, Y 1 and 1.0. 1 + F took out 1 + X's coefficient:
// 0.25 for 0 and 1.0, 0.125 only for 0.25.
Shape full_sib_parents(const std::string& name, const std::string& coefficient_of_x) {
  return {name,
          {{"in.txt", instructions_with(5, "inbr.txt 1 2")},
           {"ped.txt", "S1 0 0\nD1 0 0\nP S1 D1\nQ S1 D1\nX P Q\nS2 0 0\nD2 0 0\nY S1 D2\n"},
           {"incl.txt", "X\nY\n"},
           {"comp.txt", "X\n"},
           {"inbr.txt", "S1 0\nD1 0\nP 0\nQ 0\nX " + coefficient_of_x + "\nS2 0\nD2 0\nY 0\n"}},
          0,
          {},
          {population_mean_line("  0.125000000000000     ")},
          {},
          {{"pop.txt", records({mk_record("Y", "0.1250", 4, 1, "1.0"),
                                mk_record("X", "0.1250", 4, 2, "2.0")})}}};
}

// C and E of Z, whose dam is unknown, of X, of S and D; C and E form the
// reference population. X's coefficient read enters the D of its
// offspring Z: 0.75 - F(X)/4. A(Z,Z) = DI(Z) + (1/4)(0.5 + 1/4 + 1/4), the
// kinship of the half sibs C and E A(Z,Z)/4, and each value half of it:
// for F(X) 0, DI(Z) 0.75, A(Z,Z) 1, 0.125; for 0.5, DI(Z) 0.625, A(Z,Z)
// 0.875, 0.109375, written 0.1094 (tie to even). Equal values leave E, C;
// every class 4; NCG 0, ECG 1/2 + 1/4 + 1/8 + 1/8 = 1.0.
Shape offspring_of_z(const std::string& name, const std::string& coefficient_of_x,
                     const std::string& mean, const std::string& value) {
  return {name,
          {{"in.txt", instructions_with(5, "inbr.txt 1 2")},
           {"ped.txt", "S 0 0\nD 0 0\nX S D\nZ X 0\nC Z 0\nE Z 0\n"},
           {"incl.txt", "C\nE\n"},
           {"comp.txt", "C\n"},
           {"inbr.txt", "X " + coefficient_of_x + "\n"}},
          0,
          {},
          {population_mean_line(mean)},
          {},
          {{"pop.txt",
            records({mk_record("E", value, 4, 0, "1.0"), mk_record("C", value, 4, 0, "1.0")})}}};
}

std::vector<Shape> shapes() {
  const std::string read_inbreeding = instructions_with(5, "inbr.txt 1 2");
  const std::string inbreeding_file = kCoefficients;
  // The log's last pedigree line for N individuals.
  const auto n_line = [](int n) { return new_number_record(n) + "\r\n"; };
  const std::string kMissingSire = "  Sire ID not in pedigree file. Check ";
  // A coefficient file that stops the run with 59: the message's text
  // before the channel, and no result written.
  const auto coefficient_stop = [](const char* name, std::vector<File> files,
                                   const std::string& text) {
    return Shape{name,
                 std::move(files),
                 59,
                 {"syntax error in input value: " + text + ", channel 11, file ", "/inbr.txt"},
                 {},
                 {},
                 {{"mk.txt", "<missing>"}, {"pop.txt", "<missing>"}}};
  };
  // The base coefficients, then `last` on line 5.
  const auto ending_with = [&](const std::string& last) {
    return std::vector<File>{{"in.txt", read_inbreeding}, {"inbr.txt", inbreeding_file + last}};
  };
  const std::string glued =
      "the values of the record are glued by semicolons; separate values with blanks, TABs or "
      "commas, at line ";
  return {
      // ---- pedigrees as spreadsheets and R export them: the same results
      {"CsvWithEmptyCellsForUnknownParents",
       {{"ped.txt", "\"A\",,\n\"B\",,\n\"C\",\"A\",\"B\"\n\"D\",\"A\",\"B\"\n\"E\",\"C\",\"D\"\n"}},
       0,
       {},
       {n_line(5)},
       {},
       kBaseResults},
      {"CsvWithCrLfAndATrailingCommaOnEveryLine",
       {{"ped.txt", "A,0,0,\r\nB,0,0,\r\nC,A,B,\r\nD,A,B,\r\nE,C,D,\r\n"}},
       0,
       {},
       {count_line(" Number of individuals with a record in the pedigree file: ", 5)},
       {},
       kBaseResults},
      {"TabSeparatedWithATrailingTabOnTheFirstLine",
       {{"ped.txt", "A\t0\t0\t\nB\t0\t0\nC\tA\tB\nD\tA\tB\nE\tC\tD\n"}},
       0,
       {},
       {n_line(5)},
       {},
       kBaseResults},
      {"OptionalLastColumnMissingOnSomeLines",
       {{"ped.txt", "A 0 0 1990\nB 0 0\nC A B 1995\nD A B\nE C D 2001\n"}},
       0,
       {},
       {n_line(5)},
       {},
       kBaseResults},
      {"ByteOrderMarkOnEveryFile",
       {{"in.txt", kBom + kInstructions},
        {"ped.txt", kBom + kPedigreeWithE},
        {"incl.txt", kBom + kReferenceList},
        {"comp.txt", kBom + kReportOfE}},
       0,
       {},
       {n_line(5)},
       {},
       kBaseResults},
      // D's sire is unknown: C and D are half sibs, and E's F is 0.125, not
      // what the sire of the record before would give.
      {"EmptySireCell",
       {{"ped.txt", "A,,\nB,,\nC,A,B\nD,,B\nE,C,D\n"}},
       0,
       {},
       {n_line(5)},
       {},
       {{"TVN_InbrCoef.txt",
         records({inbreeding_record("A"), inbreeding_record("B"), inbreeding_record("C"),
                  inbreeding_record("D"), inbreeding_record("E", "0.1250")})}}},
      // Skipped records are logged once with their line and not numbered:
      // P, on line 10, is the sire of the sixth record used.
      {"ShortAndIdLessRecordsAreSkipped",
       {{"ped.txt", "A 0 0\nX A\nB 0 0\n,A,B\n\nC A B\nD A B\n'' C D\nE C D\nF P 0\n"},
        {"comp.txt", "E\nC\n"}},
       0,
       {},
       {too_few("ped.txt", 2) + no_id("ped.txt", 4) + no_id("ped.txt", 8) +
            count_line(" Number of individuals with a record in the pedigree file: ", 6),
        kMissingSire + "P in record            6\r\n"},
       // Counted where a user who never opens the log sees them, at the end
       // of the first pass.
       {count_line(" Records skipped, too few values or no ID: ", 3) +
        "  Reading & storing individuals from pedigree ...\r\n"},
       {{"mk.txt", kIndividualFile}, {"pop.txt", kPopulationFile}}},

      // ---- a slash inside an ID belongs to it: D/1 is a founder of its
      // own, not D, and X (of P and D/1) is not inbred; read as D, X's dam
      // would be P's full sib and F(X) 0.25. X's sire P has known parents
      // A and B: 1 complete generation, 0.5 + 0.5 + 0.25 + 0.25 = 1.5
      // equivalent ones. a(X,X) = 1, a(X,D/1) = 0.5 (1 + 0), a(X,P) = 0.5,
      // a(P,D/1) = 0. Reference X and D/1: the population values are
      // (1 + 0.5 - 1) / 2 / 1 = 0.25 both, so every boundary is 0.25 and the
      // equal rows come in reverse order; reported D/1 (0.5 + 1) / 2 / 2 =
      // 0.375 and P (0.5 + 0) / 2 / 2 = 0.125, below the boundaries.
      {"IdsWithASlashInside",
       {{"ped.txt", "A 0 0\nB 0 0\nP A B\nD A B\nD/1 0 0\nX P D/1\n"},
        {"incl.txt", "X\nD/1\n"},
        {"comp.txt", "D/1\nP\n"}},
       0,
       {},
       {count_line(" Number of individuals with a record in the pedigree file: ", 6) +
        count_line(" Number of parents without a record in the pedigree file: ", 0)},
       {},
       {{"TVN_InbrCoef.txt",
         records({inbreeding_record("A"), inbreeding_record("B"), inbreeding_record("P"),
                  inbreeding_record("D"), inbreeding_record("D/1"), inbreeding_record("X")})},
        {"pop.txt",
         records({mk_record("D/1", "0.2500", 4, 0, "0.0"), mk_record("X", "0.2500", 4, 1, "1.5")})},
        {"mk.txt", records({mk_record("D/1", "0.3750", 4, 0, "0.0"),
                            mk_record("P", "0.1250", 1, 1, "1.0")})}}},
      // A slash before a blank ends the record: E's dam is D, and what
      // follows it is no value. The base results.
      {"SlashBeforeABlankEndsTheRecord",
       {{"ped.txt", "A 0 0\nB 0 0\nC A B\nD A B\nE C D/ twin of F\n"}},
       0,
       {},
       {n_line(5)},
       {},
       kBaseResults},
      // R writes an unknown parent as NA: under "single 0" it is one
      // invented parent of every founder, each of them its selfed offspring.
      {"RNaUnderSingleZeroIsSelfing",
       {{"ped.txt", "A NA NA\nB NA NA\nC A B\nD A B\nE C D\n"}},
       0,
       {},
       {kMissingSire + "NA in record            1\r\n"
                       "  Sire and dam are the same individual. Check A in record            1\r\n"
                       "  Sire and dam are the same individual. Check B in record            2\r\n",
        n_line(6) + count_line(" Individuals whose sire and dam are the same individual: ", 2)},
       {"  Reading & storing parents from pedigree ...\r\n" +
        count_line(" Individuals whose sire and dam are the same individual: ", 2) +
        "  Sorting pedigree records...\r\n"},
       {}},

      // ---- IDs longer than 25 bytes are named: the two sires differ only
      // in their 26th byte, which begins their last character; each is cut
      // before it, and they are one animal
      {"IdsLongerThan25BytesAreNamedAndCutWhole",
       {{"ped.txt",
         std::string(kPedigreeWithE) + "F " + kLongIds[0] + " 0\nG " + kLongIds[1] + " 0\n"},
        {"comp.txt", std::string(kReportOfE) + kLongIds[0] + "\n"}},
       0,
       {},
       {id_cut("ped.txt", 6) + id_cut("ped.txt", 7) +
            count_line(" Number of individuals with a record in the pedigree file: ", 7),
        kMissingSire + kLongIds[0].substr(0, 24) + " in record \r\n" + free_int(6) + "\r\n" +
            count_line(" Number of parents without a record in the pedigree file: ", 1),
        id_cut("comp.txt", 3) +
            count_line(" Number of individuals for which mean kinship is calculated: ", 3)},
       {"  Reading & storing individuals from pedigree ...\r\n",
        count_line(" Records with an ID longer than 25 bytes, cut to 25: ", 2) +
            "  Reading & storing individuals from pedigree ...\r\n",
        "  Reading individuals for which mean kinship is calculated...\r\n" +
            count_line(" Records with an ID longer than 25 bytes, cut to 25: ", 1) +
            "  Calculating elements of D matrix...\r\n"},
       {{"mk.txt",
         records({mk_record("E", "0.3750", 4, 2, "2.0"), mk_record("C", "0.3750", 4, 1, "1.0"),
                  mk_record(kLongIds[0].substr(0, 24), "0.0000", 1, 0, "0.0")})}}},
      {"IdLongerThan25BytesInTheCoefficientFile",
       {{"in.txt", read_inbreeding},
        {"inbr.txt", "A 0\nB 0\nC 0\nD 0\nE 0.25\nABCDEFGHIJKLMNOPQRSTUVWXYZ 0\n"}},
       0,
       {},
       {id_cut("inbr.txt", 6) +
        "  Individual in inbreeding file does not exist in pedigree. Check \r\n"
        " ABCDEFGHIJKLMNOPQRSTUVWXY\r\n"},
       {"  Retrieving inbreeding coefficients...\r\n" +
        count_line(" Records with an ID longer than 25 bytes, cut to 25: ", 1) +
        "  Reading individuals in mean kinship calculation...\r\n"},
       {{"mk.txt", kIndividualFile}, {"pop.txt", kPopulationFile}}},

      // ---- lists: the reference population is a set
      {"RepeatedReferenceIdAndAnEmptyRecord",
       {{"incl.txt", "C\nD\nC\n,\n"}},
       0,
       {},
       {count_line(" Number of individuals in calculation of mean kinship: ", 4)},
       {"  Repeated ID in file with individuals in MK. Check C\r\n",
        "  Individual in file with individuals in MK does not exist in pedigree. Check \r\n"},
       kBaseResults},
      {"ListRecordWithoutAValue",
       {{"comp.txt", "E\n/C\nC\n"}},
       0,
       {},
       {too_few("comp.txt", 2) +
        count_line(" Number of individuals for which mean kinship is calculated: ", 2)},
       {"  Reading individuals for which mean kinship is calculated...\r\n" +
        count_line(" Records skipped, too few values or no ID: ", 1) +
        "  Calculating elements of D matrix...\r\n"},
       kBaseResults},

      // ---- lists: IDs not in the pedigree are logged after their list's
      // count, each list with its own text
      {"IdsMissingFromBothLists",
       {{"incl.txt", "C\nX1\nD\n"}, {"comp.txt", "E\nX2\nC\n"}},
       0,
       {},
       {count_line(" Number of individuals in calculation of mean kinship: ", 3) +
        reference_id_missing("X1") +
        count_line(" Number of individuals for which mean kinship is calculated: ", 3) +
        report_id_missing("X2") + "  Population mean kinship: "},
       {"  Reading individuals in mean kinship calculation...\r\n" + reference_id_missing("X1") +
        "  Reading individuals for which mean kinship is calculated...\r\n" +
        report_id_missing("X2") + "  Calculating elements of D matrix...\r\n"},
       kBaseResults},

      // ---- an individual whose own ID reads as an unknown parent is logged
      // once; its offspring stay unlinked: E, by the "0" full sib of D,
      // has F = 0, not 0.25
      {"IndividualCodedAsTheUnknownParent",
       {{"ped.txt", "A 0 0\nB 0 0\n0 A B\nD A B\nE 0 D\n0 A B\n"},
        {"incl.txt", "0\nD\n"},
        {"comp.txt", "E\n0\n"}},
       0,
       {},
       {count_line(" Number of individuals with a record in the pedigree file: ", 6) +
        coded_unknown("0") + "  Duplicate ID in pedigree file. Check 0 in record " + free_int(6) +
        "\r\n" + count_line(" Number of parents without a record in the pedigree file: ", 0)},
       {},
       {{"TVN_InbrCoef.txt",
         records({inbreeding_record("A"), inbreeding_record("B"), inbreeding_record("0"),
                  inbreeding_record("D"), inbreeding_record("E")})}}},
      {"IndividualCarryingTheMarkerOfAnUnknownParent",
       {{"in.txt", instructions_with(6, "multiple U left 1")},
        {"ped.txt", "A U1 U2\nB U1 U2\nURSUS A B\nD A B\nE URSUS D\nURSUS A B\n"},
        {"incl.txt", "URSUS\nD\n"},
        {"comp.txt", "E\nURSUS\n"}},
       0,
       {},
       {count_line(" Number of individuals with a record in the pedigree file: ", 6) +
        coded_unknown("URSUS") + "  Duplicate ID in pedigree file. Check URSUS in record " +
        free_int(6) + "\r\n" +
        count_line(" Number of parents without a record in the pedigree file: ", 0)},
       {},
       {{"TVN_InbrCoef.txt",
         records({inbreeding_record("A"), inbreeding_record("B"), inbreeding_record("URSUS"),
                  inbreeding_record("D"), inbreeding_record("E")})}}},

      // ---- the marker is one character, and positions count characters.
      // § is C2 A7 in UTF-8, µ C2 B5: taken by its first byte, § made the
      // sire µB unknown, and the full sibs C and D half sibs (0.1250).
      // Taken whole, the results are the base job's.
      {"MarkerOfTwoBytesTakenWhole",
       {{"in.txt", instructions_with(6, "multiple \xC2\xA7 left 1")},
        {"ped.txt",
         "A \xC2\xA7"
         "1 \xC2\xA7"
         "2\n\xC2\xB5"
         "B \xC2\xA7"
         "1 \xC2\xA7"
         "2\n"
         "C A \xC2\xB5"
         "B\nD A \xC2\xB5"
         "B\nE C D\n"}},
       0,
       {},
       {records(multiple_base_records("\xC2\xA7", 1, "left")),
        count_line(" Number of parents without a record in the pedigree file: ", 0)},
       {},
       {{"mk.txt", kIndividualFile}, {"pop.txt", kPopulationFile}}},
      // Character 2 of ÄX (C3 84 58) is X, so ÄX is an unknown parent; by
      // bytes it was 84, and ÄX a common parent of A and B without a record.
      {"MarkerPositionCountsCharacters",
       {{"in.txt", instructions_with(6, "multiple X left 2")},
        {"ped.txt", "A \xC3\x84X \xC3\x84X\nB \xC3\x84X \xC3\x84X\nC A B\nD A B\nE C D\n"}},
       0,
       {},
       {count_line(" Number of parents without a record in the pedigree file: ", 0)},
       {},
       {{"mk.txt", kIndividualFile}, {"pop.txt", kPopulationFile}}},

      // ---- coefficients read whole, as numbers within 0..1
      // Cut to 25 characters this would read as 2.5 and stop the run.
      {"CoefficientOfMoreThan25Characters",
       {{"in.txt", read_inbreeding},
        {"inbr.txt", inbreeding_file + "E 2.50000000000000000000000000e-2\n"}},
       0,
       {},
       {},
       {},
       {{"TVN_InbrCoef.txt", "<missing>"}, {"mk.txt", kIndividualFile}}},
      {"CoefficientAboveOne",
       {{"in.txt", read_inbreeding}, {"inbr.txt", inbreeding_file + "E 1.5\n"}},
       64,
       {"input conversion error", "\"1.5\" of E lies outside 0 to 1, at line 5", "channel 11",
        "/inbr.txt"},
       {n_line(5)},
       {},
       {{"pop.txt", "<missing>"}}},
      {"NegativeCoefficient",
       {{"in.txt", read_inbreeding}, {"inbr.txt", inbreeding_file + "E -0.2\n"}},
       64,
       {"\"-0.2\" of E lies outside 0 to 1, at line 5", "/inbr.txt"},
       {},
       {},
       {}},
      // Another program's rounding of 0 and 1 is that bound: the run goes on
      // with the same results, to the last digit of the population mean
      // kinship (C's coefficient enters only the D of E, a leaf; E's none).
      {"CoefficientsRoundedByAnotherProgram",
       {{"in.txt", read_inbreeding},
        {"inbr.txt", "A -1.1102230246251565e-16\nB 0\nC -1e-13\nD 0\nE 1.0000000000005\n"}},
       0,
       {},
       {"  Population mean kinship:   0.250000000000000     \r\n"},
       {},
       {{"mk.txt", kIndividualFile}, {"pop.txt", kPopulationFile}}},
      {"CoefficientJustBelowZeroBeyondRounding",
       {{"in.txt", read_inbreeding}, {"inbr.txt", inbreeding_file + "E -2e-12\n"}},
       64,
       {"\"-2e-12\" of E lies outside 0 to 1, at line 5", "channel 11", "/inbr.txt"},
       {},
       {},
       {{"pop.txt", "<missing>"}}},
      {"CoefficientJustAboveOneBeyondRounding",
       {{"in.txt", read_inbreeding}, {"inbr.txt", inbreeding_file + "E 1.000000000002\n"}},
       64,
       {"\"1.000000000002\" of E lies outside 0 to 1, at line 5", "/inbr.txt"},
       {},
       {},
       {}},
      // A founder's coefficient from a larger herd book contradicts the
      // relationships of this one, where founders come from the base: it
      // is taken as 0, and the results are those of a file of zeros.
      {"CoefficientOfAFounderIsTakenAsZero",
       {{"in.txt", read_inbreeding},
        {"ped.txt", "A 0 0\nB 0 0\nC A B\n"},
        {"incl.txt", "A\nB\nC\n"},
        {"comp.txt", "A\nB\nC\n"},
        {"inbr.txt", "A 0.5\nB 0\nC 0\n"}},
       0,
       {},
       {taken_as_0("A") +
        count_line(" Coefficients above 0 with an unknown parent, taken as 0: ", 1) + "\r\n"},
       {"  Retrieving inbreeding coefficients...\r\n" +
        count_line(" Coefficients above 0 with an unknown parent, taken as 0: ", 1) +
        "  Reading individuals in mean kinship calculation...\r\n"},
       kFounderResults},
      // A's 0.75 would lower C's D, and C's mean kinship with the
      // reference population, self included. B, a parent without a
      // record, has unknown parents too; its rounding noise is taken as 0
      // without a word.
      {"CoefficientsOfAFounderAndAParentWithoutARecord",
       {{"in.txt", read_inbreeding},
        {"ped.txt", "A 0 0\nC A B\n"},
        {"incl.txt", "A\nB\nC\n"},
        {"comp.txt", "A\nB\nC\n"},
        {"inbr.txt", "A 0.75\nB 1e-12\nC 0\n"}},
       0,
       {},
       {n_line(3) + taken_as_0("A") +
        count_line(" Coefficients above 0 with an unknown parent, taken as 0: ", 1) + "\r\n"},
       {},
       kFounderResults},
      // Either side of the line between rounding noise and a value: A's
      // 5e-12 is a value, taken as 0, logged and counted; B's 1e-12 is
      // noise, taken as 0 without a word. The results are those of zeros.
      {"FounderCoefficientsEitherSideOfRoundingNoise",
       {{"in.txt", read_inbreeding},
        {"ped.txt", "A 0 0\nB 0 0\nC A B\n"},
        {"incl.txt", "A\nB\nC\n"},
        {"comp.txt", "A\nB\nC\n"},
        {"inbr.txt", "A 5e-12\nB 1e-12\nC 0\n"}},
       0,
       {},
       {n_line(3) + taken_as_0("A") +
        count_line(" Coefficients above 0 with an unknown parent, taken as 0: ", 1) + "\r\n"},
       {},
       kFounderResults},
      // A European spreadsheet export: with blanks or TABs between the
      // fields, 0,25 would read as 0 and a third value; with commas it is
      // the file's own separator and reads as before.
      {"DecimalCommaInACoefficientFileOfBlanks",
       {{"in.txt", read_inbreeding}, {"inbr.txt", "A\t0\nB\t0\nE\t0,25\n"}},
       59,
       {"syntax error in input value: the coefficient \"0,25\" of E has a decimal comma; write "
        "0.25, at line 3, channel 11, file ",
        "/inbr.txt"},
       {},
       {},
       {{"mk.txt", "<missing>"}}},
      {"CommaSeparatedCoefficientFile",
       {{"in.txt", read_inbreeding},
        {"inbr.txt", "A,0,2014\nB,0,2014\nC,0,2014\nD,0,2014\nE,0.25,2014\n"}},
       0,
       {},
       {},
       {},
       {{"mk.txt", kIndividualFile}, {"pop.txt", kPopulationFile}}},
      // ---- a coefficient is read whole: its text, quotes removed, must be
      // one number, which a read of it up to a comma, blank or slash took
      {coefficient_stop(
          "QuotedDecimalCommaInACommaSeparatedFile",
          {{"in.txt", read_inbreeding}, {"inbr.txt", "A,0\nB,0\nC,0\nD,0\nE,\"0,25\"\n"}},
          "the coefficient \"0,25\" of E has a decimal comma; write 0.25, at line 5")},
      {coefficient_stop(
          "DecimalCommaInApostrophes", ending_with("E '0,25'\n"),
          "the coefficient \"0,25\" of E has a decimal comma; write 0.25, at line 5")},
      {coefficient_stop("QuotedCoefficientWithABlank", ending_with("E \"0 25\"\n"),
                        "the coefficient \"0 25\" of E is not a number, at line 5")},
      {coefficient_stop("QuotedCoefficientOfTwoNumbers", ending_with("E \"0.2 5\"\n"),
                        "the coefficient \"0.2 5\" of E is not a number, at line 5")},
      {coefficient_stop("QuotedFraction", ending_with("E \"1/4\"\n"),
                        "the coefficient \"1/4\" of E is not a number, at line 5")},
      {coefficient_stop("Fraction", ending_with("E 1/4\n"),
                        "the coefficient \"1/4\" of E is not a number, at line 5")},
      // 1*0.25 is one copy of 0.25: the base results.
      {"CoefficientWithARepeatCount",
       ending_with("E 1*0.25\n"),
       0,
       {},
       {},
       {},
       {{"mk.txt", kIndividualFile}, {"pop.txt", kPopulationFile}}},
      // A header row is an ID not in the pedigree; its coefficient is never
      // read.
      {"CoefficientFileWithAHeaderRow",
       {{"in.txt", read_inbreeding},
        {"inbr.txt", std::string("ID F\n") + inbreeding_file + "E 0.25\n"}},
       0,
       {},
       {"  Individual in inbreeding file does not exist in pedigree. Check ID\r\n"},
       {},
       {{"mk.txt", kIndividualFile}, {"pop.txt", kPopulationFile}}},

      // ---- the decimal comma in every form
      // The comma inside the quoted ID separates nothing: the record's
      // values are separated by TABs.
      {coefficient_stop(
          "DecimalCommaAfterAQuotedIdHoldingAComma",
          {{"in.txt", read_inbreeding}, {"inbr.txt", "A\t0\nB\t0\n'C,1'\t0,25\n"}},
          "the coefficient \"0,25\" of C,1 has a decimal comma; write 0.25, at line 3")},
      // In the first field it would read as 0 for the ID 25; named with the
      // ID after it, before the IDs are held to the pedigree.
      {coefficient_stop(
          "DecimalCommaInTheFirstField",
          {{"in.txt", instructions_with(5, "inbr.txt 2 1")},
           {"inbr.txt", "0 A\n0 B\n0 C\n0 D\n0,25 E\n"}},
          "the coefficient \"0,25\" of E has a decimal comma; write 0.25, at line 5")},
      // The file is written for another locale: named at the first decimal
      // comma, whether its ID is in the pedigree or not.
      {coefficient_stop("DecimalCommaOfAnIdNotInThePedigree",
                        {{"in.txt", read_inbreeding}, {"inbr.txt", "A 0\nQ 0,5\nB 0\n"}},
                        "the coefficient \"0,5\" of Q has a decimal comma; write 0.5, at line 2")},
      // Separated by commas, the coefficient first and a number after it:
      // no decimal comma, the base results.
      {"CommaSeparatedCoefficientFileWithTheCoefficientFirst",
       {{"in.txt", instructions_with(5, "inbr.txt 3 1")},
        {"inbr.txt", "0,2014,A\n0,2014,B\n0,2014,C\n0,2014,D\n0.25,2014,E\n"}},
       0,
       {},
       {},
       {},
       {{"mk.txt", kIndividualFile}, {"pop.txt", kPopulationFile}}},
      // A spreadsheet's export in a decimal-comma locale glues values by
      // semicolons: E;0 would be an ID, ;"0 a coefficient.
      {coefficient_stop("ValuesGluedBySemicolons", ending_with("E;0,25\n"), glued + "5")},
      {coefficient_stop("QuotedValuesGluedBySemicolons", ending_with("\"E\";\"0,25\"\n"),
                        glued + "5")},
      // After a header of two values, A;0 is one value: too few.
      {coefficient_stop("ValuesGluedBySemicolonsAfterAHeader",
                        {{"in.txt", read_inbreeding}, {"inbr.txt", "ID F\nA;0\nE;0.25\n"}},
                        glued + "2")},
      {"FirstCoefficientRecordGluedBySemicolons",
       {{"in.txt", read_inbreeding}, {"inbr.txt", "A;0\nB;0\n"}},
       4,
       {"instruction line 5: the field numbers 1 and 2 must lie between 1 and 1, the number of "
        "fields in the first record of the inbreeding-coefficient file, whose values are glued by "
        "semicolons; separate values with blanks, TABs or commas, channel 11, file ",
        "/inbr.txt"},
       {},
       {},
       {{"mk.txt", "<missing>"}}},
      {"NaNCoefficient",
       {{"in.txt", read_inbreeding}, {"inbr.txt", "A NaN\n"}},
       59,
       {"\"NaN\" of A is not a number, at line 1", "/inbr.txt"},
       {},
       {},
       {}},
      {"InfinityCoefficient",
       {{"in.txt", read_inbreeding}, {"inbr.txt", inbreeding_file + "E Inf\n"}},
       59,
       {"\"Inf\" of E is not a number, at line 5", "/inbr.txt"},
       {},
       {},
       {}},
      // ---- the population value with coefficients read: the
      // self-relationship that the relationship product holds is taken out
      // X of S1 x D1 and Y of S2 x D2 are unrelated. X's 1.0 enters no D:
      // DI(X) = 0.5, and its walk -1 + 0.5 + 1/4 + 1/4 gives the
      // self-relationship 1, all of V(X) = 1 + 0; both values are 0, and
      // so is the mean. Every boundary is 0: class 4 for both, Y first. 1 +
      // F took out 2 and gave X |(1 - 2)/2| = 0.5000, the mean 0.25.
      {"CoefficientOfAnUnrelatedMemberAboveItsPedigrees",
       {{"in.txt", read_inbreeding},
        {"ped.txt", "S1 0 0\nD1 0 0\nX S1 D1\nS2 0 0\nD2 0 0\nY S2 D2\n"},
        {"incl.txt", "X\nY\n"},
        {"comp.txt", "X\n"},
        {"inbr.txt", "X 1.0\nY 0\n"}},
       0,
       {},
       {population_mean_line("  0.000000000000000E+000")},
       {},
       {{"pop.txt",
         records({mk_record("Y", "0.0000", 4, 1, "1.0"), mk_record("X", "0.0000", 4, 1, "1.0")})}}},
      full_sib_parents("MemberOfFullSibsReadAs0", "0"),
      full_sib_parents("MemberOfFullSibsReadAsItsPedigrees", "0.25"),
      full_sib_parents("MemberOfFullSibsReadAs1", "1.0"),
      offspring_of_z("CoefficientOfAGrandparentReadAs0", "0", "  0.125000000000000     ", "0.1250"),
      offspring_of_z("CoefficientOfAGrandparentEntersTheDOfItsOffspring", "0.5",
                     "  0.109375000000000     ", "0.1094"),
      // ---- the coefficient file held to the pedigree
      // Fields swapped: every ID read is a coefficient, none in the
      // pedigree; every F would be 0.
      {"CoefficientFileWithItsFieldsSwapped",
       {{"in.txt", instructions_with(5, "inbr.txt 2 1")},
        {"inbr.txt", inbreeding_file + "E 0.25\n"}},
       4,
       {"instruction line 5: no ID of the inbreeding-coefficient file is in the pedigree; check "
        "the field numbers 2 (ID) and 1 (coefficient): the first record holds an ID of the "
        "pedigree in field 1, channel 11, file ",
        "/inbr.txt"},
       {n_line(5) + "  Individual in inbreeding file does not exist in pedigree. Check 0\r\n"},
       {},
       {{"mk.txt", "<missing>"}, {"TVN_InbrCoef.txt", "<missing>"}}},
      // E, of known parents, is left out: F = 0, counted right after the
      // progress line and after the file's warnings.
      {"IndividualWithKnownParentsMissingFromTheCoefficientFile",
       {{"in.txt", read_inbreeding}, {"inbr.txt", "A 0\nB 0\nC 0\nD 0\nQ 0.5\n"}},
       0,
       {},
       {"  Individual in inbreeding file does not exist in pedigree. Check Q\r\n" +
        count_line(" Individuals with known parents and no coefficient (F = 0): ", 1) +
        "\r\n Number of generations in the pedigree is 3"},
       {"  Retrieving inbreeding coefficients...\r\n" +
        count_line(" Individuals with known parents and no coefficient (F = 0): ", 1) +
        "  Reading individuals in mean kinship calculation...\r\n"},
       {{"mk.txt", kIndividualFile}, {"pop.txt", kPopulationFile}}},
      // A repeat is named and its last value counts; a record that cannot
      // be read is skipped and the reading goes on; C/1 is an ID of its own,
      // not in the pedigree: C is left out.
      {"CoefficientFileWithARepeatAnUnreadableRecordAndASlash",
       {{"in.txt", read_inbreeding}, {"inbr.txt", "A 0\nB 0\nE 0.5\n'C 0\nC/1 0\nD 0\nE 0.25\n"}},
       0,
       {},
       {unreadable("inbr.txt", 4) +
        "  Individual in inbreeding file does not exist in pedigree. Check C/1\r\n"
        "  Repeated ID in inbreeding file; the last value counts. Check E\r\n" +
        count_line(" Individuals with known parents and no coefficient (F = 0): ", 1)},
       {"  Retrieving inbreeding coefficients...\r\n" + unreadable("inbr.txt", 4) +
        count_line(" Individuals with known parents and no coefficient (F = 0): ", 1)},
       {{"mk.txt", kIndividualFile}, {"pop.txt", kPopulationFile}}},
      {"InbreedingRecordWithTooFewValues",
       {{"in.txt", read_inbreeding}, {"inbr.txt", "A 0\nB\nE 0.25\n"}},
       0,
       {},
       {too_few("inbr.txt", 2)},
       {"  Retrieving inbreeding coefficients...\r\n" +
        count_line(" Records skipped, too few values or no ID: ", 1) +
        count_line(" Individuals with known parents and no coefficient (F = 0): ", 2)},
       {{"mk.txt", kIndividualFile}}},
      // Field numbers are checked against the first record before anything
      // is sized by them.
      {"InbreedingFieldNumberBeyondTheFirstRecord",
       {{"in.txt", instructions_with(5, "inbr.txt 1 100000000")}, {"inbr.txt", inbreeding_file}},
       4,
       {"instruction line 5: the field numbers 1 and 100000000 must lie between 1 and 2",
        "channel 11", "/inbr.txt"},
       {n_line(5)},
       {},
       {},
       256L << 20},

      // ---- a read the system fails stops the run; it is no end of the file
      // The rest of the file used to read as F = 0 with exit status 0. The
      // failure comes after the first 64 KB, which the check of the inputs
      // reads, so that it meets the pass itself.
      {"ReadFailureInTheInbreedingFile",
       {{"in.txt", read_inbreeding},
        {"inbr.txt", inbreeding_file + std::string(70'000, '\n') + "E 0.25\n"}},
       12,
       {"read failure: Input/output error, channel 11, file ", "/inbr.txt"},
       {n_line(5)},
       {},
       {{"mk.txt", "<missing>"}},
       0,
       {"inbr.txt", 70'000}},
      // The pedigree is read whole once, then fails in the next pass, where
      // it used to look like a pedigree that changed.
      {"ReadFailureInALaterPedigreePass",
       {},
       12,
       {"read failure: Input/output error, channel 11, file ", "/ped.txt"},
       {},
       {},
       {{"TVN_InbrCoef.txt", "<missing>"}},
       0,
       {"ped.txt", std::string(kPedigreeWithE).size() + 10}},

      // ---- files read more than once must be regular files
      {"FifoPedigree",
       {{"ped.txt", kFifo}},
       7,
       {"instruction line 1: the pedigree file is read more than once", "must be a regular file",
        "channel 11", "/ped.txt"},
       {},
       {},
       {{"TVN_InbrCoef.txt", "<missing>"}}},
      {"FifoReferenceList",
       {{"incl.txt", kFifo}},
       7,
       {"instruction line 3: the file with individuals in MK calculation is read more than once",
        "must be a regular file", "/incl.txt"},
       {},
       {},
       {{"TVN_InbrCoef.txt", "<missing>"}}},
      {"FifoReportList", {{"comp.txt", kFifo}}, 7, {"instruction line 4", "/comp.txt"}, {}, {}, {}},
      // A device that can be rewound is read as any file: here an empty one.
      {"DevNullPedigree",
       {{"in.txt", instructions_with(1, "/dev/null")}},
       4,
       {"the pedigree file holds no record", "/dev/null"},
       {},
       {},
       {}},
  };
}

class DataFileShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(DataFileShapes, GiveTheStatedResultsOrStop) {
  const Shape& c = GetParam();
  if (c.memory_limit > 0 && !kAddressSpaceCanBeCapped) GTEST_SKIP() << kNoCapUnderAsan;
  ScratchFolder dir;
  lay_out(dir, c.files, kBaseJob);

  Surroundings how{.address_space_limit = c.memory_limit};
  if (!c.failing_read.file.empty()) {
    const char* asan_options = std::getenv("ASAN_OPTIONS");
    how.environment = {std::string("LD_PRELOAD=") + FAILING_READ,
                       "TORVALEN_TEST_FAILING_FILE=" +
                           std::filesystem::canonical(dir.path() / c.failing_read.file).string(),
                       "TORVALEN_TEST_FAIL_AFTER=" + std::to_string(c.failing_read.after),
                       // A sanitized binary wants its runtime loaded first; the failing
                       // read comes before it and needs none.
                       std::string("ASAN_OPTIONS=") +
                           (asan_options != nullptr ? asan_options : "") +
                           ":verify_asan_link_order=0"};
  }
  const RunResult run = run_torvalen(dir, {"in.txt"}, how);

  expect_status_and_message(run, c.status, c.message);
  const std::string log = dir.read("run.log");
  for (const std::string& part : c.log) {
    EXPECT_NE(log.find(part), std::string::npos) << part << " not in the log:\n" << log;
  }
  for (const std::string& part : c.console) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part << " not on the console:\n" << run.out;
  }
  for (const File& f : c.after) {
    EXPECT_EQ(dir.read(f.name), f.content) << f.name;
  }
}

INSTANTIATE_TEST_SUITE_P(DataFile, DataFileShapes, ::testing::ValuesIn(shapes()),
                         [](const auto& info) { return info.param.name; });

// ------------------------------------------------ line ends of every kind

// CR alone (old Macintosh programs, "CSV (Macintosh)") and CR LF end lines
// as LF does, in each of the five files a run reads: the same console,
// log, line numbers in warnings and results.
TEST(LineEnds, CrAloneAndCrLfReadAsLf) {
  const std::vector<File> job = {
      {"in.txt", "!# coefficients read, not computed\n" + instructions_with(5, "inbr.txt 1 2")},
      {"ped.txt", "A 0 0\nX A\nB 0 0\n,A,B\n\nC A B\nD A B\n'' C D\nE C D\nF P 0\n"},
      {"incl.txt", "C\nD\nZ\n"},
      {"comp.txt", "E\n/C\nC\n"},
      {"inbr.txt", "A 0\nB\nC 0\nD 0\nE 0.25\n"}};
  struct Run {
    RunResult result;
    std::vector<std::string> files;  // the log and the two result files
  };
  const auto run_with = [&job](const std::string& line_end) {
    ScratchFolder dir;
    std::vector<File> files = job;
    for (File& f : files) {
      std::string text;
      for (const char c : f.content) text += c == '\n' ? line_end : std::string(1, c);
      f.content = text;
    }
    lay_out(dir, files, {});
    Run run{run_torvalen(dir, {"in.txt"}), {}};
    for (const char* name : {"run.log", "mk.txt", "pop.txt"}) run.files.push_back(dir.read(name));
    return run;
  };
  const Run lf = run_with("\n");
  ASSERT_EQ(lf.result.status, 0) << lf.result.err;
  EXPECT_NE(lf.files[0].find(too_few("ped.txt", 2) + no_id("ped.txt", 4) + no_id("ped.txt", 8)),
            std::string::npos)
      << lf.files[0];
  EXPECT_NE(lf.files[0].find(too_few("inbr.txt", 2)), std::string::npos) << lf.files[0];
  EXPECT_NE(lf.files[0].find(too_few("comp.txt", 2)), std::string::npos) << lf.files[0];
  for (const std::string line_end : {"\r", "\r\n"}) {
    const Run other = run_with(line_end);
    EXPECT_EQ(other.result.status, 0) << line_end.size() << other.result.err;
    EXPECT_EQ(other.result.out, lf.result.out) << line_end.size();
    EXPECT_EQ(other.files, lf.files) << line_end.size();
  }
}

// ------------------------------------------- a pedigree that changes

// The binary is held inside the write of one of its console lines: its
// standard output is a pipe filled so that everything before the line fits
// and the line does not. Console records are written one at a time and are
// far shorter than the pipe's atomic write size, so the write of that line
// waits until the test reads the pipe; meanwhile the test changes the
// pedigree between two of its passes.
class HeldRun {
 public:
  // Starts the binary in `dir`, to be held at the console line that a plain
  // run of the same job writes after `before` bytes.
  HeldRun(const ScratchFolder& dir, size_t before) : dir_(dir) {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
    read_end_ = ends[0];
    int capacity = fcntl(ends[1], F_SETPIPE_SZ, 4096);
    if (capacity < 0) capacity = fcntl(ends[1], F_GETPIPE_SZ);
    capacity_ = static_cast<size_t>(capacity);
    // Fill the pipe so that `before` bytes and one more fit.
    filler_ = capacity_ - before - 1;
    const std::string filler(filler_, '.');
    if (write(ends[1], filler.data(), filler.size()) != static_cast<ssize_t>(filler.size())) {
      throw std::runtime_error("filling the pipe failed");
    }
    pid_ = start_torvalen(dir, {"in.txt"}, {.closed = {read_end_}, .stdout_fd = ends[1]});
  }
  ~HeldRun() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(read_end_);
  }

  // Waits until the binary has written everything before the held line and
  // sleeps in the write of it. False after ten seconds.
  bool wait_until_held(size_t before) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      int queued = 0;
      ioctl(read_end_, FIONREAD, &queued);
      if (static_cast<size_t>(queued) == filler_ + before && sleeps_in_console_write()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  // Lets the binary go on: reads the pipe to its end, then waits for the
  // exit status and standard error.
  RunResult finish() {
    char buffer[4096];
    while (read(read_end_, buffer, sizeof buffer) > 0) {
    }
    reaped_ = true;
    return finish_torvalen(dir_, pid_);
  }

 private:
  std::string proc(const char* name) const {
    std::ifstream file("/proc/" + std::to_string(pid_) + "/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // The process sleeps, and where the system says so, in a write to its
  // standard output.
  bool sleeps_in_console_write() const {
    const std::string stat = proc("stat");
    const size_t state = stat.rfind(')');
    if (state == std::string::npos || stat.substr(state + 2, 1) != "S") return false;
    const std::string syscall = proc("syscall");
    if (syscall.empty()) return true;  // not shown here: the state must do
    return syscall.rfind(std::to_string(SYS_write) + " 0x1 ", 0) == 0;
  }

  const ScratchFolder& dir_;
  pid_t pid_ = -1;
  bool reaped_ = false;
  int read_end_ = -1;
  size_t capacity_ = 0;  // of the pipe
  size_t filler_ = 0;
};

struct Change {
  std::string name;
  std::string held_at;   // the console line before which the file changes
  std::string pedigree;  // its content from then on, written in place
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class ChangingPedigree : public ::testing::TestWithParam<Change> {};

TEST_P(ChangingPedigree, StopsWith8) {
  const Change& c = GetParam();
  ScratchFolder dir;
  lay_out(dir, {}, kBaseJob);
  // Where the held line starts in the console output of a plain run.
  const RunResult plain = run_torvalen(dir, {"in.txt"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const size_t before = plain.out.find(c.held_at);
  ASSERT_NE(before, std::string::npos);
  ASSERT_LT(before + 1, size_t{4096});
  std::filesystem::remove(dir.path() / "TVN_InbrCoef.txt");

  HeldRun run(dir, before);
  ASSERT_TRUE(run.wait_until_held(before)) << "the run was not held at " << c.held_at;
  {
    // In place: the run keeps reading the same file.
    std::ofstream file(dir.path() / "ped.txt", std::ios::binary | std::ios::trunc);
    file << c.pedigree;
  }
  const RunResult result = run.finish();
  EXPECT_EQ(result.status, 8);
  const std::string& err = result.err;
  EXPECT_EQ(err.rfind("torvalen: error 8: the pedigree file changed while it was read", 0), 0u)
      << err;
  EXPECT_NE(err.find("channel 11, file " + (dir.path() / "ped.txt").string()), std::string::npos)
      << err;
  EXPECT_EQ(dir.read("TVN_InbrCoef.txt"), "<missing>") << "stopped before any result";
}

const char* const kIndividualsLine = "  Reading & storing individuals from pedigree ...";
const char* const kParentsLine = "  Reading & storing parents from pedigree ...";

INSTANTIATE_TEST_SUITE_P(
    DataFile, ChangingPedigree,
    ::testing::Values(Change{"GrownBeforeTheIndividualsPass", kIndividualsLine,
                             std::string(kPedigreeWithE) + "F E A\nG F E\n"},
                      Change{"ShrunkBeforeTheIndividualsPass", kIndividualsLine, "A 0 0\nB 0 0\n"},
                      Change{"GrownBeforeTheParentsPass", kParentsLine,
                             std::string(kPedigreeWithE) + "F E A\n"},
                      // As many records, one of another individual.
                      Change{"IndividualReplacedBeforeTheParentsPass", kParentsLine,
                             "A 0 0\nB 0 0\nC A B\nX A B\nE C X\n"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace torvalen::testing
