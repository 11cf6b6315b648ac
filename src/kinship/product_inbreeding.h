// The inbreeding that the relationship product carries for the reference
// population when the coefficients were read from a file: the product puts
// on an individual's diagonal what its pedigree and the D diagonal give,
// which can differ from the file's value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "state/state.h"

namespace torvalen {

// The most numbers the individuals walked side by side may have as
// ancestors together: their lanes take 256 bytes a number, 64 MB at most.
inline constexpr size_t kMostLaneUnion = size_t{1} << 18;

// F*(INCL_AV(L)) in entry L, for L = 1..NINCL (entry 0 unused): the
// inbreeding walk for that individual run with DI in place of the D the
// walk computes. F* starts at -1.0 and adds L(j)^2 x DI(j) over the
// individual and its ancestors j in descending new number, L(j) formed as
// the walk forms it; an unknown parent gets no shortcut. So F* + 1.0 is
// the product's diagonal entry. IPED holds rows 0..N, DI entries 1..N, all
// finite. Individuals that share a heavily used parent are walked side by
// side, as long as their ancestors together number at most `most_union`;
// the others alone. Every value is the same to the bit.
std::vector<double> product_inbreeding(int32_t N, std::span<const Parents> IPED,
                                       std::span<const double> DI, std::span<const int32_t> INCL_AV,
                                       int32_t NINCL, size_t most_union = kMostLaneUnion);

}  // namespace torvalen
