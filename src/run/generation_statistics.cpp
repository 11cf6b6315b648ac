#include "run/generation_statistics.h"

#include <algorithm>
#include <vector>

#include "records/formatted_line.h"
#include "records/free_form_line.h"

namespace torvalen {

namespace {

// Start value of GEN and NCG: no generation given yet; GEN(0) keeps it.
constexpr int32_t kUnset = 999;

}  // namespace

int32_t compute_generation_statistics(const Pedigree& pedigree, Statistics& statistics,
                                      OutputChannel& log) {
  const int32_t N = std::max(pedigree.N, 0);
  const size_t entries = static_cast<size_t>(N) + 1;
  std::vector<int32_t>& GEN = statistics.GEN;
  std::vector<int32_t>& NCG = statistics.NCG;
  std::vector<double>& ECG = statistics.ECG;
  GEN.assign(entries, kUnset);
  ECG.assign(entries, 0.0);
  ECG[0] = -1.0;  // an unknown parent adds 0.5 * (-1.0 + 1.0) = 0
  NCG.assign(entries, kUnset);

  // The statistics are defined by sweeps over the pedigree, one per
  // generation, each seeing its own updates at once: an individual takes
  // generation g + 1 in the sweep g where a parent is of generation g, NCG
  // in every such sweep, and ECG only in the sweep of its later parent.
  // Parents come before their offspring, so when an individual is reached
  // its parents' values are final and the last of those sweeps is the one
  // of the later parent: one pass gives what the sweeps leave, in time
  // linear in N.
  const std::vector<Parents>& IPED = pedigree.IPED;
  int32_t IGEN = 1;  // the sweep that finds nothing more to do
  for (size_t i = 1; i < entries; ++i) {
    const auto s = static_cast<size_t>(IPED[i][0]);
    const auto d = static_cast<size_t>(IPED[i][1]);
    if (s == 0 && d == 0) {
      GEN[i] = 1;
      NCG[i] = 0;
      ECG[i] = 0.0;
      continue;
    }
    // An unknown parent never matches a sweep.
    const int32_t later = std::max(s != 0 ? GEN[s] : 0, d != 0 ? GEN[d] : 0);
    GEN[i] = later + 1;
    IGEN = std::max(IGEN, GEN[i]);
    NCG[i] = (s == 0 || d == 0) ? 0 : std::min(NCG[s], NCG[d]) + 1;
    ECG[i] = 0.5 * (ECG[s] + 1.0) + 0.5 * (ECG[d] + 1.0);
  }

  std::vector<int32_t> per_generation(static_cast<size_t>(IGEN) + 1, 0);
  for (size_t i = 1; i < entries; ++i) {
    if (GEN[i] >= 1 && GEN[i] <= IGEN) ++per_generation[static_cast<size_t>(GEN[i])];
  }

  write_free_form(log, {});
  Format("(A,I0)").write(log, {" Number of generations in the pedigree is ", IGEN});
  write_free_form(log, {});
  const Format generation_line("(2(A,I0))");
  for (int32_t g = 1; g <= IGEN; ++g) {
    generation_line.write(log, {" Number of individuals in generation ", g, " is ",
                                per_generation[static_cast<size_t>(g)]});
  }
  return IGEN;
}

}  // namespace torvalen
