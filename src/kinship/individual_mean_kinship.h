// Mean kinship of every individual to report on with the reference
// population, from one relationship product for the whole list.
#pragma once

#include <cstdint>

#include "state/state.h"

namespace torvalen {

// AVREL(p, 1) for p = 1..NC: (0.5 x V(COMP_AV(p))) / NINCL, with V = A x the
// 0/1 indicator of INCL_AV(1..NINCL); a member's own self-kinship (1 + F)/2
// is part of its mean. AVREL gets rows 0..NC (row 0 unused); its other two
// columns stay 0.0. Needs NINCL >= 1. Reads IPED and DI; F is not needed
// (F(0) is already 0.0 from the D diagonal on).
void COMP_AV_PED_REL(const Pedigree& pedigree, const Statistics& statistics, const Lists& lists,
                     Results& results);

}  // namespace torvalen
