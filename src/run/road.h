// The road of one run: every phase from the instruction file to the last
// result file, in its fixed order.
#pragma once

#include <string_view>

namespace torvalen {

// Runs the whole job for the instruction file named by `instruction_path`
// (the first command-line argument). Returns normally after a complete run;
// a fatal condition ends the process from inside.
void run_torvalen(std::string_view instruction_path);

}  // namespace torvalen
