#include "kinship/a_times_v_avrel.h"

#include <algorithm>

#include "kinship/one_based.h"

namespace torvalen {

void A_TIMES_V_AVREL(std::span<double> W, std::span<const Parents> IPED2, int32_t N, int32_t M,
                     std::span<double> Q, std::span<const double> DI) {
  std::fill(W.begin(), W.end(), 0.0);

  // Parents lie anywhere below their offspring; in large pedigrees their
  // entries are asked for some individuals ahead so the passes do not wait
  // on memory.
  constexpr int32_t kAhead = 16;

  // Offspring carry larger numbers than their parents: going down, every
  // descendant has passed its half share on before its parent is reached.
  for (int32_t i = M; i >= 1; --i) {
    if (i > kAhead) {
      __builtin_prefetch(&Q[IPED2[i - kAhead][0]], 1);
      __builtin_prefetch(&Q[IPED2[i - kAhead][1]], 1);
    }
    if (Q[i] > 0) {
      const int32_t s = IPED2[i][0];
      const int32_t d = IPED2[i][1];
      if (s != 0) Q[s] = Q[s] + Q[i] * 0.5;
      if (d != 0) Q[d] = Q[d] + Q[i] * 0.5;
    }
  }

  // Going up, W of both parents is final when their offspring is reached.
  for (int32_t i = 1; i <= N; ++i) {
    if (i + kAhead <= N) {
      __builtin_prefetch(&W[IPED2[i + kAhead][0]]);
      __builtin_prefetch(&W[IPED2[i + kAhead][1]]);
    }
    const int32_t s = IPED2[i][0];
    const int32_t d = IPED2[i][1];
    double TMP = 0.0;
    if (s != 0) {
      TMP = TMP + W[s];
      W[i] = 0.5 * TMP;
    }
    if (d != 0) {
      TMP = TMP + W[d];
      W[i] = 0.5 * TMP;
    }
    if (Q[i] > 0) W[i] = W[i] + DI[i] * Q[i];
  }
}

std::vector<double> relationship_sums_with_reference(int32_t N, std::span<const Parents> IPED,
                                                     std::span<const double> DI,
                                                     std::span<const int32_t> INCL_AV,
                                                     int32_t NINCL) {
  std::vector<double> Q(rows_from_one(N), 0.0);
  for (int32_t m = 1; m <= NINCL; ++m) Q[INCL_AV[m]] = 1.0;
  std::vector<double> V(rows_from_one(N), 0.0);
  // Q comes back overwritten and is not needed again.
  A_TIMES_V_AVREL(V, IPED, N, N, Q, DI);
  return V;
}

}  // namespace torvalen
