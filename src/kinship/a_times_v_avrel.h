// The product of the numerator relationship matrix A = T D T' with a vector,
// in two passes over the renumbered pedigree, A never formed.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "state/state.h"

namespace torvalen {

// W(1..N) = A x Q for a vector without negative entries. The backward pass
// over individuals M..1 turns Q into T' x Q in place (Q comes back
// overwritten); the forward pass over 1..N builds W = T (D (T' Q)). Entries of
// Q that are not greater than zero pass nothing on. W is cleared first; W, Q
// and DI need entries 1..N, IPED2 rows 1..max(N, M); index 0 is unused.
void A_TIMES_V_AVREL(std::span<double> W, std::span<const Parents> IPED2, int32_t N, int32_t M,
                     std::span<double> Q, std::span<const double> DI);

// V = A x Q for Q the 0/1 indicator of the reference population
// INCL_AV(1..NINCL) (an individual listed twice is still 1.0): V(x) is the
// sum of A(x,y) over the distinct members y. Entries 1..N; index 0 unused.
std::vector<double> relationship_sums_with_reference(int32_t N, std::span<const Parents> IPED,
                                                     std::span<const double> DI,
                                                     std::span<const int32_t> INCL_AV,
                                                     int32_t NINCL);

}  // namespace torvalen
