// Speed of the input phases on a pedigree file: the three pedigree passes,
// the renumbering, the two list passes and the inbreeding-file pass, each
// timed on its own, with the ID table's memory and the peak of the process.
//
//   input_bench PEDIGREE [LIST [INBREEDING]]
//
// PEDIGREE holds ID, sire and dam in fields 1 to 3 with 0 for an unknown
// parent; LIST (one ID a line) serves as both lists; INBREEDING holds ID
// and coefficient in fields 1 and 2. Console lines of the phases go to
// standard output, the log to input_bench.log in the working directory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "records/channel.h"
#include "run/inbreeding_file.h"
#include "run/lists.h"
#include "run/pedigree_input.h"
#include "run/renumbering.h"
#include "state/state.h"
#include "testing/test_settings.h"

namespace {

using torvalen::OutputChannel;

double peak_mib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Times one phase and prints its line once it has ended.
template <class Phase>
void timed(const char* name, Phase&& phase) {
  const auto start = std::chrono::steady_clock::now();
  phase();
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::fprintf(stderr, "%-22s %8.3f s   peak %8.1f MiB\n", name, seconds.count(), peak_mib());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: input_bench PEDIGREE [LIST [INBREEDING]]\n");
    return 2;
  }
  torvalen::Settings settings = torvalen::testing::pedigree_settings();
  settings.IFIELDIDINBR = 1;
  settings.IFIELDINBR = 2;

  OutputChannel log(torvalen::unit::kLog, "input_bench.log");
  torvalen::Pedigree pedigree;
  pedigree.IDTABLE = torvalen::TABLECHAR_T(25);
  timed("pedigree passes", [&] { torvalen::read_pedigree(settings, argv[1], pedigree, log); });
  timed("renumbering", [&] { torvalen::renumber(pedigree); });
  if (argc > 2) {
    torvalen::Lists lists;
    timed("two lists", [&] { torvalen::read_lists(argv[2], argv[2], pedigree, lists, log); });
  }
  if (argc > 3) {
    torvalen::Statistics statistics;
    timed("inbreeding file",
          [&] { torvalen::read_inbreeding_file(settings, argv[3], pedigree, statistics, log); });
  }
  const double table_mib = static_cast<double>(pedigree.IDTABLE.memory_bytes()) / (1024.0 * 1024.0);
  std::fprintf(stderr, "individuals %d, ID table %d slots, %.1f MiB (%.1f bytes an individual)\n",
               pedigree.N, pedigree.IDTABLE.GETSIZE(), table_mib,
               table_mib * 1024.0 * 1024.0 / pedigree.N);
  return 0;
}
