#include "kinship/quantiles.h"

#include <algorithm>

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
  // A few boundaries are passed in order sooner than halved.
  constexpr int32_t kSearchedInOrder = 32;
  if (!ascending_ || nquant_ <= kSearchedInOrder) return GETQUANTILE(X, quantiles_, nquant_);
  // The first boundary above X; none (X a NaN among them) gives NQUANT.
  const auto first = quantiles_.begin() + 1;
  const auto last = quantiles_.begin() + nquant_;
  const auto above = std::upper_bound(first, last, X);
  return above == last ? nquant_ : static_cast<int32_t>(above - first) + 1;
}

}  // namespace torvalen
