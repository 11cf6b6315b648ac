// Times a whole run of the program, phase by phase, on the instruction file
// of a generated herd book, and reports the peak memory and the cost of each
// ancestor expansion of the inbreeding walk. The run's own console output is
// discarded; the report goes to standard output.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "records/channel.h"
#include "road/road.h"
#include "run/instruction_checks.h"
#include "run/instructions.h"
#include "run/pedigree_input.h"
#include "run/renumbering.h"
#include "state/state.h"

namespace {

using Clock = std::chrono::steady_clock;

// Collects the start time of every phase the road announces.
class PhaseClock : public torvalen::PhaseObserver {
 public:
  struct Phase {
    std::string name;
    Clock::time_point start;
    double seconds = 0.0;
  };
  void phase_start(std::string_view name) override { close_last(Clock::now(), name); }
  void run_end() override { close_last(Clock::now(), {}); }
  const std::vector<Phase>& phases() const { return phases_; }

 private:
  void close_last(Clock::time_point now, std::string_view next) {
    if (!phases_.empty())
      phases_.back().seconds = std::chrono::duration<double>(now - phases_.back().start).count();
    if (!next.empty()) phases_.push_back({std::string(next), now, 0.0});
  }
  std::vector<Phase> phases_;
};

// Individuals the walk expands: every individual walked, and each of its
// distinct ancestors, in the numbering the run gives. The walk is skipped,
// as in the run, for an unknown parent and for the second of two
// consecutive rows with the same parents.
int64_t ancestor_expansions(const std::vector<torvalen::Parents>& ped, int32_t N) {
  std::vector<uint8_t> seen(static_cast<size_t>(N) + 1, 0);
  std::vector<int32_t> stack, found;
  int64_t total = 0;
  for (int32_t i = 1; i <= N; ++i) {
    const auto [s, d] = ped[static_cast<size_t>(i)];
    if (s == 0 || d == 0) continue;
    if (i >= 2 && ped[static_cast<size_t>(i) - 1][0] == s &&
        ped[static_cast<size_t>(i) - 1][1] == d)
      continue;
    found.assign(1, i);
    stack.assign(1, i);
    while (!stack.empty()) {
      const int32_t x = stack.back();
      stack.pop_back();
      for (const int32_t p : ped[static_cast<size_t>(x)]) {
        if (p > 0 && seen[static_cast<size_t>(p)] == 0) {
          seen[static_cast<size_t>(p)] = 1;
          stack.push_back(p);
          found.push_back(p);
        }
      }
    }
    total += static_cast<int64_t>(found.size());
    for (const int32_t x : found) seen[static_cast<size_t>(x)] = 0;
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: whole_run_bench <herd-book directory> [--no-count]\n", stderr);
    return 2;
  }
  const bool count = !(argc > 2 && std::string_view(argv[2]) == "--no-count");
  if (::chdir(argv[1]) != 0) {
    std::fprintf(stderr, "whole_run_bench: cannot enter %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  // The report keeps the real standard output; the run writes to /dev/null.
  const int report_fd = ::dup(STDOUT_FILENO);
  const int null_fd = ::open("/dev/null", O_WRONLY);
  if (report_fd < 0 || null_fd < 0 || ::dup2(null_fd, STDOUT_FILENO) < 0) {
    std::perror("whole_run_bench");
    return 1;
  }
  std::FILE* report = ::fdopen(report_fd, "w");

  PhaseClock clock;
  const auto start = Clock::now();
  torvalen::run_torvalen("instructions.txt", &clock);
  const double total = std::chrono::duration<double>(Clock::now() - start).count();
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const double peak_bytes = static_cast<double>(usage.ru_maxrss) * 1024.0;

  // The pedigree once more, outside the timing, to count the expansions.
  torvalen::Settings settings;
  settings.INSTRFILE = "instructions.txt";
  settings.INSTRFILE.resize(100, ' ');
  torvalen::READINSTRUCTIONS(settings);
  torvalen::Pedigree pedigree;
  {
    torvalen::OutputChannel log(torvalen::unit::kLog, "/dev/null");
    pedigree.IDTABLE = torvalen::TABLECHAR_T(25);
    torvalen::read_pedigree(settings, torvalen::check_files_written(settings).pedigree, pedigree,
                            log);
  }
  const int32_t N = pedigree.N;
  double inbreeding = 0.0;
  std::fprintf(report, "%-26s %10s %7s\n", "phase", "seconds", "share");
  for (const auto& phase : clock.phases()) {
    std::fprintf(report, "%-26s %10.3f %6.1f%%\n", phase.name.c_str(), phase.seconds,
                 100.0 * phase.seconds / total);
    if (phase.name == "inbreeding") inbreeding = phase.seconds;
  }
  std::fprintf(report, "%-26s %10.3f\n", "whole run", total);
  std::fprintf(report, "individuals                %10d\n", N);
  std::fprintf(report, "peak memory                %10.1f MB (%.1f bytes per individual)\n",
               peak_bytes / 1e6, N > 0 ? peak_bytes / N : 0.0);
  if (count) {
    torvalen::renumber(pedigree);
    const int64_t expansions = ancestor_expansions(pedigree.IPED, N);
    std::fprintf(report, "ancestor expansions        %10lld (%.1f per individual)\n",
                 static_cast<long long>(expansions),
                 N > 0 ? static_cast<double>(expansions) / N : 0.0);
    if (expansions > 0) {
      std::fprintf(report, "inbreeding per expansion   %10.2f ns\n",
                   inbreeding * 1e9 / static_cast<double>(expansions));
    }
  }
  std::fclose(report);
  return 0;
}
