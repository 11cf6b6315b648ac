// Runs the torvalen binary in a scratch folder of its own and collects
// what it wrote: exit status, standard output, standard error and files.
#pragma once

#include <string>
#include <vector>

#include "testing/scratch_folder.h"

namespace torvalen::testing {

// What one run of the binary left behind.
struct RunResult {
  int status = -1;  // exit status, or -1 when the process did not exit
  std::string out;
  std::string err;
};

// Runs the binary with `args` in `dir`; `limit_bytes` > 0 caps its address
// space.
RunResult run_torvalen(const ScratchFolder& dir, const std::vector<std::string>& args,
                       long limit_bytes = 0);

// Joins `lines`, each ended with CR LF, as the program writes records.
std::string records(const std::vector<std::string>& lines);

}  // namespace torvalen::testing
