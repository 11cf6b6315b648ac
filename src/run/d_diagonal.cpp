#include "run/d_diagonal.h"

#include <algorithm>

namespace torvalen {

void compute_d_diagonal(const Pedigree& pedigree, Statistics& statistics) {
  const auto entries = static_cast<size_t>(std::max(pedigree.N, 0)) + 1;
  std::vector<double>& F = statistics.F;
  std::vector<double>& DI = statistics.DI;
  DI.assign(entries, 0.0);
  if (F.size() < entries) F.resize(entries, 0.0);
  F[0] = 0.0;
  for (size_t i = 1; i < entries; ++i) {
    const auto s = static_cast<size_t>(pedigree.IPED[i][0]);
    const auto d = static_cast<size_t>(pedigree.IPED[i][1]);
    const int unknown = (s == 0 ? 1 : 0) + (d == 0 ? 1 : 0);
    // In this order, so that the results are the same to the last bit.
    DI[i] = static_cast<double>(unknown + 2) * 0.25 - 0.25 * (F[s] + F[d]);
  }
}

}  // namespace torvalen
