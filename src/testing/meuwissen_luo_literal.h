// The ancestor-list walk of Meuwissen and Luo exactly as first written: a
// linked list of ancestors in descending new number, searched for each
// parent's place. Slow, and kept as the reference the fast walk must match.
#pragma once

#include <cstdint>
#include <span>

#include "state/state.h"

namespace torvalen::testing {

// Same contract as MEUWISSENLUO_IN_MEM: fills F(1..N), leaves F(0) = -1.0.
void MEUWISSENLUO_IN_MEM_LITERAL(int32_t N, std::span<const Parents> PED, std::span<double> F);

// The same walk for individual i alone, with D(1..N) as given instead of
// the D the loop computes, and no shortcut: -1.0 plus L(j)^2 x D(j) over i
// and its ancestors in the list's order.
double literal_walk_with_d(std::span<const Parents> PED, std::span<const double> D, int32_t i);

}  // namespace torvalen::testing
