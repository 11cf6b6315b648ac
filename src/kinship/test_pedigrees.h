// Small pedigrees shared by the kinship tests, and a dense relationship
// matrix built by the tabular method to check the list walk and the product
// against.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "state/state.h"

namespace torvalen::testing {

// IPED rows 0..N from the rows of individuals 1..N ({0, 0} prepended).
inline std::vector<Parents> iped(std::initializer_list<Parents> rows) {
  std::vector<Parents> result{{0, 0}};
  result.insert(result.end(), rows.begin(), rows.end());
  return result;
}

// Founders 1 and 2, full sibs 3 and 4 from them, 5 from 3 x 4.
inline std::vector<Parents> full_sib_mating() {
  return iped({{0, 0}, {0, 0}, {1, 2}, {1, 2}, {3, 4}});
}

// A pedigree of N individuals in new numbering with unknown parents, one
// known parent, selfing and many shared ancestors; fixed by the seed.
inline std::vector<Parents> random_pedigree(int32_t N, uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<Parents> rows{{0, 0}};
  for (int32_t i = 1; i <= N; ++i) {
    auto parent = [&]() -> int32_t {
      if (i <= 3 || gen() % 8 == 0) return 0;
      // Mostly recent parents, so that lines close up over few generations.
      const int32_t span = std::min<int32_t>(i - 1, 8);
      return i - 1 - static_cast<int32_t>(gen() % static_cast<uint32_t>(span));
    };
    const int32_t s = parent();
    const int32_t d = gen() % 16 == 0 ? s : parent();
    rows.push_back({s, d});
  }
  return rows;
}

// The numerator relationship matrix of rows 1..N by the tabular method,
// indexed [i][j] from 0 (row and column 0 stand for the unknown parent).
inline std::vector<std::vector<double>> dense_relationships(const std::vector<Parents>& ped) {
  const size_t n = ped.size() - 1;
  std::vector<std::vector<double>> A(n + 1, std::vector<double>(n + 1, 0.0));
  for (size_t i = 1; i <= n; ++i) {
    const auto s = static_cast<size_t>(ped[i][0]);
    const auto d = static_cast<size_t>(ped[i][1]);
    for (size_t j = 1; j < i; ++j) {
      A[i][j] = 0.5 * (A[j][s] + A[j][d]);
      A[j][i] = A[i][j];
    }
    A[i][i] = 1.0 + (s != 0 && d != 0 ? 0.5 * A[s][d] : 0.0);
  }
  return A;
}

// DI by new number (entries 1..N) from F with F(0) read as 0.0.
inline std::vector<double> d_diagonal(const std::vector<Parents>& ped, const std::vector<double>& F) {
  std::vector<double> DI(ped.size(), 0.0);
  for (size_t i = 1; i < ped.size(); ++i) {
    const int32_t s = ped[i][0];
    const int32_t d = ped[i][1];
    if (s != 0 && d != 0) {
      DI[i] = 0.5 - (F[s] + F[d]) / 4;
    } else if (s != 0 || d != 0) {
      DI[i] = 0.75 - F[s != 0 ? s : d] / 4;
    } else {
      DI[i] = 1.0;
    }
  }
  return DI;
}

// Inbreeding coefficients by new number from the dense matrix, F(0) = 0.0.
inline std::vector<double> dense_inbreeding(const std::vector<Parents>& ped) {
  const auto A = dense_relationships(ped);
  std::vector<double> F(ped.size(), 0.0);
  for (size_t i = 1; i < ped.size(); ++i) F[i] = A[i][i] - 1.0;
  return F;
}

}  // namespace torvalen::testing
