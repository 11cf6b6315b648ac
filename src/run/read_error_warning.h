// The warnings about single records of a data file: records that are
// skipped, and IDs cut to their length.
#pragma once

#include <cstdint>

#include "records/channel.h"

namespace torvalen {

// Writes " Unreadable record skipped. Check <file> at line <line>" to the
// console and to `log`: the record cannot be read as values (a quote left
// open, a repeat count of zero, a value too long), and the records after it
// are read on.
void warn_unreadable(const InputChannel& channel, long line, OutputChannel& log);

// Writes " Too few values; record skipped. Check <file> at line <line>" to
// `log`: the record ends before the last value a pass needs.
void log_too_few_values(const InputChannel& channel, long line, OutputChannel& log);
// Writes " No ID; record skipped. Check <file> at line <line>" to `log`: the
// record's individual ID is blank.
void log_no_id(const InputChannel& channel, long line, OutputChannel& log);

// Writes " ID longer than 25 bytes cut to at most 25. Check <file> at line
// <line>" to `log`: the cut keeps whole UTF-8 characters, so it may keep
// fewer than 25 bytes, and two IDs alike after the cut are one individual.
void log_id_cut(const InputChannel& channel, long line, OutputChannel& log);

}  // namespace torvalen
