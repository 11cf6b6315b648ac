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

  const std::vector<Parents>& IPED = pedigree.IPED;
  for (size_t i = 1; i < entries; ++i) {
    if (IPED[i][0] == 0 && IPED[i][1] == 0) {
      GEN[i] = 1;
      NCG[i] = 0;
      ECG[i] = 0.0;
    }
  }

  // An unknown parent never matches a sweep: GEN(0) is only a start value,
  // so pedigrees of 999 generations and more are counted as well.
  int32_t IGEN = 0;
  int32_t updated;
  do {
    ++IGEN;
    updated = 0;
    for (size_t i = 1; i < entries; ++i) {
      const auto s = static_cast<size_t>(IPED[i][0]);
      const auto d = static_cast<size_t>(IPED[i][1]);
      if (!((s != 0 && GEN[s] == IGEN) || (d != 0 && GEN[d] == IGEN))) continue;
      GEN[i] = IGEN + 1;
      ++updated;
      if (s == 0 || d == 0) {
        NCG[i] = 0;
        ECG[i] = 0.5 * (ECG[s] + 1.0) + 0.5 * (ECG[d] + 1.0);
      } else {
        NCG[i] = std::min(NCG[s], NCG[d]) + 1;
        // Only the sweep of the later parent generation sees both parents'
        // final values.
        if (std::max(GEN[s], GEN[d]) == IGEN) {
          ECG[i] = 0.5 * (ECG[s] + 1.0) + 0.5 * (ECG[d] + 1.0);
        }
      }
    }
  } while (updated > 0);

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
