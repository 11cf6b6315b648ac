// The two lists of individuals: the reference population of the mean-kinship
// calculation and the individuals to report on, as new numbers.
#pragma once

#include <string_view>

#include "records/channel.h"
#include "state/state.h"

namespace torvalen {

// Reads `reference_list` (INCLFILE as checked) into INCL_AV and NINCL, then
// `report_list` (COMPFILE as checked) into COMP_AV and NC, each on the input
// channel with its progress line on the console: a count of the records
// (logged), then the IDs in file order from entry 1 on. The first value of
// a record is its ID, a null value a blank one; a record without a value
// before a slash is skipped and logged, and one that cannot be read is
// skipped and warned about on the console and in the log. An ID not in the pedigree is warned
// about on the console and in the log, with the list's own label, and
// skipped. The reference population is a set: an
// ID given again there is warned about on the console and stored once; in
// the report list it is stored again.
void read_lists(std::string_view reference_list, std::string_view report_list,
                const Pedigree& pedigree, Lists& lists, OutputChannel& log);

}  // namespace torvalen
