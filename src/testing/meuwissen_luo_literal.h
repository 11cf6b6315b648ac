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

}  // namespace torvalen::testing
