#include "testing/meuwissen_luo_literal.h"

#include <vector>

#include "kinship/one_based.h"

namespace torvalen::testing {

namespace {

// The walk of individual i along its linked list of ancestors: FI = -1.0
// plus L(j)^2 x D(j) for i and each ancestor, largest first. L and POINT
// are zero on entry and again on return.
double walk_list(std::span<const Parents> PED, std::span<const double> D, std::vector<double>& L,
                 std::vector<int32_t>& POINT, int32_t i) {
  double FI = -1.0;
  L[i] = 1.0;
  int32_t j = i;
  while (j != 0) {
    int32_t k = j;
    const double r = 0.5 * L[j];
    const int32_t ks = PED[j][0] >= PED[j][1] ? PED[j][0] : PED[j][1];
    const int32_t kd = PED[j][0] >= PED[j][1] ? PED[j][1] : PED[j][0];
    if (ks > 0) {
      while (POINT[k] > ks) k = POINT[k];
      L[ks] = L[ks] + r;
      if (POINT[k] != ks) {
        POINT[ks] = POINT[k];
        POINT[k] = ks;
      }
      // The dam's place lies at or beyond the sire's, so the search goes on
      // from where it stopped.
      if (kd > 0) {
        while (POINT[k] > kd) k = POINT[k];
        L[kd] = L[kd] + r;
        if (POINT[k] != kd) {
          POINT[kd] = POINT[k];
          POINT[k] = kd;
        }
      }
    }
    FI = FI + (L[j] * L[j]) * D[j];
    L[j] = 0.0;
    k = j;
    j = POINT[j];
    POINT[k] = 0;
  }
  return FI;
}

}  // namespace

void MEUWISSENLUO_IN_MEM_LITERAL(int32_t N, std::span<const Parents> PED, std::span<double> F) {
  // L(j): element T(i,j) of the path matrix gathered so far for ancestor j;
  // D(j): Mendelian-sampling variance of j; POINT(j): next (smaller) number
  // on the list of ancestors still to visit, 0 at its end. Between two
  // individuals every L and POINT entry is zero again.
  std::vector<double> L(rows_from_one(N), 0.0);
  std::vector<double> D(rows_from_one(N), 0.0);
  std::vector<int32_t> POINT(rows_from_one(N), 0);

  for (int32_t i = 0; i <= N; ++i) F[i] = 0.0;
  // An unknown parent reads F(0): with -1.0 the D formula below gives 1.0 for
  // a founder and 0.75 - F(p)/4 for one known parent without a test.
  F[0] = -1.0;

  for (int32_t i = 1; i <= N; ++i) {
    const int32_t s = PED[i][0];
    const int32_t d = PED[i][1];
    D[i] = 0.5 - 0.25 * (F[s] + F[d]);
    if (s == 0 || d == 0) {
      F[i] = 0.0;
      continue;
    }
    // Full sibs numbered one after the other share the coefficient; only the
    // same parents in the same columns count.
    if (i >= 2 && PED[i - 1][0] == s && PED[i - 1][1] == d) {
      F[i] = F[i - 1];
      continue;
    }

    F[i] = walk_list(PED, D, L, POINT, i);
  }
}

double literal_walk_with_d(std::span<const Parents> PED, std::span<const double> D, int32_t i) {
  std::vector<double> L(PED.size(), 0.0);
  std::vector<int32_t> POINT(PED.size(), 0);
  return walk_list(PED, D, L, POINT, i);
}

}  // namespace torvalen::testing
