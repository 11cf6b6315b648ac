// Inbreeding coefficients of a renumbered pedigree by the ancestor-list walk
// of Meuwissen and Luo, in memory and without forming any matrix.
#pragma once

#include <cstdint>
#include <span>

#include "state/state.h"

namespace torvalen {

// Fills F(1..N) with the inbreeding coefficient of each individual and leaves
// F(0) = -1.0, the value an unknown parent reads during the walk. PED holds
// rows 0..N (row i = {sire, dam} in new numbering, 0 unknown, every known
// parent numbered below i); F needs entries 0..N. Nothing is written anywhere
// else. Every coefficient is the one the ancestor-list walk gives, to the
// last bit (MEUWISSENLUO_IN_MEM_LITERAL of the test-support library is that
// walk as first written); the time per individual grows with its number of
// ancestors alone.
void MEUWISSENLUO_IN_MEM(int32_t N, std::span<const Parents> PED, std::span<double> F);

}  // namespace torvalen
