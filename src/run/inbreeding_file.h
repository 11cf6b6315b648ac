// Inbreeding coefficients read from the file of instruction line 5, for a
// run that does not compute them.
#pragma once

#include <string_view>

#include "records/channel.h"
#include "state/state.h"

namespace torvalen {

// The field numbers of instruction line 5 are at least 1 (the instruction
// checks see to it). Opens `file_name` (INBRFILE as checked) on the input
// channel, stops with 4 when it holds no record or a field number lies
// beyond the values of its first record, and fills F (entries 0..N,
// already created) by new number in one pass: 0.0 for every individual the
// file does not name, the last value read for one it names more than once
// (each repeat logged). One record is one entry; a record with too few
// values is logged and skipped, and so is an ID not in the pedigree; a
// record that cannot be read is skipped and warned about on the console and
// in the log; an ID longer than 25 bytes is logged, and such records are
// counted on the console. A coefficient written with a decimal comma stops
// the run (59) before its ID is looked up, and so does a record whose
// values, glued by semicolons, do not read (too few, an ID not in the
// pedigree, a coefficient that is no number). A coefficient, its text read
// wholly as one number, that is missing (24), not a number (59) or outside
// 0 to 1 (64) stops the run; one at most 1e-12 outside is rounding noise
// and taken as 0 or 1. A coefficient above 0 of an individual with an unknown parent is
// taken as 0, and logged when above 1e-12. A file none of whose IDs is in
// the pedigree stops the run with 4 once it is read. The individuals with
// both parents known that the file does not name, and the coefficients
// taken as 0, are counted on the console and in the log, when there are
// any.
void read_inbreeding_file(const Settings& settings, std::string_view file_name,
                          const Pedigree& pedigree, Statistics& statistics, OutputChannel& log);

}  // namespace torvalen
