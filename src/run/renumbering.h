// Renumbering so that both parents of every individual come before it: the
// depth-first post-order walk GETORDER, and the pedigree in new numbering.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "state/state.h"

namespace torvalen {

// Old numbers along a pedigree loop, each followed by one of its parents and
// the first repeated at the end (7, 9, 7: 9 is a parent of 7 and 7 of 9).
using PedigreeLoop = std::vector<int32_t>;

// Hands out the new numbers 1..N: the last NFIRST old numbers first, in
// their order, then every other old number in ascending order after its
// not yet numbered ancestry (sire's line, sire, dam's line, dam), walked on
// an explicit stack so that no depth of pedigree exhausts the call stack.
// ORDER (new to old) and, when given, NEWID (old to new) are replaced by
// N + 1 entries with entry 0 unused. `PED` needs rows 0..N. Returns the
// first loop the walk meets, after which the outputs mean nothing; empty
// for a pedigree without loops. NFIRST is taken within 0..N.
[[nodiscard]] PedigreeLoop GETORDER(std::span<const Parents> PED, int32_t N, int32_t NFIRST,
                                    std::vector<int32_t>& ORDER,
                                    std::vector<int32_t>* NEWID = nullptr);

// The renumbering step: GETORDER with NFIRST 0 into NEW2OLD and OLD2NEW,
// then IPED, created here, in new numbering (rows 1..N; as many rows as PED,
// every other row zero). A pedigree loop stops
// the run, naming the IDs along it as A -> B -> A.
void renumber(Pedigree& pedigree);

}  // namespace torvalen
