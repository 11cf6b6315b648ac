// The road of one run: every phase from the instruction file to the last
// result file, in its fixed order.
#pragma once

#include <string_view>

namespace torvalen {

// Watches a run from outside, phase by phase (the benchmark times the phases
// with it). A run without one pays a single test per phase.
class PhaseObserver {
 public:
  virtual ~PhaseObserver() = default;
  // A phase of the road starts; the phase before it, if any, has ended.
  virtual void phase_start(std::string_view name) = 0;
  // The last phase has ended and the log is closed.
  virtual void run_end() = 0;
};

// Runs the whole job for the instruction file named by `instruction_path`
// (the first command-line argument). Returns normally after a complete run;
// a fatal condition ends the process from inside. `observer`, when given,
// hears the start of every phase and the end of the run.
void run_torvalen(std::string_view instruction_path, PhaseObserver* observer = nullptr);

}  // namespace torvalen
