#include "kinship/quantiles.h"

namespace torvalen {

int32_t quantile_position(int32_t IQ, int32_t NQUANT, int32_t NINCL) {
  // Single precision on purpose: these are the positions the boundaries have
  // always been taken from.
  const float t = 1.0f / static_cast<float>(NQUANT);
  float y = static_cast<float>(IQ) * t;
  y = y * static_cast<float>(NINCL);
  y = y + 0.5f;
  // 64 bits: for NINCL near 2^31 the rounded product can pass the 32-bit range.
  int64_t position = static_cast<int64_t>(y);
  // Out of range the position would read outside the sorted values.
  if (position > NINCL) position = NINCL;
  if (position < 1) position = 1;
  return static_cast<int32_t>(position);
}

int32_t GETQUANTILE(double X, std::span<const double> QUANTILES, int32_t NQUANT) {
  for (int32_t IQ = 1; IQ < NQUANT; ++IQ) {
    if (X < QUANTILES[IQ]) return IQ;
  }
  return NQUANT;
}

QuantileClasses::QuantileClasses(std::span<const double> QUANTILES, int32_t NQUANT)
    : quantiles_(QUANTILES), nquant_(NQUANT) {
  // A NaN fails every comparison, the first boundary's included.
  for (int32_t IQ = 1; IQ < NQUANT && ascending_; ++IQ) {
    ascending_ = QUANTILES[IQ] == QUANTILES[IQ] && (IQ == 1 || QUANTILES[IQ - 1] <= QUANTILES[IQ]);
  }
}

int32_t QuantileClasses::of(double X) const {
  if (!ascending_ || nquant_ <= 1) return GETQUANTILE(X, quantiles_, nquant_);
  // The first boundary of 1..NQUANT-1 above X, by halving without a branch
  // on the data. Measured with bench/quantile_bench for 2 to 1000 quantiles:
  // on values in list order (the individual file) this is 2 to 15 times as
  // fast as passing the boundaries in order, whose branch is mispredicted;
  // on ascending values (the population file) passing them in order is
  // faster below 20 to 30 quantiles, by up to about 4 ns a value. A value of
  // each file together is classed faster this way at every count, so one
  // path serves both. Not below a boundary counts as passed, so a NaN
  // passes them all and gets NQUANT.
  const double* base = quantiles_.data() + 1;
  size_t left = static_cast<size_t>(nquant_ - 1);
  while (left > 1) {
    const size_t half = left / 2;
    base = X < base[half] ? base : base + half;
    left -= half;
  }
  const auto passed = base - (quantiles_.data() + 1) + (X < *base ? 0 : 1);
  return static_cast<int32_t>(passed) + 1;
}

}  // namespace torvalen
