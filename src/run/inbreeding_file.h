// Inbreeding coefficients read from the file of instruction line 5, for a
// run that does not compute them.
#pragma once

#include "records/channel.h"
#include "state/state.h"

namespace torvalen {

// The field numbers of instruction line 5 are at least 1 (the instruction
// checks see to it). Opens INBRFILE on the input channel and fills F (entries
// 0..N, already created) by new number: 0.0 for every individual the file
// does not name, the last value read for one it names more than once. IDs
// not in the pedigree are logged and skipped; a coefficient field that is
// not a number stops the run.
void read_inbreeding_file(const Settings& settings, const Pedigree& pedigree,
                          Statistics& statistics, OutputChannel& log);

}  // namespace torvalen
