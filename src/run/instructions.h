// The instruction file: nine positional lines read into the run settings,
// each echoed on the console while it is parsed.
#pragma once

#include <string>

#include "state/state.h"

namespace torvalen {

// Reads the nine instruction lines of settings.INSTRFILE on channel 10 into
// `settings` and echoes them to the console. A missing file, a line lacking
// a value it must hold or holding a malformed one, or a file name longer
// than the 100 bytes a name holds stops the run, naming the line.
void READINSTRUCTIONS(Settings& settings);

// ASCII upper-case letters to lower case, in place; other bytes unchanged.
void MAKELOWER(std::string& LINE);

}  // namespace torvalen
