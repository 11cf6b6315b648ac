// Quantile boundaries of the breeding population's sorted mean kinships, and
// the quantile class of any mean-kinship value against them.
#pragma once

#include <cstdint>
#include <span>

namespace torvalen {

// The row of the ascending mean kinships (1..NINCL) whose value is the upper
// boundary of quantile IQ of NQUANT: (IQ x (1/NQUANT)) x NINCL + 0.5 in single
// precision, truncated. A position outside 1..NINCL (2 x NINCL below NQUANT,
// or NINCL above 2^23) is clamped into it. Needs NQUANT >= 1 and NINCL >= 1.
int32_t quantile_position(int32_t IQ, int32_t NQUANT, int32_t NINCL);

// The quantile class of X: the first IQ in 1..NQUANT-1 with X < QUANTILES(IQ),
// else NQUANT. A value equal to a boundary belongs to the class above it, a
// NaN to class NQUANT. QUANTILES holds the boundaries from index 1;
// QUANTILES(NQUANT) is never read.
int32_t GETQUANTILE(double X, std::span<const double> QUANTILES, int32_t NQUANT);

// GETQUANTILE for the many values of a result file against one set of
// boundaries. When the boundaries 1..NQUANT-1 ascend and hold no NaN, as the
// sorted mean kinships give them, the class is found by halving: with a
// million classes a file of unrelated founders, every value below every
// boundary, would otherwise take a million comparisons per record.
// Boundaries out of order are searched in order, as GETQUANTILE does; the
// class is the same either way.
class QuantileClasses {
 public:
  // `QUANTILES` must outlive this object.
  QuantileClasses(std::span<const double> QUANTILES, int32_t NQUANT);
  int32_t of(double X) const;

 private:
  std::span<const double> quantiles_;
  int32_t nquant_;
  bool ascending_ = true;
};

}  // namespace torvalen
