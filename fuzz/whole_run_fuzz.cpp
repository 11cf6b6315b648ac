// Fuzz target: a whole run, in process, on a fuzzed pedigree with its lists.
// The input's first line picks the instructions: its first letter 'c' to
// compute the inbreeding coefficients (else they are read from a file), its
// second 's' for a single unknown-parent code "0" (else the marker 'X' in
// the first character from the left), its third a digit for the number of
// quantiles. The rest holds the pedigree, the reference list, the report
// list and the inbreeding file, separated by lines "%%".
//
// A run may end normally or with the stops bad data deserves: 4 (field
// numbers beyond the first record), 5 (a pedigree loop), 6 (fewer than two
// reference individuals), 11 (a file that is not plain text) and, for a
// read inbreeding file, 24, 59 and 64.
// Any other stop, a sanitizer report or a hang is a finding. A run that
// computed the inbreeding coefficients and ended normally must also have
// written sound result files: every coefficient in [0, 1), every mean
// kinship in [0, 1] with a class of 1 to the number of quantiles, and the
// breeding-population file in ascending order of mean kinship.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "records/fatal_stop.h"
#include "road/road.h"
#include "testing/files.h"

using namespace torvalen;
using namespace torvalen::fuzzing;

namespace {

const std::array<const char*, 4> kFiles = {"ped.txt", "incl.txt", "comp.txt", "inbr.txt"};
const std::array<const char*, 4> kResults = {"run.log", "mk.txt", "pop.txt", "TVN_InbrCoef.txt"};

bool computes_inbreeding(std::string_view options) {
  return options.size() > 0 && options[0] == 'c';
}
char number_of_quantiles(std::string_view options) {
  return options.size() > 2 && options[2] >= '0' && options[2] <= '9' ? options[2] : '4';
}

std::string instructions(std::string_view options) {
  const bool single = options.size() > 1 && options[1] == 's';
  const char quantiles = number_of_quantiles(options);
  std::string text = "ped.txt\n1 2 3\nincl.txt\ncomp.txt\n";
  text += computes_inbreeding(options) ? "!calculate\n" : "inbr.txt 1 2\n";
  text += single ? "single 0\n" : "multiple X left 1\n";
  text += "mk.txt pop.txt\n";
  text += quantiles;
  text += "\nrun.log\n";
  return text;
}

std::vector<std::string> file_records(const char* name) {
  if (!std::filesystem::exists(name)) {
    finding(std::string("no file ") + name + " after a complete run");
  }
  const std::string text = testing::read_file(name);
  std::vector<std::string> records;
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t end = text.find("\r\n", begin);
    if (end == std::string::npos) finding(std::string("a record of ") + name + " without CR LF");
    records.push_back(text.substr(begin, end - begin));
    begin = end + 2;
  }
  return records;
}

// The real in columns `first` (from 1) to `first` + 6 of a result record.
double field(const std::string& record, size_t first, const char* name) {
  if (record.size() < first + 6) finding(std::string("a short record in ") + name);
  const std::string text = record.substr(first - 1, 7);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) finding(std::string("no number in ") + name + ": " + text);
  return value;
}

void check_results(int quantiles) {
  for (const std::string& record : file_records("TVN_InbrCoef.txt")) {
    const double f = field(record, 27, "TVN_InbrCoef.txt");
    if (!(f >= 0.0 && f < 1.0)) finding("an inbreeding coefficient outside [0, 1)");
  }
  for (const char* name : {"mk.txt", "pop.txt"}) {
    double previous = 0.0;
    int previous_class = 0;
    for (const std::string& record : file_records(name)) {
      const double mk = field(record, 27, name);
      const int quantile_class = std::atoi(record.c_str() + 34);
      if (!(mk >= 0.0 && mk <= 1.0))
        finding(std::string("a mean kinship outside [0, 1] in ") + name);
      if (quantiles >= 1 && (quantile_class < 1 || quantile_class > quantiles)) {
        finding(std::string("a quantile class out of range in ") + name);
      }
      if (name == std::string_view("pop.txt") &&
          (mk < previous || quantile_class < previous_class)) {
        finding("the breeding-population file is not in ascending order");
      }
      previous = mk;
      previous_class = quantile_class;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  prepare_process();
  std::string_view input = as_text(data, size);
  const std::string_view options = take_line(input);
  write_file("in.txt", instructions(options));

  for (const char* name : kFiles) {
    const size_t end = input.find("\n%%\n");
    write_file(name, input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 4);
  }
  for (const char* name : kResults) std::remove(name);

  try {
    run_torvalen("in.txt");
  } catch (const FatalStop& stop) {
    expect_stop(stop.number, {fatal::kBadInstruction, fatal::kPedigreeLoop,
                              fatal::kReferenceTooSmall, fatal::kNotPlainText, fatal::kEndOfFile,
                              fatal::kSyntaxError, fatal::kConversionError});
    return 0;
  }
  if (computes_inbreeding(options)) check_results(number_of_quantiles(options) - '0');
  return 0;
}
