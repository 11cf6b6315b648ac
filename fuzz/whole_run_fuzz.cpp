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
// reference individuals), and, for a read inbreeding file, 24, 59 and 64.
// Any other stop, a sanitizer report or a hang is a finding.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "records/fatal_stop.h"
#include "run/road.h"

using namespace torvalen;
using namespace torvalen::fuzzing;

namespace {

const std::array<const char*, 4> kFiles = {"ped.txt", "incl.txt", "comp.txt", "inbr.txt"};
const std::array<const char*, 4> kResults = {"run.log", "mk.txt", "pop.txt", "TVN_InbrCoef.txt"};

std::string instructions(std::string_view options) {
  const bool compute = options.size() > 0 && options[0] == 'c';
  const bool single = options.size() > 1 && options[1] == 's';
  const char quantiles = options.size() > 2 && options[2] >= '0' && options[2] <= '9' ? options[2] : '4';
  std::string text = "ped.txt\n1 2 3\nincl.txt\ncomp.txt\n";
  text += compute ? "!calculate\n" : "inbr.txt 1 2\n";
  text += single ? "single 0\n" : "multiple X left 1\n";
  text += "mk.txt pop.txt\n";
  text += quantiles;
  text += "\nrun.log\n";
  return text;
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
                              fatal::kReferenceTooSmall, fatal::kEndOfFile, fatal::kSyntaxError,
                              fatal::kConversionError});
  }
  return 0;
}
