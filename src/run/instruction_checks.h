// Every check of the instructions, each made by the road, or by a reader,
// at the first point the run can make it: a slip in the instructions stops
// the run before a file is destroyed or an hour of computing is spent, and
// the names checked are the names the run opens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/channel.h"
#include "run/run_files.h"
#include "state/state.h"

namespace torvalen {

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

// Made right after check_instructions, so that a result file the run
// could not write stops it before the computing, not after: each file the
// run will write besides the open log (TVN_InbrCoef.txt in the working
// folder when `names` holds it, then both files of line 7) must, when it
// exists, be no directory and allow writing, and otherwise lie in an
// existing folder that allows writing. A symbolic link is judged by the
// file it leads to, as the opening follows it. Stops with the number the
// opening would give (29, 9 or 30), naming the instruction line and the
// file; looks without creating or emptying anything.
void check_output_files(const RunFileNames& names);

// Made right after check_output_files, before the first data file is read:
// each input of `names` (the pedigree, both lists, then the
// inbreeding-coefficient file when one is named) is opened as its reader
// will open it and closed again. Stops naming the instruction line and the
// file, with 29 when it is missing, 9 when reading it is not allowed, 30
// for a directory or a path through a file, 7 when a file read more than
// once is a pipe, a FIFO, a socket or a terminal (its second pass would
// find nothing), and 11 when it is not plain text. A file read once that
// cannot be read again is left to its one read: opening a FIFO would wait
// for its writer.
void check_input_files(const RunFileNames& names);

// The two checks that need a data file's first record, made by its reader
// before anything is sized by a field number. Field numbers outside the
// values of the first record would read past the records.
//
// Line 2's field numbers must lie between 1 and the number of `values` of
// the pedigree's first record; stops with 4 naming the file of `channel`,
// and saying so when the file holds no record (`has_record` false) or a
// first record without a value, and why when that record, `first`, is not
// blank; a record of too few values whose values are glued by semicolons
// is said to be.
void check_pedigree_field_numbers(const Settings& settings, bool has_record, std::string_view first,
                                  int32_t values, const InputChannel& channel);
// Line 5's field numbers, at least 1 already, must not lie beyond the
// `values` of the inbreeding-coefficient file's first record; stops with 4
// naming the file of `channel`, and saying so when the file holds no record
// (`has_record` false): a file of no coefficients is no file to read them
// from. A first record `first` without a value, or with values glued by
// semicolons, is named as the pedigree's.
void check_inbreeding_field_numbers(const Settings& settings, bool has_record,
                                    std::string_view first, int32_t values,
                                    const InputChannel& channel);

}  // namespace torvalen
