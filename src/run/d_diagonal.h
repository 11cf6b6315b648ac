// The diagonal of the Mendelian-sampling matrix D, which scales each
// individual's term in the relationship product.
#pragma once

#include "state/state.h"

namespace torvalen {

// Sets F(0) to 0.0 (an unknown parent adds nothing) and fills DI (1..N,
// entry 0 unused) from the parents' inbreeding coefficients: 0.5, 0.75 or
// 1.0 for two, one or no known parents, less a quarter of the known
// parents' coefficients.
void compute_d_diagonal(const Pedigree& pedigree, Statistics& statistics);

}  // namespace torvalen
