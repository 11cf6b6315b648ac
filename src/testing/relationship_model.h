// The numerator relationship matrix built densely by the tabular method,
// with the D diagonal and inbreeding coefficients taken from it: the plain
// model the list walk and the relationship product are checked against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "state/state.h"

namespace torvalen::testing {

// The tabular method over rows 1..N, indexed [i][j] from 0 (row and column
// 0 stand for the unknown parent): each off-diagonal entry the mean of the
// parents' entries, each diagonal entry `diagonal(A, i, s, d)`.
template <class Diagonal>
std::vector<std::vector<double>> tabular_relationships(const std::vector<Parents>& ped,
                                                       Diagonal diagonal) {
  const size_t n = ped.size() - 1;
  std::vector<std::vector<double>> A(n + 1, std::vector<double>(n + 1, 0.0));
  for (size_t i = 1; i <= n; ++i) {
    const auto s = static_cast<size_t>(ped[i][0]);
    const auto d = static_cast<size_t>(ped[i][1]);
    for (size_t j = 1; j < i; ++j) {
      A[i][j] = 0.5 * (A[j][s] + A[j][d]);
      A[j][i] = A[i][j];
    }
    A[i][i] = diagonal(A, i, s, d);
  }
  return A;
}

// The numerator relationship matrix of rows 1..N by the tabular method,
// indexed [i][j] from 0 (row and column 0 stand for the unknown parent).
inline std::vector<std::vector<double>> dense_relationships(const std::vector<Parents>& ped) {
  return tabular_relationships(
      ped, [](const std::vector<std::vector<double>>& A, size_t, size_t s, size_t d) {
        return 1.0 + (s != 0 && d != 0 ? 0.5 * A[s][d] : 0.0);
      });
}

// A = T D T' for any diagonal D (entries 1..N), as the relationship product
// forms it, by the tabular method: A(i,i) = D(i) plus a quarter of
// A(s,s) + A(d,d) + 2 A(s,d). Indexed as dense_relationships.
inline std::vector<std::vector<double>> dense_relationships_with_d(const std::vector<Parents>& ped,
                                                                   const std::vector<double>& D) {
  return tabular_relationships(
      ped, [&D](const std::vector<std::vector<double>>& A, size_t i, size_t s, size_t d) {
        return D[i] + 0.25 * (A[s][s] + A[d][d] + 2.0 * A[s][d]);
      });
}

// DI by new number (entries 1..N) from F with F(0) read as 0.0.
inline std::vector<double> d_diagonal(const std::vector<Parents>& ped,
                                      const std::vector<double>& F) {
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
