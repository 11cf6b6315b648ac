// The log header: the program's banner and the settings of the run, written
// once, right after the log is opened.
#pragma once

#include "records/channel.h"
#include "state/state.h"

namespace torvalen {

// Writes the banner and the settings to `log`. The log's own name and the
// raw text of instruction line 6 are not part of it.
void WRITEHEADERLOGFILE(const Settings& settings, OutputChannel& log);

}  // namespace torvalen
