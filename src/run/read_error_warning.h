// The warnings about single records of a data file: a malformed record that
// ends the reading early, so that a short read never passes as a complete
// one, and records that are skipped.
#pragma once

#include "records/channel.h"

namespace torvalen {

// Writes " Read error ends reading of the file. Check <file> at line <n>"
// to the console and to `log`, n being the line of `channel` on which the
// failed read stopped.
void warn_read_error(const InputChannel& channel, OutputChannel& log);

// Writes " Too few values; record skipped. Check <file> at line <line>" to
// `log`: the record ends before the last value a pass needs.
void log_too_few_values(const InputChannel& channel, long line, OutputChannel& log);
// Writes " No ID; record skipped. Check <file> at line <line>" to `log`: the
// record's individual ID is blank.
void log_no_id(const InputChannel& channel, long line, OutputChannel& log);

}  // namespace torvalen
