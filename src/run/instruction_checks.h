// Every check of the instructions, each made by the road, or by a reader,
// at the first point the run can make it: a slip in the instructions stops
// the run before a file is destroyed or an hour of computing is spent, and
// the names checked are the names the run opens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/channel.h"
#include "state/state.h"

namespace torvalen {

// The names of the files a run opens, as the checks saw them (trailing
// blanks cut): what the log, the readers and the result writers open.
struct RunFileNames {
  std::string instructions;        // the command-line argument
  std::string pedigree;            // line 1
  std::string reference_list;      // line 3
  std::string report_list;         // line 4
  std::string inbreeding_input;    // line 5; empty when the coefficients are computed
  std::string individual_results;  // line 7, first name
  std::string population_results;  // line 7, second name
  std::string log;                 // line 9
};

// The most quantile classes line 8 may ask for: each is a record of the
// log, and the boundaries and classes of a million are already more than
// anyone reads.
inline constexpr int32_t kMaxQuantiles = 1000000;

// Made before anything is created or emptied. Stops unless the log's name is
// set (3) and no file the run writes (the log, both result files, and
// TVN_InbrCoef.txt when the coefficients are computed) is a file the run
// names elsewhere (10): the same existing file under any spelling or link,
// or the same path for a file not there yet. Character devices such as
// /dev/null may stand for several files. Names that check_instructions will
// refuse take no part. Returns every name; the names other than the log's
// are known to be usable once check_instructions has passed.
RunFileNames check_files_written(const Settings& settings);

// The other checks, made right after the log header so that a stop is also
// the log's last record: every other file name set (3); three different
// field numbers on line 2 (4); no value of lines 5 and 7 cut by an unquoted
// slash as the line was read (4); field numbers of line 5 at least 1,
// unknown parents coded by "single" or "multiple" with a side word "left" or
// "right" and a marker position inside an ID (4); a number of quantiles not
// below 0 (4) and not above kMaxQuantiles (64). The first fault in line order
// stops the run, naming its line.
void check_instructions(const Settings& settings);

// Made right after check_instructions. Stops with 7, naming the file and
// its instruction line, when the pedigree or either list of `names` is a
// pipe, a FIFO, a socket or a terminal: its second pass would find
// nothing. Looks without reading, so a FIFO does not block. A name that
// names no file is left to the opening.
void check_rewindable_inputs(const RunFileNames& names);

// Made right after check_rewindable_inputs, so that a result file the run
// could not write stops it before the computing, not after: each file the
// run will write besides the open log (TVN_InbrCoef.txt in the working
// folder when `settings` has the coefficients calculated, then both files
// of line 7) must, when it exists, be no directory and allow writing, and
// otherwise lie in an existing folder that allows writing. Stops with the
// number the opening would give (29, 9 or 30), naming the instruction line
// and the file; looks without creating or emptying anything.
void check_output_files(const Settings& settings, const RunFileNames& names);

// The two checks that need a data file's first record, made by its reader
// before anything is sized by a field number. Field numbers outside the
// values of the first record would read past the records.
//
// Line 2's field numbers must lie between 1 and the number of `values` of
// the pedigree's first record; stops with 4 naming the file of `channel`,
// and saying so when the file holds no record (`has_record` false) or a
// first record without a value.
void check_pedigree_field_numbers(const Settings& settings, bool has_record, int32_t values,
                                  const InputChannel& channel);
// Line 5's field numbers, at least 1 already, must not lie beyond the
// `values` of the inbreeding-coefficient file's first record; stops with 4
// naming the file of `channel`, and saying so when the file holds no record
// (`has_record` false): a file of no coefficients is no file to read them
// from.
void check_inbreeding_field_numbers(const Settings& settings, bool has_record, int32_t values,
                                    const InputChannel& channel);

}  // namespace torvalen
