// Torvalen: pedigree analysis from one instruction file.
#include "records/fatal_stop.h"
#include "records/memory_stop.h"
#include "road/road.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    torvalen::fatal_stop(torvalen::fatal::kUsage,
                         "no instruction file named; usage: torvalen <instruction file>", {});
  }
  torvalen::stop_on_allocation_failure();
  torvalen::run_torvalen(argv[1]);
  return 0;
}
