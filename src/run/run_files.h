// The files of one run in one table: which instruction line names each, the
// channel it is opened on, whether the run reads it once, reads it again or
// writes it, and the words every message uses for it. Each check that names
// a file takes all of this from here, so that the messages of one file
// agree.
#pragma once

#include <span>
#include <string>
#include <string_view>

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
  std::string inbreeding_output;   // TVN_InbrCoef.txt when they are computed; else empty
  std::string individual_results;  // line 7, first name
  std::string population_results;  // line 7, second name
  std::string log;                 // line 9
};

// What the run does with a file.
enum class FileRole {
  kReadOnce,   // the instruction file, the inbreeding-coefficient file
  kReadAgain,  // the pedigree and the two lists: their passes rewind them
  kWritten,    // the log and the result files
};

// One file of the run.
struct RunFile {
  std::string RunFileNames::*name;  // where its checked name is kept
  std::string Settings::*setting;   // the setting naming it; nullptr for TVN_InbrCoef.txt
  int line;                         // the instruction line naming it, 0 for the command line
  int channel;                      // the channel it is opened on
  FileRole role;
  std::string_view what;  // how messages call it
};

// Every file of a run, in the order of the instruction lines (the
// instruction file first): the order the checks look at them in.
std::span<const RunFile> run_files();

// The entry whose name is kept in `name` (&RunFileNames::pedigree, ...).
const RunFile& run_file(std::string RunFileNames::*name);

// How a message calls `file`: its words, and the instruction line naming
// it in parentheses.
std::string describe(const RunFile& file);

}  // namespace torvalen
