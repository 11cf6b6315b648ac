// Per-individual generation statistics from the pedigree in new numbering:
// generation number, complete generations and equivalent complete
// generations, with the generation counts in the log.
#pragma once

#include <cstdint>

#include "records/channel.h"
#include "state/state.h"

namespace torvalen {

// Fills GEN (0..N), NCG (1..N, entry 0 unused) and ECG (0..N) as sweeps
// over IPED, one per generation, whose updates are seen at once by the
// individuals after them, would leave them (IPED must have parents before
// offspring); writes the number of generations and the
// individuals per generation to `log`. Returns the number of generations.
int32_t compute_generation_statistics(const Pedigree& pedigree, Statistics& statistics,
                                      OutputChannel& log);

}  // namespace torvalen
