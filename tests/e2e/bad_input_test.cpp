// Bad input against the binary: every case ends in a documented warning or
// a clear fatal stop, never a crash, a hang or a silent loss of records.
// Each row changes one thing in a small sound job and states the exit
// status, the message, and what the log and the result files hold after.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base_job.h"
#include "binary_runner.h"
#include "expected_records.h"
#include "run_checks.h"

namespace torvalen::testing {
namespace {

using namespace std::string_literals;

// Every row changes the base job: founders A and B, their full sibs C and
// D; C and D form the reference population, A and C are reported on.

// Where a row's warning must show.
enum class Where { kNone, kLog, kConsole };

// A row's expectation about one file after the run: its exact content, or
// kMissing for no file.
const char* const kMissing = "<missing>";

struct BadInput {
  std::string name;
  std::vector<File> files;  // changes to the base job (kRemove, kDirectory)
  int status;
  std::vector<std::string> message;  // parts of the one stderr line; none for status 0
  Where warning_in;
  std::string warning;
  // The log's last records before the stop's message: what was written
  // just before the stop; empty when no log may exist.
  std::vector<std::string> log_tail;
  std::vector<File> after;  // result files and their content afterwards
  // An address-space cap for the run: this many bytes above the least the
  // base job runs in, as measured on this binary; 0 for none.
  long memory_above_base = 0;
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

// ---------------------------------------------------------------- layouts

const std::string kHeaderEnd = quantiles_record(4);
const std::string kGenerationEnd = " Number of individuals in generation 2 is 2";
const std::string kReferenceCount = list_count_records(2, 2)[0];
// Everything the base job logs after its list counts.
const std::vector<std::string> kKinshipLines =
    mean_kinship_records("0.250000000000000", {"0.250", "0.250", "0.250"});

// The base job's result files. C and D are full sibs (kinship 0.25), F is
// 0 throughout, every boundary is 0.25 so every value is in class 4; the
// two equal rows of the population file leave the sort in reverse order.
const std::string kInbreedingFile = records({inbreeding_record("A"), inbreeding_record("B"),
                                             inbreeding_record("C"), inbreeding_record("D")});
const std::string kPopulationFile =
    records({mk_record("D", "0.2500", 4, 1, "1.0"), mk_record("C", "0.2500", 4, 1, "1.0")});
const std::string kIndividualFile =
    records({mk_record("A", "0.2500", 4, 0, "0.0"), mk_record("C", "0.3750", 4, 1, "1.0")});

// ------------------------------------------------------- larger fixtures

// A chain of `generations` individuals I1 (founder) .. In, each the sire of
// the next, written offspring first.
std::string chain_offspring_first(int generations) {
  std::string text;
  for (int k = generations; k >= 2; --k) {
    text += "I" + std::to_string(k) + " I" + std::to_string(k - 1) + " 0\n";
  }
  return text + "I1 0 0\n";
}

// Bytes that are no ID of the pedigree and hold no quote, comma, slash or
// digit: control characters, DEL and bytes above 127, with blanks, TABs
// and line feeds between them. A fixed generator keeps it the same.
// Without NUL bytes, it passes for text: a file crafted to reach the
// terminal.
enum class Nul { kHeld, kNone };
std::string binary_garbage(size_t size, Nul nul = Nul::kHeld) {
  std::string text;
  uint32_t state = 12345;
  while (text.size() < size) {
    state = state * 1103515245u + 12345u;
    const auto byte = static_cast<unsigned char>(state >> 16);
    if (byte == 0 && nul == Nul::kNone) continue;
    if (byte < 0x09 || (byte >= 0x0e && byte < 0x20) || byte >= 0x7f || byte == ' ' ||
        byte == '\t' || byte == '\n') {
      text.push_back(static_cast<char>(byte));
    }
  }
  return text;
}

const std::string kGarbageId = std::string("\0\x01\xff", 3);

// `text` (ASCII) in UTF-16, as a spreadsheet saves "Unicode text": each
// character in two bytes, the NUL first when big-endian, after a byte order
// mark when one is asked for.
std::string utf16(std::string_view text, bool big_endian, bool mark) {
  std::string bytes = mark ? (big_endian ? "\xFE\xFF" : "\xFF\xFE") : "";
  for (const char c : text) {
    bytes += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return bytes;
}

// The base pedigree compressed by gzip, with its name and a time.
const std::string kGzipPedigree(
    "\x1F\x8B\x08\x08\x60\x64\x3B\x69\x02\xFF\x70\x65\x64\x2E\x74\x78\x74\x00\x73\x54"
    "\x30\x50\x30\xE0\x72\x02\x93\xCE\x0A\x8E\x0A\x4E\x5C\x2E\x60\x12\x00\xB7\x70\xAB"
    "\xDF\x18\x00\x00\x00",
    45);

// The stop of a file that is not plain text: what was found, then the
// request, the channel and the file.
std::vector<std::string> not_plain_text(const std::string& found, int channel,
                                        const std::string& file) {
  return {"file is not plain text: " + found + "; save it as UTF-8 or ASCII text, channel " +
              std::to_string(channel) + ", file ",
          "/" + file};
}
std::string nul_byte_at(int line) {
  return "line " + std::to_string(line) +
         " holds a NUL byte, as text in UTF-16 without a byte order mark and compressed or other "
         "binary data do";
}
const std::string kNulByte = nul_byte_at(1);
const std::string kLongId1 = std::string(999, 'a') + "1";
const std::string kLongId2 = std::string(999, 'a') + "2";

std::vector<BadInput> bad_inputs() {
  const std::string read_inbreeding = instructions_with(5, "inbr.txt 1 2");
  return {
      // ---- each of the five input files missing
      {"MissingInstructionFile",
       {{"in.txt", kRemove}},
       29,
       {"file not found", "channel 10", "/in.txt"},
       Where::kNone,
       "",
       {},
       {{"run.log", kMissing}}},
      {"MissingPedigreeFile",
       {{"ped.txt", kRemove}},
       29,
       {"instruction line 1: cannot read the pedigree file: it does not exist", "channel 11",
        "/ped.txt"},
       Where::kNone,
       "",
       {kHeaderEnd},
       {{"TVN_InbrCoef.txt", kMissing}, {"pop.txt", kMissing}}},
      // Each input is opened right after the header, before anything is
      // computed or written: a missing list used to be found after the
      // inbreeding coefficients were written.
      {"MissingInbreedingFile",
       {{"in.txt", read_inbreeding}},
       29,
       {"instruction line 5: cannot read the file with inbreeding coefficients: it does not "
        "exist",
        "channel 11", "/inbr.txt"},
       Where::kNone,
       "",
       {kHeaderEnd},
       {{"TVN_InbrCoef.txt", kMissing}}},
      {"MissingReferenceList",
       {{"incl.txt", kRemove}},
       29,
       {"instruction line 3: cannot read the file with individuals in MK calculation: it does not "
        "exist",
        "channel 11", "/incl.txt"},
       Where::kNone,
       "",
       {kHeaderEnd},
       {{"TVN_InbrCoef.txt", kMissing}, {"pop.txt", kMissing}}},
      {"MissingReportList",
       {{"comp.txt", kRemove}},
       29,
       {"instruction line 4: cannot read the file with individuals for which MK is calculated: it "
        "does not exist",
        "channel 11", "/comp.txt"},
       Where::kNone,
       "",
       {kHeaderEnd},
       {{"TVN_InbrCoef.txt", kMissing}, {"pop.txt", kMissing}}},

      // ---- a directory where a file is expected
      {"PedigreeIsDirectory",
       {{"ped.txt", kDirectory}},
       30,
       {"instruction line 1: cannot read the pedigree file: it is a directory", "channel 11",
        "/ped.txt"},
       Where::kNone,
       "",
       {kHeaderEnd},
       {}},
      // Found right after the header, before anything is computed.
      {"ResultFileIsDirectory",
       {{"mk.txt", kDirectory}},
       30,
       {"instruction line 7: cannot write the file with mean kinship per individual: it is a "
        "directory",
        "channel 991", "/mk.txt"},
       Where::kNone,
       "",
       {kHeaderEnd},
       {{"pop.txt", kMissing}, {"TVN_InbrCoef.txt", kMissing}}},

      // ---- empty and blank pedigrees: no record gives the field numbers
      {"EmptyPedigree",
       {{"ped.txt", ""}},
       4,
       {"the pedigree file holds no record", "channel 11", "/ped.txt"},
       Where::kNone,
       "",
       {kHeaderEnd},
       {{"TVN_InbrCoef.txt", kMissing}}},
      {"PedigreeOfBlankLines",
       {{"ped.txt", "\n   \n\t\n\r\n"}},
       4,
       {"the first record of the pedigree file holds no value", "/ped.txt"},
       Where::kNone,
       "",
       {kHeaderEnd},
       {}},
      // A first record the read cannot take is not called empty.
      {"PedigreeOpeningWithAnOpenQuote",
       {{"ped.txt", "'tZand 0 0\nA 0 0\n"}},
       4,
       {"the first record of the pedigree file holds no value the read can take (it opens with a "
        "slash, a quote left open, a repeat count of 0 or a value of more than 2048 characters), "
        "so it has no fields for instruction line 2 to name",
        "/ped.txt"},
       Where::kNone,
       "",
       {kHeaderEnd},
       {}},

      // A spreadsheet's export in a decimal-comma locale: one value a record.
      {"PedigreeGluedBySemicolons",
       {{"ped.txt", "A;0;0\nB;0;0\nC;A;B\nD;A;B\n"}},
       4,
       {"instruction line 2: the field numbers 1, 2 and 3 must lie between 1 and 1, the number of "
        "fields in the first record of the pedigree file, whose values are glued by semicolons; "
        "separate values with blanks, TABs or commas, channel 11, file ",
        "/ped.txt"},
       Where::kNone,
       "",
       {kHeaderEnd},
       {{"TVN_InbrCoef.txt", kMissing}}},

      // ---- an empty inbreeding-coefficient file gives no coefficient at
      // all: it stops the run as an empty pedigree does, not F = 0 for all
      {"EmptyInbreedingFile",
       {{"in.txt", read_inbreeding}, {"inbr.txt", ""}},
       4,
       {"the inbreeding-coefficient file holds no record, so it has no fields for instruction "
        "line 5 to name",
        "channel 11", "/inbr.txt"},
       Where::kNone,
       "",
       {new_number_record(4)},
       {{"pop.txt", kMissing}}},

      // ---- NUL bytes and binary garbage
      // A NUL anywhere in the first 64 KB, not only in the first line,
      // tells a file that is not text.
      {"NulByteInALaterLine",
       {{"ped.txt", "A 0 0\nB 0 0\n" + kGarbageId + " A B\n"}},
       11,
       not_plain_text(nul_byte_at(3), 11, "ped.txt"),
       Where::kNone,
       "",
       {kHeaderEnd},
       {{"TVN_InbrCoef.txt", kMissing}}},
      // Read byte by byte, UTF-16 made the unknown-parent code 0 an ID
      // NUL 0 NUL, one invented common parent of every founder.
      {"Utf16FilesWithoutByteOrderMark",
       {{"ped.txt", utf16(kPedigree, false, false)},
        {"incl.txt", utf16(kReferenceList, false, false)},
        {"comp.txt", utf16(kReportList, false, false)}},
       11,
       not_plain_text(kNulByte, 11, "ped.txt"),
       Where::kNone,
       "",
       {kHeaderEnd},
       {{"TVN_InbrCoef.txt", kMissing}}},
      {"Utf16PedigreeWithByteOrderMark",
       {{"ped.txt", utf16(kPedigree, false, true)}},
       11,
       not_plain_text("it starts with a UTF-16 byte order mark", 11, "ped.txt"),
       Where::kNone,
       "",
       {kHeaderEnd},
       {{"TVN_InbrCoef.txt", kMissing}}},
      {"Utf16BigEndianReportList",
       {{"comp.txt", utf16(kReportList, true, true)}},
       11,
       not_plain_text("it starts with a UTF-16 byte order mark", 11, "comp.txt"),
       Where::kNone,
       "",
       {kHeaderEnd},
       {{"TVN_InbrCoef.txt", kMissing}, {"pop.txt", kMissing}}},
      {"Utf16InbreedingFileWithoutByteOrderMark",
       {{"in.txt", read_inbreeding}, {"inbr.txt", utf16(kCoefficients, false, false)}},
       11,
       not_plain_text(kNulByte, 11, "inbr.txt"),
       Where::kNone,
       "",
       {kHeaderEnd},
       {{"mk.txt", kMissing}}},
      {"Utf16InstructionFile",
       {{"in.txt", utf16(kInstructions, false, true)}},
       11,
       not_plain_text("it starts with a UTF-16 byte order mark", 10, "in.txt"),
       Where::kNone,
       "",
       {},
       {{"run.log", kMissing}}},
      // It used to stop with a field-number message naming instruction line 2.
      {"GzipPedigree",
       {{"ped.txt", kGzipPedigree}},
       11,
       not_plain_text("it starts with the signature of gzip data", 11, "ped.txt"),
       Where::kNone,
       "",
       {kHeaderEnd},
       {{"TVN_InbrCoef.txt", kMissing}}},
      {"BinaryGarbageReportList",
       {{"comp.txt", binary_garbage(4000)}},
       11,
       {"file is not plain text: line ", " holds a NUL byte", "channel 11", "/comp.txt"},
       Where::kNone,
       "",
       {kHeaderEnd},
       {{"mk.txt", kMissing}}},
      // A picture's signature is a line of text; its first chunk is not.
      {"PngAsReportList",
       {{"comp.txt", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10"s}},
       11,
       not_plain_text(nul_byte_at(3), 11, "comp.txt"),
       Where::kNone,
       "",
       {kHeaderEnd},
       {{"mk.txt", kMissing}}},
      // Garbage without a NUL reads as IDs not in the pedigree; the console
      // shows their control bytes as ? (checked for every row).
      {"BinaryGarbageWithoutNulReportList",
       {{"comp.txt", binary_garbage(4000, Nul::kNone)}},
       0,
       {},
       Where::kConsole,
       " Individual for which MK is calculated does not exist in pedigree. Check ",
       {},
       {{"mk.txt", ""}, {"pop.txt", kPopulationFile}}},
      {"BinaryGarbageReferenceList",
       {{"incl.txt", binary_garbage(4000)}},
       11,
       {"file is not plain text: line ", " holds a NUL byte", "channel 11", "/incl.txt"},
       Where::kNone,
       "",
       {kHeaderEnd},
       {{"pop.txt", kMissing}}},
      {"BinaryGarbageInstructionLine",
       {{"in.txt", std::string("ped.txt\n\0\xff\x01\x02\n", 13)}},
       11,
       not_plain_text(nul_byte_at(2), 10, "in.txt"),
       Where::kNone,
       "",
       {},
       {{"run.log", kMissing}}},

      // ---- a record that cannot be read is skipped with a warning, and
      // the records after it are read: C and E, after it, are in the
      // reference population with A (kinship 0.25 with A)
      {"TenMegabyteLine",
       {{"ped.txt", "A 0 0\nB 0 0\n" + std::string(10 << 20, 'x') + "\nC A B\n"},
        {"incl.txt", "A\nC\n"},
        {"comp.txt", "A\n"}},
       0,
       {},
       Where::kConsole,
       "  Unreadable record skipped. Check ped.txt at line " + right("3", 12) + "\r\n",
       {},
       {{"mk.txt", records({mk_record("A", "0.3750", 4, 0, "0.0")})}}},
      {"UnclosedQuoteInPedigree",
       {{"ped.txt", "A 0 0\nB 0 0\nC A B\n'tZand A B\nE A B\n"},
        {"incl.txt", "A\nE\n"},
        {"comp.txt", "A\n"}},
       0,
       {},
       Where::kLog,
       "  Unreadable record skipped. Check ped.txt at line " + right("4", 12) + "\r\n",
       {},
       {{"mk.txt", records({mk_record("A", "0.3750", 4, 0, "0.0")})}}},
      {"RepeatCountOfZeroInReportList",
       {{"comp.txt", "A\n0*x\nC\n"}},
       0,
       {},
       Where::kConsole,
       "  Unreadable record skipped. Check comp.txt at line " + right("2", 12) + "\r\n",
       {},
       {{"mk.txt", kIndividualFile}}},
      // ---- a record short of values is skipped
      {"ShortLastPedigreeRecord",
       {{"ped.txt", std::string(kPedigree) + "E C\n"}},
       0,
       {},
       Where::kLog,
       " Too few values; record skipped. Check ped.txt at line " + right("5", 12),
       {},
       {{"pop.txt", kPopulationFile}, {"mk.txt", kIndividualFile}}},

      // ---- IDs of a thousand characters are cut to 25, which may merge two
      {"ThousandCharacterIds",
       {{"ped.txt", "A 0 0\n" + kLongId1 + " 0 0\n" + kLongId2 + " 0 0\nB " + kLongId1 + " 0\n"},
        {"incl.txt", "B\n" + kLongId1 + "\n"},
        {"comp.txt", kLongId2 + "\n"}},
       0,
       {},
       Where::kLog,
       "  Duplicate ID in pedigree file. Check " + std::string(25, 'a') + " in record \r\n" +
           right("3", 12) + "\r\n",
       {},
       {{"mk.txt", records({mk_record(std::string(25, 'a'), "0.3750", 4, 0, "0.0")})}}},
      // Every value of the first record gives the field count, however long.
      {"ThousandCharacterIdInFirstRecord",
       {{"ped.txt", kLongId1 + " 0 0\nB 0 0\n"},
        {"incl.txt", kLongId1 + "\nB\n"},
        {"comp.txt", "B\n"}},
       0,
       {},
       Where::kNone,
       "",
       {},
       {{"mk.txt", records({mk_record("B", "0.2500", 4, 0, "0.0")})}}},

      // ---- pedigree loops stop the run naming the IDs along the loop
      {"LoopOfLengthOne",
       {{"ped.txt", "L1 L1 0\nA 0 0\n"}},
       5,
       {"L1 -> L1"},
       Where::kNone,
       "",
       {new_number_record(2)},
       {{"TVN_InbrCoef.txt", kMissing}}},
      {"LoopOfLengthTwo",
       {{"ped.txt", loop_pedigree(2)}},
       5,
       {loop_message(2)},
       Where::kNone,
       "",
       {new_number_record(4)},
       {}},
      {"LoopOfLengthThousand",
       {{"ped.txt", loop_pedigree(1000)}},
       5,
       {loop_message(1000)},
       Where::kNone,
       "",
       {new_number_record(1002)},
       {}},

      // ---- 900 generations given offspring first: a normal run
      {"ChainOfNineHundredGenerationsOffspringFirst",
       {{"ped.txt", chain_offspring_first(900)},
        {"incl.txt", "I899\nI900\n"},
        {"comp.txt", "I900\n"}},
       0,
       {},
       Where::kLog,
       " Number of individuals in generation 900 is 1\r\n",
       {},
       {{"pop.txt", records({mk_record("I900", "0.2500", 4, 0, "1.0"),
                             mk_record("I899", "0.2500", 4, 0, "1.0")})}}},

      // ---- result files that cannot be written
      {"ResultFileInMissingDirectory",
       {{"in.txt", instructions_with(7, "'nodir/mk.txt' pop.txt")}},
       29,
       {"instruction line 7: cannot write the file with mean kinship per individual: its folder "
        "does not exist",
        "channel 991", "/nodir/mk.txt"},
       Where::kNone,
       "",
       {kHeaderEnd},
       {{"pop.txt", kMissing}, {"TVN_InbrCoef.txt", kMissing}}},
      {"ResultFileOnDevFull",
       {{"in.txt", instructions_with(7, "'/dev/full' pop.txt")}},
       38,
       {"error during write", "channel 991", "/dev/full"},
       Where::kNone,
       "",
       kKinshipLines,
       {{"pop.txt", kPopulationFile}, {"TVN_InbrCoef.txt", kInbreedingFile}}},
      // The log's records reach it at the end of the header phase already.
      {"LogOnDevFull",
       {{"in.txt", instructions_with(9, "/dev/full")}},
       38,
       {"error during write", "channel 31", "/dev/full"},
       Where::kNone,
       "",
       {},
       {{"pop.txt", kMissing}, {"mk.txt", kMissing}, {"TVN_InbrCoef.txt", kMissing}}},

      // ---- an instruction file of eight lines leaves the log unnamed
      {"EightInstructionLines",
       {{"in.txt", "ped.txt\n1 2 3\nincl.txt\ncomp.txt\n!calculate\nsingle 0\nmk pop\n4\n"}},
       3,
       {"instruction line 9"},
       Where::kNone,
       "",
       {},
       {{"run.log", kMissing}}},

      // ---- coefficients of the inbreeding file that are no number
      {"CoefficientNotANumber",
       {{"in.txt", read_inbreeding}, {"inbr.txt", "A 0\nB 0\nC x0.5\nD 0\n"}},
       59,
       {"channel 11", "/inbr.txt"},
       Where::kNone,
       "",
       {new_number_record(4)},
       {{"TVN_InbrCoef.txt", kMissing}}},
      {"CoefficientOutOfRange",
       {{"in.txt", read_inbreeding}, {"inbr.txt", "A 0\nB 1e999\n"}},
       64,
       {"input conversion error", "channel 11", "/inbr.txt"},
       Where::kNone,
       "",
       {new_number_record(4)},
       {}},
      {"CoefficientMissing",
       {{"in.txt", read_inbreeding}, {"inbr.txt", "A,,\nB 0\n"}},
       24,
       {"end-of-file during read", "channel 11", "/inbr.txt"},
       Where::kNone,
       "",
       {new_number_record(4)},
       {}},

      // ---- an allocation beyond the memory limit: the million quantile
      // boundaries line 8 may ask for (8 MB), under a cap 3 MB above what
      // the base job needs: room for everything before them, not for them.
      // Measured rather than fixed, so that another library layout moves
      // the cap with it.
      {"AllocationBeyondMemoryLimit",
       {{"in.txt", instructions_with(8, "1000000")}},
       41,
       {"insufficient virtual memory"},
       Where::kNone,
       "",
       {kKinshipLines[0]},
       {{"pop.txt", kMissing}, {"TVN_InbrCoef.txt", kInbreedingFile}},
       3L << 20},
  };
}

class BadInputs : public ::testing::TestWithParam<BadInput> {};

// Bytes below 0x20 other than TAB and the CR LF of a record end, and DEL.
void expect_no_control_bytes(const std::string& text, const char* stream) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool record_end = (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ||
                            (byte == '\n' && i > 0 && text[i - 1] == '\r');
    if (record_end || byte == '\t') continue;
    if (byte < 0x20 || byte == 0x7F) {
      ADD_FAILURE() << stream << " holds the control byte " << int{byte} << " at " << i;
      return;
    }
  }
}

// The least address-space cap, to 64 kB, under which the base job runs to
// its end: found by halving once, then kept.
long least_address_space_of_base_job() {
  static const long least = [] {
    ScratchFolder dir;
    lay_out(dir, {});
    long fails = 1L << 20;
    long runs = 1L << 30;
    while (runs - fails > (64L << 10)) {
      const long cap = fails + (runs - fails) / 2;
      (run_torvalen(dir, {"in.txt"}, {.address_space_limit = cap}).status == 0 ? runs : fails) =
          cap;
    }
    return runs;
  }();
  return least;
}

TEST_P(BadInputs, EndAsDocumented) {
  const BadInput& c = GetParam();
  if (c.memory_above_base > 0 && !kAddressSpaceCanBeCapped) GTEST_SKIP() << kNoCapUnderAsan;
  const long cap =
      c.memory_above_base > 0 ? least_address_space_of_base_job() + c.memory_above_base : 0;
  ScratchFolder dir;
  lay_out(dir, c.files);

  const RunResult run = run_torvalen(dir, {"in.txt"}, {.address_space_limit = cap});

  expect_status_and_message(run, c.status, c.message);
  // Whatever the input, nothing reaches the terminal that could control it.
  expect_no_control_bytes(run.out, "standard output");
  expect_no_control_bytes(run.err, "standard error");

  const std::string log = dir.read("run.log");
  if (c.warning_in == Where::kLog) {
    EXPECT_NE(log.find(c.warning), std::string::npos) << log;
  } else if (c.warning_in == Where::kConsole) {
    EXPECT_NE(run.out.find(c.warning), std::string::npos) << run.out;
  }
  // The log holds every record written before the stop, then the stop's
  // own message.
  if (!c.log_tail.empty()) expect_log_tail(log, c.log_tail, run.err);
  for (const File& f : c.after) {
    EXPECT_TRUE(dir.read(f.name) == f.content) << f.name << ":\n" << dir.read(f.name);
  }
}

INSTANTIATE_TEST_SUITE_P(BadInput, BadInputs, ::testing::ValuesIn(bad_inputs()),
                         [](const auto& info) { return info.param.name; });

// The bytes of an input that would control a terminal reach the console and
// standard error as ?, and the log as they are.
TEST(BadInput, ControlBytesReachTheLogButNotTheTerminal) {
  const std::string id = "\x1B[2J\aX";  // clear the screen, ring the bell
  {
    ScratchFolder dir;
    lay_out(dir, {{"comp.txt", "A\n" + id + "\n"}});
    const RunResult run = run_torvalen(dir, {"in.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string warning =
        " Individual for which MK is calculated does not exist in pedigree. Check ";
    EXPECT_NE(run.out.find(warning + "?[2J?X\r\n"), std::string::npos) << run.out;
    EXPECT_NE(dir.read("run.log").find(warning + id + "\r\n"), std::string::npos);
  }
  {
    ScratchFolder dir;
    lay_out(dir, {{"in.txt", instructions_with(3, "in\x1B]0;title\a.txt")}});
    const RunResult run = run_torvalen(dir, {"in.txt"});
    EXPECT_EQ(run.status, 29) << run.err;
    EXPECT_NE(run.err.find("/in?]0;title?.txt\r\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find('\x1B'), std::string::npos) << "the echo of line 3";
    EXPECT_NE(dir.read("run.log").find("/in\x1B]0;title\a.txt\r\n"), std::string::npos);
  }
}

// The sound job itself, so that every row above differs from it by its one
// change: a complete run with the files worked out above.
TEST(BadInput, BaseJobRunsToTheEnd) {
  ScratchFolder dir;
  lay_out(dir, {});
  const RunResult run = run_torvalen(dir, {"in.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.read("TVN_InbrCoef.txt"), kInbreedingFile);
  EXPECT_EQ(dir.read("pop.txt"), kPopulationFile);
  EXPECT_EQ(dir.read("mk.txt"), kIndividualFile);
  std::vector<std::string> after_header = {
      kHeaderEnd, count_record(" Number of individuals with a record in the pedigree file: ", 4),
      count_record(" Number of parents without a record in the pedigree file: ", 0),
      new_number_record(4)};
  append(after_header, generation_records({2, 2}));
  append(after_header, list_count_records(2, 2));
  append(after_header, kKinshipLines);
  expect_log_tail(dir.read("run.log"), after_header, "");
}

}  // namespace
}  // namespace torvalen::testing
