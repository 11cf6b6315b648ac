// Inbreeding coefficients read from the file of instruction line 5, for a
// run that does not compute them.
#pragma once

#include "records/channel.h"
#include "state/state.h"

namespace torvalen {

// Stops the run (naming instruction line 5) when a field number there is
// below 1; then opens INBRFILE on the input channel and fills F (entries
// 0..N, already created) by new number: 0.0 for every individual the file
// does not name, the last value read for one it names more than once. IDs
// not in the pedigree are logged and skipped; a coefficient field that is
// not a number stops the run.
void read_inbreeding_file(const Settings& settings, const Pedigree& pedigree,
                          Statistics& statistics, OutputChannel& log);

}  // namespace torvalen
