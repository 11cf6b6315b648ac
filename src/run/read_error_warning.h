// The warning for an input file whose reading a malformed record ends
// early, so that a short read never passes as a complete one.
#pragma once

#include "records/channel.h"

namespace torvalen {

// Writes " Read error ends reading of the file. Check <file> at line <n>"
// to the console and to `log`, n being the line of `channel` on which the
// failed read stopped.
void warn_read_error(const InputChannel& channel, OutputChannel& log);

}  // namespace torvalen
