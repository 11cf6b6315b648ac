// The files read more than once (the pedigree and both lists) must be
// files that can be read again from their start.
#pragma once

#include "state/state.h"

namespace torvalen {

// Stops the run with 7, naming the file and its instruction line, when the
// pedigree or either list is a pipe, a FIFO, a socket or a terminal: its
// second pass would find nothing. Looks without reading, so a FIFO does not
// block. A name that is blank or names no file is left to the opening.
void check_rewindable_inputs(const Settings& settings);

}  // namespace torvalen
