// The checks that need only the instruction file, made before any data file
// is read: a slip in the instructions stops the run before a file is
// destroyed or an hour of computing is spent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "state/state.h"

namespace torvalen {

// The names of the files a run opens, as the checks saw them (trailing
// blanks cut): what the log and the result writers open.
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
// the log's last record: every other file name set (3); no unquoted slash
// among the values of lines 5 and 7 (4); field numbers of line 5 at least 1,
// unknown parents coded by "single" or "multiple" with a side word "left" or
// "right" and a marker position inside an ID (4); a number of quantiles not
// below 0 (4). The first fault in line order stops the run, naming its line.
void check_instructions(const Settings& settings);

// The first of the first `values` values of a free-form `line` that holds
// an unquoted slash (a slash ends a free-form read, so the value is cut
// there and the values after it are never read), from its start to the
// next blank or comma; nothing when there is none.
std::optional<std::string_view> unquoted_slash(std::string_view line, int values);

}  // namespace torvalen
