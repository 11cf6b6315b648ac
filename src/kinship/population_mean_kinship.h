// Mean kinship of each member of the reference population with the other
// members, sorted, with the population mean kinship and the quantile
// boundaries, both written to the log.
#pragma once

#include <cstdint>

#include "records/channel.h"
#include "state/state.h"

namespace torvalen {

// Fills POPAVREL (rows 1..NINCL: |(0.5 x (V(i) - a)) / (NINCL - 1)| and the
// row's position in INCL_AV), sorts it ascending with HEAPSORT2, sets
// POPMK (summed in sorted order, divided by NINCL) and QUANTILES(1..NQUANT)
// (index 0 unused), and writes the population mean kinship and the
// boundaries to `log`. Needs NINCL >= 2 (the road stops the run before that)
// and NQUANT of at most a million (as the instruction checks allow).
// a, i's self-relationship, is F(i) + 1.0 when the run computed F, and
// F*(i) + 1.0 (product_inbreeding) when `coefficients_read`.
// Reads IPED, F and DI.
void COMP_POP_AV_PED_REL(const Pedigree& pedigree, const Statistics& statistics, const Lists& lists,
                         int32_t NQUANT, bool coefficients_read, OutputChannel& log,
                         Results& results);

}  // namespace torvalen
