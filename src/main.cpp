// Torvalen: pedigree analysis from one instruction file.
#include <cstdio>

#include "records/fatal_stop.h"
#include "records/memory_stop.h"
#include "run/road.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: torvalen <instruction file>\n", stderr);
    return torvalen::fatal::kUsage;
  }
  torvalen::stop_on_allocation_failure();
  torvalen::run_torvalen(argv[1]);
  return 0;
}
